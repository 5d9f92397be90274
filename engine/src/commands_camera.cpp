// Camera, light, pivot and sprite commands: each checks its object and calls
// the function.

#include "engine/commands_camera.h"

#include "platform/numeric.h"

// The parent is optional: a null handle passes a null pointer on.
TCameraPtr CreateCamera(Handle<TEntity> parent) { return TCamera::CreateCamera(parent.get()); }

// Every camera setter here skips a null camera and returns 0 either way, so a skipped call cannot
// be detected.
int CameraViewport(Handle<TCamera> camera, int x, int y, int width, int height) {
  if (camera) camera->CameraViewport(x, y, width, height);
  return 0;
}

int CameraClsColor(Handle<TCamera> camera, float red, float green, float blue) {
  if (camera) camera->CameraClsColor(red, green, blue);
  return 0;
}

int CameraClsMode(Handle<TCamera> camera, int clear_color, int clear_depth) {
  if (camera) camera->CameraClsMode(clear_color, clear_depth);
  return 0;
}

int CameraRange(Handle<TCamera> camera, float near_range, float far_range) {
  if (camera) camera->CameraRange(near_range, far_range);
  return 0;
}

int CameraZoom(Handle<TCamera> camera, float zoom) {
  if (camera) camera->CameraZoom(zoom);
  return 0;
}

int CameraProjMode(Handle<TCamera> camera, int mode) {
  if (camera) camera->CameraProjMode(mode);
  return 0;
}

int CameraFogMode(Handle<TCamera> camera, int mode) {
  if (camera) camera->CameraFogMode(mode);
  return 0;
}

int CameraFogColor(Handle<TCamera> camera, float red, float green, float blue) {
  if (camera) camera->CameraFogColor(red, green, blue);
  return 0;
}

int CameraFogRange(Handle<TCamera> camera, float near_range, float far_range) {
  if (camera) camera->CameraFogRange(near_range, far_range);
  return 0;
}

// Returns 0, not the projection: the result is read afterwards through ProjectedX, ProjectedY and
// ProjectedZ. With a null camera nothing is projected and those keep whatever values they held.
int CameraProject(Handle<TCamera> camera, float x, float y, float z) {
  if (camera) camera->CameraProject(x, y, z);
  return 0;
}

// The shared values are read, not asked of a camera.
float ProjectedX() { return TCamera::projected_x; }
float ProjectedY() { return TCamera::projected_y; }
float ProjectedZ() { return TCamera::projected_z; }

// Either handle null gives 0 without asking the camera.
int EntityInView(Handle<TEntity> entity, Handle<TCamera> camera) {
  if (!entity || !camera) return 0;
  // Truncation, not a comparison with 0: a value between 0 and 1 gives 0.
  return platform::TruncToInt(camera->EntityInView(entity.get()));
}

// light_type is passed on unchecked; the parent may be null.
TLightPtr CreateLight(int light_type, Handle<TEntity> parent) {
  return TLight::CreateLight(light_type, parent.get());
}

// Light setters follow the camera pattern: a null light is skipped and 0 is returned.
int LightRange(Handle<TLight> light, float range) {
  if (light) light->LightRange(range);
  return 0;
}

int LightColor(Handle<TLight> light, float red, float green, float blue) {
  if (light) light->LightColor(red, green, blue);
  return 0;
}

int LightConeAngles(Handle<TLight> light, float inner_angle, float outer_angle) {
  if (light) light->LightConeAngles(inner_angle, outer_angle);
  return 0;
}

// Creation commands check nothing: a null parent is passed on as a null pointer.
TPivotPtr CreatePivot(Handle<TEntity> parent) { return TPivot::CreatePivot(parent.get()); }

TSpritePtr CreateSprite(Handle<TEntity> parent) { return TSprite::CreateSprite(parent.get()); }

TSpritePtr LoadSprite(const std::string& texture_file, int texture_flags, Handle<TEntity> parent) {
  return TSprite::LoadSprite(texture_file, texture_flags, parent.get());
}

// Sprite setters skip a null sprite and return 0 whether or not anything changed.
int RotateSprite(Handle<TSprite> sprite, float angle) {
  if (sprite) sprite->RotateSprite(angle);
  return 0;
}

int ScaleSprite(Handle<TSprite> sprite, float x, float y) {
  if (sprite) sprite->ScaleSprite(x, y);
  return 0;
}

int HandleSprite(Handle<TSprite> sprite, float x, float y) {
  if (sprite) sprite->HandleSprite(x, y);
  return 0;
}

int SpriteViewMode(Handle<TSprite> sprite, int mode) {
  if (sprite) sprite->SpriteViewMode(mode);
  return 0;
}
