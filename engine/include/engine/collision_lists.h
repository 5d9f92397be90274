#pragma once
// The engine-wide lists that collisions and picking walk. Entities join them
// through their collision type and pick mode; FreeEntity and CopyEntity keep
// them up to date.

#include <array>
#include <memory>

#include "engine/list.h"

class TEntity;
class TCollisionPair;

// Number of collision types: 0 .. 99, type 0 taking no part.
inline constexpr int kCollisionTypes = 100;

// Entities with a non-zero pick mode.
extern TList<TEntity> pickable_list;
// Entities of each collision type, in the order they joined; a slot stays
// null until the first entity joins that type.
extern std::array<std::shared_ptr<TList<TEntity>>, kCollisionTypes> type_lists;
// Collision rules in the order they were added.
extern TList<TCollisionPair> rule_list;
