#pragma once
// Command functions of the world update, collision rules, entity collision
// and pick settings, collision results and picking. Each forwards to the
// TGlobal, TEntity or TPick function of the same name; the pick commands go
// to TPick, not to the like-named entity and camera methods.
//
// Collision types are 0..99 (0 takes no part); methods and pick modes 1
// sphere, 2 polygon, 3 box (pick mode 0: not pickable); responses 1 stop,
// 2 slide, 3 slide limited to horizontal travel. A null entity or camera
// does nothing and gives 0, 0.0 or null.

#include <memory>

#include "engine/camera.h"
#include "engine/commands_handle.h"
#include "engine/entity.h"

class TSurface;

// ---- world -------------------------------------------------------------------
// The collision pass, then one animation step at `speed` (1 = normal).
// Returns 0.
int UpdateWorld(float speed);
// Adds the rule (source type, destination type) or changes its method and
// response. Returns 0.
int Collisions(int source_type, int destination_type, int method, int response);
// Drops every collision rule. Returns 0.
int ClearCollisions();
// Frees every entity (entities non-zero, with the rules and the pick list)
// and every texture (textures non-zero); brushes is ignored. Returns 0.
int ClearWorld(int entities, int brushes, int textures);

// ---- collision and pick settings -------------------------------------------
// Collision type 0..99 (default 0: none); recursive 1 sets the descendants
// too. Also makes the next pass sweep from the current position. Returns 0.
int EntityType(Handle<TEntity> entity, int type, int recursive);
// The collision type (default 0).
int GetEntityType(Handle<TEntity> entity);
// Ellipsoid radii (default 1, 1); y radius 0 takes the x radius. Returns 0.
int EntityRadius(Handle<TEntity> entity, float x_radius, float y_radius);
// Collision box: low corner and size (default -1, -1, -1, 2, 2, 2). Returns 0.
int EntityBox(Handle<TEntity> entity, float x, float y, float z, float width, float height,
              float depth);
// Forgets the impacts; the next pass sweeps from the current position.
// Returns 0.
int ResetEntity(Handle<TEntity> entity);
// Pick mode 0 none (default), 1 sphere, 2 polygon, 3 box. Returns 0.
int EntityPickMode(Handle<TEntity> entity, int mode, int obscurer);

// ---- collision results (impacts numbered from 1; others give 0 or null) ----
int CountCollisions(Handle<TEntity> entity);
float CollisionX(Handle<TEntity> entity, int index);
float CollisionY(Handle<TEntity> entity, int index);
float CollisionZ(Handle<TEntity> entity, int index);
float CollisionNX(Handle<TEntity> entity, int index);
float CollisionNY(Handle<TEntity> entity, int index);
float CollisionNZ(Handle<TEntity> entity, int index);
float CollisionTime(Handle<TEntity> entity, int index);
TEntityPtr CollisionEntity(Handle<TEntity> entity, int index);
std::shared_ptr<TSurface> CollisionSurface(Handle<TEntity> entity, int index);
int CollisionTriangle(Handle<TEntity> entity, int index);
// The entity of `type` it hit, else one of `type` that hit it; or null.
TEntityPtr EntityCollided(Handle<TEntity> entity, int type);

// ---- picking (results of the last pick: Picked*) ---------------------------
// Picks along the ray through window pixel (x, y), y downward, as the
// camera last rendered. The picked entity or null.
TEntityPtr CameraPick(Handle<TCamera> camera, float x, float y);
// Picks from the entity along its own z axis over `range`. Entity or null.
TEntityPtr EntityPick(Handle<TEntity> entity, float range);
// Picks from (x, y, z) to (x + dx, y + dy, z + dz). Entity or null.
TEntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
// 1 when no pickable entity blocks the line between the two (the
// destination itself may), else 0; the Picked values are kept.
int EntityVisible(Handle<TEntity> source, Handle<TEntity> destination);
// The last successful pick's point, normal and time (0 before any pick;
// the time is 1 after a pick that found nothing).
float PickedX();
float PickedY();
float PickedZ();
float PickedNX();
float PickedNY();
float PickedNZ();
float PickedTime();
// The entity of the last pick, null when it found nothing.
TEntityPtr PickedEntity();
// The surface and triangle of the last successful pick (meshes), or null/0.
std::shared_ptr<TSurface> PickedSurface();
int PickedTriangle();
