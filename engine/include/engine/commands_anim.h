#pragma once
// Command functions of key-frame animation and model loading.
//
// Each forwards to the TEntity or TMesh function of the same name. A null
// entity does nothing and gives 0 or 0.0.

#include <string>

#include "engine/commands_handle.h"
#include "engine/entity.h"
#include "engine/mesh.h"

// ---- animation control -----------------------------------------------------
// Plays sequence `sequence` (mode 0 stop, 1 loop, 2 ping-pong, 3 once) at
// `speed` frames per world update, blending in over `transition` updates
// when it is above 0. Returns 0.
int Animate(Handle<TEntity> entity, int mode, float speed, int sequence, int transition);
// Poses frame `time` of the sequence at once and stops playing. Returns 0.
int SetAnimTime(Handle<TEntity> entity, float time, int sequence);
// The current sequence.
int AnimSeq(Handle<TEntity> entity);
// Last minus first frame of the current sequence.
int AnimLength(Handle<TEntity> entity);
// The frame within the current sequence; 0 during a transition or when
// stopped.
float AnimTime(Handle<TEntity> entity);
// 1 while playing or blending, else 0.
int Animating(Handle<TEntity> entity);
// A new sequence of frames first..last counted from the start of
// `sequence`; returns its number (0 for a sequence the entity lacks).
int ExtractAnimSeq(Handle<TEntity> entity, int first, int last, int sequence);

// ---- models ----------------------------------------------------------------
// The B3D model's hierarchy below parent; its root mesh, a cube (without
// parent) when the file does not exist, null when it cannot be read.
TMeshPtr LoadAnimMesh(const std::string& file, Handle<TEntity> parent);
// The model collapsed into one mesh below parent; a cube when the file does
// not exist, null when it cannot be read.
TMeshPtr LoadMesh(const std::string& file, Handle<TEntity> parent);
