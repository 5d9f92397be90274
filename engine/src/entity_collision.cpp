// The TEntity operations that enter an entity into collisions and picking
// and read out its last collisions.

#include <cmath>

#include "engine/collision_impact.h"
#include "engine/collision_lists.h"
#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/pick.h"
#include "engine/surface.h"

namespace {

// Returns the list for `type`, creating it on first use, so a type's list exists only once
// something asks for it. The caller must keep `type` within 0 .. kCollisionTypes - 1, as
// EntityType does before calling.
TList<TEntity>& TypeList(int type) {
  auto& list = type_lists[type];
  if (!list) list = std::make_shared<TList<TEntity>>();
  return *list;
}

}  // namespace

// Moves the entity from the list of its old collision type to the list of the new one, with type 0
// meaning no list. It stores the type and takes the current world position as the old position, as
// ResetEntity does. With `recursive` 1 it does the same for every child. A type outside the range
// returns 0 and changes nothing.
int TEntity::EntityType(int type, int recursive) {
  // The type lists hold 0 .. 99 only.
  if (type < 0 || type >= kCollisionTypes) return 0;
  // This needs the entity to be owned by a shared_ptr, because the list keeps shared owners.
  TEntityPtr self = shared_from_this();
  // The old type is range-checked before it is used to index type_lists.
  const bool listed = collision_type > 0 && collision_type < kCollisionTypes;
  // Setting the type the entity already has leaves the lists alone, so calling EntityType(3) twice
  // adds the entity to list 3 only once.
  if (type != collision_type) {
    if (listed && type_lists[collision_type]) type_lists[collision_type]->Remove(this);
    if (type != 0) TypeList(type).AddLast(self);
  }
  collision_type = type;
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  if (recursive == 1) {
    for (const TEntityPtr& child : child_list) child->EntityType(type, 1);
  }
  return 0;
}

int TEntity::EntityRadius(float rx, float ry) {
  radius_x = rx;
  // A zero second radius copies the first, so EntityRadius(2) sets both radii to 2.
  radius_y = ry == 0.0f ? rx : ry;
  return 0;
}

int TEntity::EntityBox(float x, float y, float z, float width, float height, float depth) {
  box_x = x;
  box_y = y;
  box_z = z;
  box_w = width;
  box_h = height;
  box_d = depth;
  return 0;
}

int TEntity::EntityPickMode(int mode, int obscurer_flag) {
  // Only changes between zero and nonzero touch pickable_list. Going from mode 1 to mode 2 keeps
  // the single entry already there.
  if (pick_mode == 0 && mode != 0) {
    pickable_list.AddLast(shared_from_this());
  } else if (pick_mode != 0 && mode == 0) {
    pickable_list.Remove(this);
  }
  pick_mode = mode;
  obscurer = obscurer_flag;
  return 0;
}

int TEntity::ResetEntity() {
  no_collisions = 0;
  collision.clear();
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  return 0;
}

namespace {

// Impact number `index` counted from 1, or null when there is none.
const TCollisionImpact* Impact(const TEntity& e, int index) {
  // Indexes count from 1 and are checked against both no_collisions and the stored impacts. Index
  // 0, or a count larger than the vector, gives null, and each reader then returns 0 or null.
  if (index < 1 || index > e.no_collisions) return nullptr;
  if (static_cast<size_t>(index) > e.collision.size()) return nullptr;
  return e.collision[static_cast<size_t>(index) - 1].get();
}

}  // namespace

float TEntity::CollisionX(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->x : 0.0f;
}

float TEntity::CollisionY(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->y : 0.0f;
}

float TEntity::CollisionZ(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->z : 0.0f;
}

float TEntity::CollisionNX(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->nx : 0.0f;
}

float TEntity::CollisionNY(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->ny : 0.0f;
}

float TEntity::CollisionNZ(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->nz : 0.0f;
}

float TEntity::CollisionTime(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->time : 0.0f;
}

TEntityPtr TEntity::CollisionEntity(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  // The impact holds its entity weakly, so an entity that has since been freed reads as null.
  return c ? c->ent.lock() : nullptr;
}

std::shared_ptr<TSurface> TEntity::CollisionSurface(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->surf : nullptr;
}

int TEntity::CollisionTriangle(int index) const {
  const TCollisionImpact* c = Impact(*this, index);
  return c ? c->tri : 0;
}

// First looks through this entity's own impacts for an entity of `type`. It then looks for an
// entity of `type` whose impacts name this one, which catches a collision that was recorded only
// on the other side. The first match is returned. A type outside the range skips the second
// search.
TEntityPtr TEntity::EntityCollided(int type) const {
  for (int i = 1; i <= CountCollisions(); ++i) {
    TEntityPtr hit = CollisionEntity(i);
    if (hit && hit->collision_type == type) return hit;
  }
  if (type < 0 || type >= kCollisionTypes || !type_lists[type]) return nullptr;
  for (const TEntityPtr& e : *type_lists[type]) {
    for (int j = 1; j <= e->CountCollisions(); ++j) {
      if (e->CollisionEntity(j).get() == this) return e;
    }
  }
  return nullptr;
}

TEntityPtr TEntity::EntityPick(float range) const { return TPick::EntityPick(this, range); }

TEntityPtr TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz,
                             float radius) const {
  // The ray is given in full, so this entity plays no part in the pick.
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int TEntity::EntityVisible(const TEntity* source, const TEntity* destination) const {
  return TPick::EntityVisible(source, destination);
}

// Gives the bounding sphere in world space. An entity that is not a mesh gives its world position
// and |cull_radius|. A mesh gives the centre of its local bounds carried into world space by
// TFormPoint.
int TEntity::BoundingSphereNew(float& x, float& y, float& z, float& radius) {
  auto* mesh = dynamic_cast<TMesh*>(this);
  if (!mesh) {
    x = EntityX(1);
    y = EntityY(1);
    z = EntityZ(1);
    radius = std::fabs(cull_radius);
    return 0;
  }
  mesh->GetBounds();
  const float cx = mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f;
  const float cy = mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f;
  const float cz = mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f;
  TFormPoint(cx, cy, cz, this, nullptr);
  x = tformed_x;
  y = tformed_y;
  z = tformed_z;
  const float r = std::fabs(cull_radius);
  float s = EntityScaleX(1);
  // The largest of the three global scales is used so the sphere still covers a non-uniform scale.
  // With scales 1, 3 and 2 and a cull_radius of -4, the radius is 12.
  if (EntityScaleY(1) > s) s = EntityScaleY(1);
  if (EntityScaleZ(1) > s) s = EntityScaleZ(1);
  radius = std::fabs(r * s);
  return 0;
}
