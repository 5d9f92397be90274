#pragma once
// Command functions of cameras, lights, pivots and sprites.
//
// Each forwards to the TCamera, TLight, TPivot or TSprite function of the
// same name. Colours 0..255, angles in degrees, viewport coordinates in
// pixels from the top-left of the graphics area. A null camera, light or
// sprite does nothing and gives 0 or 0.0.

#include <string>

#include "engine/camera.h"
#include "engine/commands_handle.h"
#include "engine/light.h"
#include "engine/pivot.h"
#include "engine/sprite.h"

// ---- cameras ---------------------------------------------------------------
// A camera below parent (null: a root) viewing the whole graphics area.
TCameraPtr CreateCamera(Handle<TEntity> parent);
// Viewport (default the whole graphics area). Returns 0.
int CameraViewport(Handle<TCamera> camera, int x, int y, int width, int height);
// Clear colour (default 0, 0, 0). Returns 0.
int CameraClsColor(Handle<TCamera> camera, float red, float green, float blue);
// Clears colour / depth each frame when 1 (default 1, 1). Returns 0.
int CameraClsMode(Handle<TCamera> camera, int clear_color, int clear_depth);
// Near and far distance (default 1, 1000). Returns 0.
int CameraRange(Handle<TCamera> camera, float near_range, float far_range);
// Zoom (default 1: 90 degrees across). Returns 0.
int CameraZoom(Handle<TCamera> camera, float zoom);
// 1 perspective (default), 2 orthographic, other: none. Returns 0.
int CameraProjMode(Handle<TCamera> camera, int mode);
// Linear fog when above 0 (default 0), its colour (default 0, 0, 0) and
// range (default 1, 1000). Return 0.
int CameraFogMode(Handle<TCamera> camera, int mode);
int CameraFogColor(Handle<TCamera> camera, float red, float green, float blue);
int CameraFogRange(Handle<TCamera> camera, float near_range, float far_range);
// Projects a world point with the camera's last frame; read the result with
// ProjectedX/Y/Z. Returns 0.
int CameraProject(Handle<TCamera> camera, float x, float y, float z);
// Result of the last CameraProject of any camera: pixels from the viewport's
// top-left (y down) and depth 0..1; 0 before any.
float ProjectedX();
float ProjectedY();
float ProjectedZ();
// The camera's visibility value of the entity (0 outside its view volume)
// truncated to an integer, so values below 1 give 0. 0 for a null entity.
int EntityInView(Handle<TEntity> entity, Handle<TCamera> camera);

// ---- lights and pivots -----------------------------------------------------
// A light (1 directional, 2 point, 3 spot) below parent; null once eight
// lights exist.
TLightPtr CreateLight(int light_type, Handle<TEntity> parent);
// Range of point and spot lights (default 1000). Returns 0.
int LightRange(Handle<TLight> light, float range);
// Colour (default 255, 255, 255). Returns 0.
int LightColor(Handle<TLight> light, float red, float green, float blue);
// Full inner and outer cone angles of a spot light (default 0, 90). Returns 0.
int LightConeAngles(Handle<TLight> light, float inner_angle, float outer_angle);
// A pivot below parent (null: a root).
TPivotPtr CreatePivot(Handle<TEntity> parent);

// ---- sprites ---------------------------------------------------------------
// A camera-facing square below parent (null: a root).
TSpritePtr CreateSprite(Handle<TEntity> parent);
// A sprite textured with the image file (layer empty when it cannot load).
TSpritePtr LoadSprite(const std::string& texture_file, int texture_flags, Handle<TEntity> parent);
// Roll (default 0), scale (default 1, 1), handle (default 0, 0), view mode
// (default 1 billboard, 2 free). Return 0.
int RotateSprite(Handle<TSprite> sprite, float angle);
int ScaleSprite(Handle<TSprite> sprite, float x, float y);
int HandleSprite(Handle<TSprite> sprite, float x, float y);
int SpriteViewMode(Handle<TSprite> sprite, int mode);
