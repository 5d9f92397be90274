#pragma once
// The engine's command functions: one free function per engine operation
// that a program may call, named after the method or type function it
// forwards to and taking the same arguments in the same order (a method's
// object first). Other modules call the engine through these.
//
// Objects go in as Handle<T> (a plain, non-owning pointer that also takes
// any shared_ptr, see commands_handle.h) and come out as the engine's
// shared_ptr types. A null object handle does nothing and gives 0, 0.0, ""
// or null. Commands without a result of their own return 0 (the
// mesh-editing ones and FreeTexture return null); Graphics3D passes a
// failure (-1) on.
//
// By class:
//   commands_world.h    Graphics3D AntiAlias Wireframe AmbientLight RenderWorld
//                       Text BeginQuell2D EndQuell2D VectorYaw VectorPitch
//   commands_entity.h   transforms, hierarchy, queries, TForm*, CopyEntity,
//                       FreeEntity, colour/alpha/texture/blend/FX/order/...
//   commands_camera.h   cameras, CameraProject/Projected*, EntityInView,
//                       lights, pivots, sprites
//   commands_mesh.h     mesh builders and editing, surfaces and vertices
//   commands_texture.h  textures, texture filters, brushes
//   commands_anim.h     Animate SetAnimTime AnimSeq AnimLength AnimTime Animating
//                       ExtractAnimSeq LoadMesh LoadAnimMesh
//   commands_collision.h UpdateWorld ClearWorld Collisions ClearCollisions,
//                       collision types, radii, boxes, pick modes, impacts,
//                       CameraPick EntityPick LinePick EntityVisible Picked*

#include "engine/commands_anim.h"
#include "engine/commands_camera.h"
#include "engine/commands_collision.h"
#include "engine/commands_entity.h"
#include "engine/commands_handle.h"
#include "engine/commands_mesh.h"
#include "engine/commands_texture.h"
#include "engine/commands_world.h"
