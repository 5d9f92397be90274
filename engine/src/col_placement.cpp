#include "col_placement.h"

#include "engine/entity.h"
#include "engine/mesh.h"

namespace engine_detail {

ColTransform TargetTransform(const TEntity& entity) {
  const auto& g = entity.mat.grid;
  ColTransform t;
  t.matrix.i = {g[0][0], g[0][1], -g[0][2]};
  t.matrix.j = {g[1][0], g[1][1], -g[1][2]};
  t.matrix.k = {-g[2][0], -g[2][1], g[2][2]};
  t.position = {g[3][0], g[3][1], -g[3][2]};
  return t;
}

void SetTargetShape(ColSweep& sweep, const TEntity& entity) {
  // A zero x radius takes the y radius, as it does for the entity as a
  // mover: one entity is the same sphere whichever side of a test it is on.
  const float radius = entity.radius_x != 0.0f ? entity.radius_x : entity.radius_y;
  colSweepSetTarget(sweep, radius, entity.box_x, entity.box_y, entity.box_z,
                    entity.box_x + entity.box_w, entity.box_y + entity.box_h,
                    entity.box_z + entity.box_d);
}

const ColMesh* TargetTree(TEntity& entity) {
  auto* mesh = dynamic_cast<TMesh*>(&entity);
  if (!mesh || !mesh->col_tree) return nullptr;
  mesh->col_tree->TreeCheck(mesh);
  return mesh->col_tree->c_col_tree.get();
}

bool IsMesh(const TEntity& entity) { return dynamic_cast<const TMesh*>(&entity) != nullptr; }

}  // namespace engine_detail
