// Texture and brush commands: each checks its object and calls the function.

#include "engine/commands_texture.h"

namespace {

// The owning pointer of a texture handle: layers keep their textures.
TTexturePtr Owned(Handle<TTexture> texture) {
  // lock() returns empty when the texture is not held by any shared_ptr, so such a texture, like a
  // null handle, gives null.
  return texture ? texture->weak_from_this().lock() : nullptr;
}

}  // namespace

// The loaders get no texture to fill, so each call makes a new object (or
// finds one already loaded).
TTexturePtr CreateTexture(int width, int height, int flags, int frames) {
  // Sizes, flags and frame counts are passed on unchecked.
  return TTexture::CreateTexture(width, height, flags, frames, nullptr);
}

TTexturePtr LoadTexture(const std::string& file, int flags) {
  return TTexture::LoadTexture(file, flags, nullptr);
}

TTexturePtr LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                            int first_frame, int frame_count) {
  return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count,
                                   nullptr);
}

// Always returns null, whether or not a texture was freed.
TTexturePtr FreeTexture(Handle<TTexture> texture) {
  if (texture) texture->FreeTexture();
  return nullptr;
}

// Setters skip a null texture and return 0.
int TextureBlend(Handle<TTexture> texture, int blend) {
  if (texture) texture->TextureBlend(blend);
  return 0;
}

int TextureCoords(Handle<TTexture> texture, int coord_set) {
  if (texture) texture->TextureCoords(coord_set);
  return 0;
}

int ScaleTexture(Handle<TTexture> texture, float u, float v) {
  if (texture) texture->ScaleTexture(u, v);
  return 0;
}

int PositionTexture(Handle<TTexture> texture, float u, float v) {
  if (texture) texture->PositionTexture(u, v);
  return 0;
}

int RotateTexture(Handle<TTexture> texture, float angle) {
  if (texture) texture->RotateTexture(angle);
  return 0;
}

// Size queries give 0 for a null texture; TextureName gives an empty string.
int TextureWidth(Handle<TTexture> texture) { return texture ? texture->TextureWidth() : 0; }

int TextureHeight(Handle<TTexture> texture) { return texture ? texture->TextureHeight() : 0; }

std::string TextureName(Handle<TTexture> texture) {
  return texture ? texture->TextureName() : std::string();
}

// No null check; a null brush goes on as a null pointer, and index is unchecked.
TTexturePtr GetBrushTexture(Handle<TBrush> brush, int index) {
  return TTexture::GetBrushTexture(brush.get(), index);
}

// Filter commands take no object, so they always forward and return 0.
int ClearTextureFilters() {
  TTexture::ClearTextureFilters();
  return 0;
}

int TextureFilter(const std::string& match_text, int flags) {
  TTexture::TextureFilter(match_text, flags);
  return 0;
}

int SetCubeFace(Handle<TTexture> texture, int face) {
  if (texture) texture->SetCubeFace(face);
  return 0;
}

int SetCubeMode(Handle<TTexture> texture, int mode) {
  if (texture) texture->SetCubeMode(mode);
  return 0;
}

// mipmap_level and frame are passed on unchecked.
int BackBufferToTex(Handle<TTexture> texture, int mipmap_level, int frame) {
  if (texture) texture->BackBufferToTex(mipmap_level, frame);
  return 0;
}

// Brush creation takes values, not objects, so nothing is checked.
TBrushPtr CreateBrush(float red, float green, float blue) {
  return TBrush::CreateBrush(red, green, blue);
}

TBrushPtr LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}

// Brush setters skip a null brush and return 0.
int FreeBrush(Handle<TBrush> brush) {
  if (brush) brush->FreeBrush();
  return 0;
}

int BrushColor(Handle<TBrush> brush, float red, float green, float blue) {
  if (brush) brush->BrushColor(red, green, blue);
  return 0;
}

int BrushAlpha(Handle<TBrush> brush, float alpha) {
  if (brush) brush->BrushAlpha(alpha);
  return 0;
}

int BrushShininess(Handle<TBrush> brush, float shininess) {
  if (brush) brush->BrushShininess(shininess);
  return 0;
}

// Only the brush is checked; the texture goes through Owned, so the brush receives an owning
// pointer, or null when the handle is null or the texture is unowned.
int BrushTexture(Handle<TBrush> brush, Handle<TTexture> texture, int frame, int index) {
  if (brush) brush->BrushTexture(Owned(texture), frame, index);
  return 0;
}

int BrushBlend(Handle<TBrush> brush, int blend) {
  if (brush) brush->BrushBlend(blend);
  return 0;
}

int BrushFX(Handle<TBrush> brush, int fx) {
  if (brush) brush->BrushFX(fx);
  return 0;
}
