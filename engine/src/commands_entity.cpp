// Entity commands: each checks its entity and calls the method.

#include "engine/commands_entity.h"

#include "engine/mesh.h"

// Each setter skips a null entity and returns 0 whether or not anything changed.
int PositionEntity(Handle<TEntity> entity, float x, float y, float z, int global) {
  if (entity) entity->PositionEntity(x, y, z, global);
  return 0;
}

int MoveEntity(Handle<TEntity> entity, float x, float y, float z) {
  if (entity) entity->MoveEntity(x, y, z);
  return 0;
}

int TranslateEntity(Handle<TEntity> entity, float x, float y, float z, int global) {
  if (entity) entity->TranslateEntity(x, y, z, global);
  return 0;
}

int ScaleEntity(Handle<TEntity> entity, float x, float y, float z, int global) {
  if (entity) entity->ScaleEntity(x, y, z, global);
  return 0;
}

int RotateEntity(Handle<TEntity> entity, float pitch, float yaw, float roll, int global) {
  if (entity) entity->RotateEntity(pitch, yaw, roll, global);
  return 0;
}

int TurnEntity(Handle<TEntity> entity, float pitch, float yaw, float roll, int global) {
  if (entity) entity->TurnEntity(pitch, yaw, roll, global);
  return 0;
}

// Only the moving entity is checked; target is passed on as a possibly null raw pointer.
int PointEntity(Handle<TEntity> entity, Handle<TEntity> target, float roll) {
  if (entity) entity->PointEntity(target.get(), roll);
  return 0;
}

// A null parent is passed on as null rather than rejected.
int EntityParent(Handle<TEntity> entity, Handle<TEntity> parent, int global) {
  if (entity) entity->EntityParent(parent.get(), global);
  return 0;
}

// Getters give a neutral value for a null entity: nullptr, 0 or 0.0f.
TEntityPtr GetParent(Handle<TEntity> entity) { return entity ? entity->GetParent() : nullptr; }

int CountChildren(Handle<TEntity> entity) { return entity ? entity->CountChildren() : 0; }

// index is passed on unchecked, as is name in FindChild.
TEntityPtr GetChild(Handle<TEntity> entity, int index) {
  return entity ? entity->GetChild(index) : nullptr;
}

TEntityPtr FindChild(Handle<TEntity> entity, const std::string& name) {
  return entity ? entity->FindChild(name) : nullptr;
}

float EntityX(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityX(global) : 0.0f;
}

float EntityY(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityY(global) : 0.0f;
}

float EntityZ(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityZ(global) : 0.0f;
}

float EntityPitch(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityPitch(global) : 0.0f;
}

float EntityYaw(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityYaw(global) : 0.0f;
}

float EntityRoll(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityRoll(global) : 0.0f;
}

float EntityScaleX(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityScaleX(global) : 0.0f;
}

float EntityScaleY(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityScaleY(global) : 0.0f;
}

float EntityScaleZ(Handle<TEntity> entity, int global) {
  return entity ? entity->EntityScaleZ(global) : 0.0f;
}

// row and column are passed on unchecked.
float GetMatElement(Handle<TEntity> entity, int row, int column) {
  return entity ? entity->GetMatElement(row, column) : 0.0f;
}

// Only the first entity is checked; the other may reach the method as null. DeltaYaw and
// DeltaPitch below do the same.
float EntityDistance(Handle<TEntity> entity, Handle<TEntity> other) {
  return entity ? entity->EntityDistance(other.get()) : 0.0f;
}

float DeltaYaw(Handle<TEntity> entity, Handle<TEntity> target) {
  return entity ? entity->DeltaYaw(target.get()) : 0.0f;
}

float DeltaPitch(Handle<TEntity> entity, Handle<TEntity> target) {
  return entity ? entity->DeltaPitch(target.get()) : 0.0f;
}

// No handle is checked: source and destination may be null and go on as null pointers. The result
// is not returned here; it is read through TFormedX, TFormedY and TFormedZ.
int TFormPoint(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination) {
  TEntity::TFormPoint(x, y, z, source.get(), destination.get());
  return 0;
}

