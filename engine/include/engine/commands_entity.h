#pragma once
// Command functions of entities: transforms, hierarchy, queries, appearance.
//
// Each forwards to the TEntity method of the same name on the entity's own
// class (a camera's FreeEntity, a mesh's CopyEntity, a mesh's EntityBlend).
// Coordinates are left-handed (z into the screen), angles in degrees,
// colours 0..255, alpha 0..1. Setters return 0. Global flags: setters treat
// only 1 as global, read-backs any non-zero value.
// A null entity does nothing and gives 0, 0.0, "" or null; other object
// arguments may be null where the method gives null a meaning (no parent,
// world space, no target, no texture).

#include <string>

#include "engine/brush.h"
#include "engine/commands_handle.h"
#include "engine/entity.h"
#include "engine/texture.h"

// ---- transforms ----------------------------------------------------------
// Places the entity (local, or world with global 1). Returns 0.
int PositionEntity(Handle<TEntity> entity, float x, float y, float z, int global);
// Moves along the entity's own axes. Returns 0.
int MoveEntity(Handle<TEntity> entity, float x, float y, float z);
// Moves along the parent's axes (world with global 1). Returns 0.
int TranslateEntity(Handle<TEntity> entity, float x, float y, float z, int global);
// Sets the scale (default 1, 1, 1). Returns 0.
int ScaleEntity(Handle<TEntity> entity, float x, float y, float z, int global);
// Sets pitch, yaw and roll (default 0). Returns 0.
int RotateEntity(Handle<TEntity> entity, float pitch, float yaw, float roll, int global);
// Adds to pitch, yaw and roll. Returns 0.
int TurnEntity(Handle<TEntity> entity, float pitch, float yaw, float roll, int global);
// Faces the target's world position with the given roll; null target: nothing. Returns 0.
int PointEntity(Handle<TEntity> entity, Handle<TEntity> target, float roll);

// ---- hierarchy -----------------------------------------------------------
// Re-attaches to parent (null: a root); global 1 keeps the world place. Returns 0.
int EntityParent(Handle<TEntity> entity, Handle<TEntity> parent, int global);
// The parent; null for a root.
TEntityPtr GetParent(Handle<TEntity> entity);
// Number of direct children.
int CountChildren(Handle<TEntity> entity);
// The index-th child counted from 1; null when there is none.
TEntityPtr GetChild(Handle<TEntity> entity, int index);
// The first descendant with that name, depth-first; null when none.
TEntityPtr FindChild(Handle<TEntity> entity, const std::string& name);

// ---- queries -------------------------------------------------------------
// Position (local, or world with non-zero global).
float EntityX(Handle<TEntity> entity, int global);
float EntityY(Handle<TEntity> entity, int global);
float EntityZ(Handle<TEntity> entity, int global);
// Angles in degrees (local, or world with non-zero global).
float EntityPitch(Handle<TEntity> entity, int global);
float EntityYaw(Handle<TEntity> entity, int global);
float EntityRoll(Handle<TEntity> entity, int global);
// Scale (local, or the product up the parent chain with global 1).
float EntityScaleX(Handle<TEntity> entity, int global);
float EntityScaleY(Handle<TEntity> entity, int global);
float EntityScaleZ(Handle<TEntity> entity, int global);
// Element [row][column] of the world matrix; 0 outside 0..3.
float GetMatElement(Handle<TEntity> entity, int row, int column);
// Distance between the world positions; 0 for a null other.
float EntityDistance(Handle<TEntity> entity, Handle<TEntity> other);
// World yaw or pitch that would face the target; 0 for a null target.
float DeltaYaw(Handle<TEntity> entity, Handle<TEntity> target);
float DeltaPitch(Handle<TEntity> entity, Handle<TEntity> target);
// Point, direction or unit normal from source's space into destination's
// (null: world); read the result with TFormedX/Y/Z. Return 0.
int TFormPoint(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination);
int TFormVector(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination);
int TFormNormal(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination);
// Result of the last TFormPoint, TFormVector or TFormNormal (0 before any).
float TFormedX();
float TFormedY();
float TFormedZ();
// A copy of the entity and its descendants below parent (null: a root).
TEntityPtr CopyEntity(Handle<TEntity> entity, Handle<TEntity> parent);
// Takes the entity and its descendants out of the world. Returns 0.
int FreeEntity(Handle<TEntity> entity);

// ---- appearance and settings ---------------------------------------------
// Entity colour 0..255 (default 255, 255, 255). Returns 0.
int EntityColor(Handle<TEntity> entity, float red, float green, float blue);
// Entity alpha 0..1 (default 1). Returns 0.
int EntityAlpha(Handle<TEntity> entity, float alpha);
// Shininess 0..1 (default 0). Returns 0.
int EntityShininess(Handle<TEntity> entity, float shininess);
// Texture (null empties the layer) in layer index 0..7 with frame; meshes
// and sprites only: any other entity is left alone. Returns 0.
int EntityTexture(Handle<TEntity> entity, Handle<TTexture> texture, int frame, int index);
// Blend mode (default 0); a mesh also sets every surface's. Returns 0.
int EntityBlend(Handle<TEntity> entity, int blend);
// Effect flags (default 0). Returns 0.
int EntityFX(Handle<TEntity> entity, int fx);
// Fades out between the two camera distances. Returns 0.
int EntityAutoFade(Handle<TEntity> entity, float near_distance, float far_distance);
// Copies the brush into the entity brush; meshes and sprites only, a null
// brush does nothing. Returns 0.
int PaintEntity(Handle<TEntity> entity, Handle<TBrush> brush);
// Draw order (default 0; above 0 background, below 0 overlay). Returns 0.
int EntityOrder(Handle<TEntity> entity, int order);
// Shows or hides the entity and its descendants. Returns 0.
int ShowEntity(Handle<TEntity> entity);
int HideEntity(Handle<TEntity> entity);
// Sets the name (default ""). Returns 0.
int NameEntity(Handle<TEntity> entity, const std::string& name);
// The name; "" for a null entity.
std::string EntityName(Handle<TEntity> entity);
// "Pivot", "Mesh", "Camera", "Light", "Sprite" or "Bone"; "" for null.
std::string EntityClass(Handle<TEntity> entity);
// Fixes the culling radius instead of the one computed from the bounds. Returns 0.
int MeshCullRadius(Handle<TEntity> entity, float radius);
// A copy of the entity brush; null when there is none.
TBrushPtr GetEntityBrush(Handle<TEntity> entity);
