#pragma once
// TCollisionImpact: one contact recorded for a moving entity by the last
// collision pass over its type (TEntity::collision, read through
// CountCollisions and CollisionX .. CollisionTriangle).

#include <memory>

class TEntity;
class TSurface;

class TCollisionImpact {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;     // contact point, world space
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // contact normal
  float time = 0.0f;  // along the sweep segment it was found in: 0 start, 1 end
  // The entity collided with. Weak, so that two entities that hit each
  // other do not keep each other alive after they are freed.
  std::weak_ptr<TEntity> ent;
  // The surface and triangle touched when a mesh was met by its polygons;
  // null and 0 for a contact with a sphere or box.
  std::shared_ptr<TSurface> surf;
  int tri = 0;  // the triangle's index in that surface
};

using TCollisionImpactPtr = std::shared_ptr<TCollisionImpact>;
