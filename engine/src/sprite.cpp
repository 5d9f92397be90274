/*
 * A sprite is a mesh holding one two-triangle square. Its setters only store the angle, scale,
 * handle and view mode, and UpdateSprite turns them into mat_sp for each camera. Outside view mode
 * 2, UpdateSprite also replaces the entity's own rotation with the camera's while keeping its
 * position, so the square faces that camera.
 */
#include "engine/sprite.h"

#include "engine/camera.h"
#include "engine/texture.h"

TSpritePtr TSprite::CreateSprite(TEntity* parent) {
  auto sprite = std::make_shared<TSprite>();
  sprite->InitCreated("Sprite", parent);
  TSurfacePtr s = sprite->CreateSurface(nullptr);
  // The square spans -1..1 in x and y, and texture v runs from 1 on the bottom edge to 0 on the
  // top.
  s->AddVertex(-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  s->AddVertex(-1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  s->AddVertex(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  s->AddVertex(1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  // The triangles 0-1-2 and 0-2-3 together cover the square.
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(0, 2, 3);
  sprite->EntityFX(1);
  return sprite;
}

TSpritePtr TSprite::LoadSprite(const std::string& file, int flags, TEntity* parent) {
  TSpritePtr sprite = CreateSprite(parent);
  TTexturePtr texture = TTexture::LoadTexture(file, flags);
  sprite->EntityTexture(texture, 0, 0);
  // Blend 3 is set only when neither flag bit 2 nor flag bit 4 is given.
  if ((flags & 2) == 0 && (flags & 4) == 0) sprite->EntityBlend(3);
  return sprite;
}

TEntityPtr TSprite::CopyEntity(TEntity* parent_entity) {
  auto copy = std::make_shared<TSprite>();
  CopyCommon(*copy, parent_entity);
  copy->auto_fade = auto_fade;
  copy->fade_near = fade_near;
  copy->fade_far = fade_far;
  copy->no_surfs = no_surfs;
  copy->angle = angle;
  copy->scale_x = scale_x;
  copy->scale_y = scale_y;
  copy->handle_x = handle_x;
  copy->handle_y = handle_y;
  copy->view_mode = view_mode;
  // The brush is copied, so painting the copy leaves the original unchanged; a source without a
  // brush gives the copy a default one.
  copy->brush = brush ? brush->Copy() : std::make_shared<TBrush>();
  copy->mat_sp.Overwrite(mat_sp);
  copy->surf_list = surf_list;  // the same square
  // Makes the copy's bounds be worked out again.
  copy->reset_bounds = 1;
  return copy;
}

int TSprite::RotateSprite(float angle_value) {
  angle = angle_value;
  return 0;
}

int TSprite::ScaleSprite(float x, float y) {
  scale_x = x;
  scale_y = y;
  return 0;
}

int TSprite::HandleSprite(float x, float y) {
  handle_x = x;
  handle_y = y;
  return 0;
}

int TSprite::SpriteViewMode(int mode) {
  view_mode = mode;
  return 0;
}

int TSprite::UpdateSprite(const TCamera* camera) {
  if (!camera) return 0;
  // View mode 2 keeps the entity's own orientation and applies only the scale.
  if (view_mode == 2) {
    mat_sp.Overwrite(mat);
    if (scale_x != 1.0f || scale_y != 1.0f) mat_sp.Scale(scale_x, scale_y, 1.0f);
    return 0;
  }
  // The position is saved because copying the camera matrix overwrites it as well.
  const float x = mat.grid[3][0];
  const float y = mat.grid[3][1];
  const float z = mat.grid[3][2];
  mat.Overwrite(camera->mat);
  mat.grid[3][0] = x;
  mat.grid[3][1] = y;
  mat.grid[3][2] = z;
  mat_sp.Overwrite(mat);
  // Roll, then scale, then the negated handle are applied to mat_sp in that order; mat itself
  // keeps only the camera rotation and the entity's position.
  if (angle != 0.0f) mat_sp.RotateRoll(angle);
  if (scale_x != 1.0f || scale_y != 1.0f) mat_sp.Scale(scale_x, scale_y, 1.0f);
  if (handle_x != 0.0f || handle_y != 0.0f) mat_sp.Translate(-handle_x, -handle_y, 0.0f);
  return 0;
}
