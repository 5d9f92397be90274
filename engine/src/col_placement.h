#pragma once
// How an entity is handed to the collision library as a target: its
// placement, its sphere and box, and its tree. Shared by the collision pass
// and picking.

#include "collision/col_mesh.h"
#include "collision/col_records.h"
#include "collision/col_sweep.h"

class TEntity;

namespace engine_detail {

// The entity's global matrix in the library's left-handed frame: every
// element that links the z axis with another axis is negated, and so is the
// position's z.
ColTransform TargetTransform(const TEntity& entity);

// Gives the sweep the entity's sphere (radius_x, or radius_y when radius_x
// is 0) and box (box_x .. box_x +
// box_w and so on), both in the entity's own frame.
void SetTargetShape(ColSweep& sweep, const TEntity& entity);

// For a mesh: its tree, brought up to date first (null when the mesh has no
// collision holder). Null for every other entity.
const ColMesh* TargetTree(TEntity& entity);

// True when the entity is a mesh (sprites included).
bool IsMesh(const TEntity& entity);

}  // namespace engine_detail
