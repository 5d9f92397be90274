/*
 * Global lists: pickable entities, one list slot per collision type, and collision rules.
 */
#include "engine/collision_lists.h"

TList<TEntity> pickable_list;
std::array<std::shared_ptr<TList<TEntity>>, kCollisionTypes> type_lists;
TList<TCollisionPair> rule_list;