int TFormVector(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination) {
  TEntity::TFormVector(x, y, z, source.get(), destination.get());
  return 0;
}

int TFormNormal(float x, float y, float z, Handle<TEntity> source, Handle<TEntity> destination) {
  TEntity::TFormNormal(x, y, z, source.get(), destination.get());
  return 0;
}

float TFormedX() { return TEntity::TFormedX(); }
float TFormedY() { return TEntity::TFormedY(); }
float TFormedZ() { return TEntity::TFormedZ(); }

// The parent may be null.
TEntityPtr CopyEntity(Handle<TEntity> entity, Handle<TEntity> parent) {
  return entity ? entity->CopyEntity(parent.get()) : nullptr;
}

int FreeEntity(Handle<TEntity> entity) {
  if (entity) entity->FreeEntity();
  return 0;
}

int EntityColor(Handle<TEntity> entity, float red, float green, float blue) {
  if (entity) entity->EntityColor(red, green, blue);
  return 0;
}

int EntityAlpha(Handle<TEntity> entity, float alpha) {
  if (entity) entity->EntityAlpha(alpha);
  return 0;
}

int EntityShininess(Handle<TEntity> entity, float shininess) {
  if (entity) entity->EntityShininess(shininess);
  return 0;
}

int EntityTexture(Handle<TEntity> entity, Handle<TTexture> texture, int frame, int index) {
  // Meshes only; the method keeps the texture, so it needs the owning pointer.
  TMesh* mesh = dynamic_cast<TMesh*>(entity.get());
  // A null or non-mesh entity is ignored.
  if (!mesh) return 0;
  // lock() gives an empty pointer when the texture object is not held by a shared_ptr, so a null
  // handle and an unowned texture both pass null.
  const TTexturePtr owned = texture ? texture->weak_from_this().lock() : nullptr;
  mesh->EntityTexture(owned, frame, index);
  return 0;
}

int EntityBlend(Handle<TEntity> entity, int blend) {
  if (entity) entity->EntityBlend(blend);
  return 0;
}

int EntityFX(Handle<TEntity> entity, int fx) {
  if (entity) entity->EntityFX(fx);
  return 0;
}

int EntityAutoFade(Handle<TEntity> entity, float near_distance, float far_distance) {
  if (entity) entity->EntityAutoFade(near_distance, far_distance);
  return 0;
}

int PaintEntity(Handle<TEntity> entity, Handle<TBrush> brush) {
  // Brushes apply to meshes only; a null handle or any other entity does nothing. The brush itself
  // may be null.
  TMesh* mesh = dynamic_cast<TMesh*>(entity.get());
  if (mesh) mesh->PaintEntity(brush.get());
  return 0;
}

int EntityOrder(Handle<TEntity> entity, int order) {
  if (entity) entity->EntityOrder(order);
  return 0;
}

int ShowEntity(Handle<TEntity> entity) {
  if (entity) entity->ShowEntity();
  return 0;
}

int HideEntity(Handle<TEntity> entity) {
  if (entity) entity->HideEntity();
  return 0;
}

int NameEntity(Handle<TEntity> entity, const std::string& name) {
  if (entity) entity->NameEntity(name);
  return 0;
}

// A null entity gives an empty string.
std::string EntityName(Handle<TEntity> entity) {
  return entity ? entity->EntityName() : std::string();
}

std::string EntityClass(Handle<TEntity> entity) {
  return entity ? entity->EntityClass() : std::string();
}

// Not limited to meshes: any entity receives the call.
int MeshCullRadius(Handle<TEntity> entity, float radius) {
  if (entity) entity->MeshCullRadius(radius);
  return 0;
}

// No check here: a null handle reaches TBrush::GetEntityBrush as a null pointer.
TBrushPtr GetEntityBrush(Handle<TEntity> entity) { return TBrush::GetEntityBrush(entity.get()); }
