// Animation and model commands: each checks its object and calls the function.

#include "engine/commands_anim.h"

// A null handle makes the command do nothing; it still returns 0, so a failed call is silent.
int Animate(Handle<TEntity> entity, int mode, float speed, int sequence, int transition) {
  if (entity) entity->Animate(mode, speed, sequence, transition);
  return 0;
}

int SetAnimTime(Handle<TEntity> entity, float time, int sequence) {
  if (entity) entity->SetAnimTime(time, sequence);
  return 0;
}

// Queries give 0 for a null handle, which the caller cannot tell apart from a real 0 result.
int AnimSeq(Handle<TEntity> entity) { return entity ? entity->AnimSeq() : 0; }

int AnimLength(Handle<TEntity> entity) { return entity ? entity->AnimLength() : 0; }

float AnimTime(Handle<TEntity> entity) { return entity ? entity->AnimTime() : 0.0f; }

int Animating(Handle<TEntity> entity) { return entity ? entity->Animating() : 0; }

int ExtractAnimSeq(Handle<TEntity> entity, int first, int last, int sequence) {
  return entity ? entity->ExtractAnimSeq(first, last, sequence) : 0;
}

// The parent may be null; it is passed on as a raw pointer without a check.
TMeshPtr LoadAnimMesh(const std::string& file, Handle<TEntity> parent) {
  return TMesh::LoadAnimMesh(file, parent.get());
}

// Same parent handling as LoadAnimMesh.
TMeshPtr LoadMesh(const std::string& file, Handle<TEntity> parent) {
  return TMesh::LoadMesh(file, parent.get());
}
