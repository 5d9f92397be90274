// World update, collision and picking commands: each checks its object and
// forwards.

#include "engine/commands_collision.h"

#include "engine/global.h"
#include "engine/pick.h"
#include "engine/surface.h"

// World-wide commands take no object, so they forward unconditionally and always return 0.
int UpdateWorld(float speed) {
  TGlobal::UpdateWorld(speed);
  return 0;
}

// DetectTargets in the collision pass ignores any rule whose destination type lies outside 0 to
// kCollisionTypes - 1, so such a rule finds no targets there.
int Collisions(int source_type, int destination_type, int method, int response) {
  TGlobal::Collisions(source_type, destination_type, method, response);
  return 0;
}

int ClearCollisions() {
  TGlobal::ClearCollisions();
  return 0;
}

int ClearWorld(int entities, int brushes, int textures) {
  TGlobal::ClearWorld(entities, brushes, textures);
  return 0;
}

// type and recursive are passed on as given; only the entity is checked.
int EntityType(Handle<TEntity> entity, int type, int recursive) {
  if (entity) entity->EntityType(type, recursive);
  return 0;
}

int GetEntityType(Handle<TEntity> entity) { return entity ? entity->GetEntityType() : 0; }

// Only two radii are taken; the collision pass builds its sweep from radius_x and radius_y alone.
int EntityRadius(Handle<TEntity> entity, float x_radius, float y_radius) {
  if (entity) entity->EntityRadius(x_radius, y_radius);
  return 0;
}

int EntityBox(Handle<TEntity> entity, float x, float y, float z, float width, float height,
              float depth) {
  if (entity) entity->EntityBox(x, y, z, width, height, depth);
  return 0;
}

int ResetEntity(Handle<TEntity> entity) {
  if (entity) entity->ResetEntity();
  return 0;
}

int EntityPickMode(Handle<TEntity> entity, int mode, int obscurer) {
  if (entity) entity->EntityPickMode(mode, obscurer);
  return 0;
}

// Collision queries give 0, 0.0f or null for a null entity; index is passed on unchecked.
int CountCollisions(Handle<TEntity> entity) { return entity ? entity->CountCollisions() : 0; }

float CollisionX(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionX(index) : 0.0f;
}

float CollisionY(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionY(index) : 0.0f;
}

float CollisionZ(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionZ(index) : 0.0f;
}

float CollisionNX(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionNX(index) : 0.0f;
}

float CollisionNY(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionNY(index) : 0.0f;
}

float CollisionNZ(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionNZ(index) : 0.0f;
}

float CollisionTime(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionTime(index) : 0.0f;
}

TEntityPtr CollisionEntity(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionEntity(index) : nullptr;
}

std::shared_ptr<TSurface> CollisionSurface(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionSurface(index) : nullptr;
}

int CollisionTriangle(Handle<TEntity> entity, int index) {
  return entity ? entity->CollisionTriangle(index) : 0;
}

// type is passed on unchecked.
TEntityPtr EntityCollided(Handle<TEntity> entity, int type) {
  return entity ? entity->EntityCollided(type) : nullptr;
}

// A null camera returns null without calling TPick.
TEntityPtr CameraPick(Handle<TCamera> camera, float x, float y) {
  return camera ? TPick::CameraPick(camera.get(), x, y) : nullptr;
}

// A null source entity returns null without calling TPick; range is passed unchecked.
TEntityPtr EntityPick(Handle<TEntity> entity, float range) {
  return entity ? TPick::EntityPick(entity.get(), range) : nullptr;
}

// LinePick takes no object, so it always reaches TPick.
TEntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
  return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

// 0 when either end is null; TPick is called only with both.
int EntityVisible(Handle<TEntity> source, Handle<TEntity> destination) {
  return (source && destination) ? TPick::EntityVisible(source.get(), destination.get()) : 0;
}

// The picked values are read from TPick rather than from a handle, so they need no object.
float PickedX() { return TPick::PickedX(); }
float PickedY() { return TPick::PickedY(); }
float PickedZ() { return TPick::PickedZ(); }
float PickedNX() { return TPick::PickedNX(); }
float PickedNY() { return TPick::PickedNY(); }
float PickedNZ() { return TPick::PickedNZ(); }
float PickedTime() { return TPick::PickedTime(); }
TEntityPtr PickedEntity() { return TPick::PickedEntity(); }
std::shared_ptr<TSurface> PickedSurface() { return TPick::PickedSurface(); }
int PickedTriangle() { return TPick::PickedTriangle(); }
