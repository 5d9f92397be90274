/*
 * Brushes hold a colour, alpha, shine, blend, effects and up to kMaxLayers texture layers. Colours
 * arrive as 0..255 and are stored divided by 255, so 128 becomes about 0.502. The getters return
 * copies, so editing the result leaves the entity's or surface's brush unchanged.
 */
#include "engine/brush.h"

#include "engine/entity.h"
#include "engine/surface.h"
#include "engine/texture.h"

TBrushPtr TBrush::Copy() const { return std::make_shared<TBrush>(*this); }

TBrushPtr TBrush::CreateBrush(float r, float g, float b) {
  auto brush = std::make_shared<TBrush>();
  brush->red = r / 255.0f;
  brush->green = g / 255.0f;
  brush->blue = b / 255.0f;
  return brush;
}

TBrushPtr TBrush::LoadBrush(const std::string& file, int flags, float /*u_scale*/,
                            float /*v_scale*/) {
  auto brush = std::make_shared<TBrush>();
  // The file's texture fills layer 0, and the brush counts one layer.
  brush->tex[0] = TTexture::LoadTexture(file, flags);
  brush->no_texs = 1;
  return brush;
}

int TBrush::BrushColor(float r, float g, float b) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  return 0;
}

// Keeps the frame within 0..no_frames-1: frame 5 of a 3-frame texture gives 2, and frame -1 gives
// 0. A null texture gets only the lower bound.
int TBrush::ClampFrame(const TTexture* texture, int frame) {
  if (frame < 0) frame = 0;
  // A texture without frames must not yield frame -1.
  if (texture && frame > texture->no_frames - 1)
    frame = texture->no_frames > 0 ? texture->no_frames - 1 : 0;
  return frame;
}

int TBrush::BrushTexture(const TTexturePtr& texture, int frame, int index) {
  if (index < 0 || index >= kMaxLayers) return 0;
  tex[index] = texture;
  // no_texs grows to cover the highest layer set and never shrinks, so setting layer 2 on an empty
  // brush makes it 3.
  if (index + 1 > no_texs) no_texs = index + 1;
  tex_frame = ClampFrame(texture.get(), frame);
  return 0;
}

TBrushPtr TBrush::GetEntityBrush(const TEntity* entity) {
  if (!entity || !entity->brush) return nullptr;
  return entity->brush->Copy();
}

TBrushPtr TBrush::GetSurfaceBrush(const TSurface* surface) {
  if (!surface || !surface->brush) return nullptr;
  return surface->brush->Copy();
}

// Two nulls count as equal (1) and one null as different (0). Textures must be the same object
// with matching blend and coords, so identical textures loaded separately differ. The name is not
// compared.
int TBrush::CompareBrushes(const TBrush* a, const TBrush* b) {
  if (!a && !b) return 1;
  if (!a || !b) return 0;
  if (a->no_texs != b->no_texs || a->red != b->red || a->green != b->green || a->blue != b->blue ||
      a->alpha != b->alpha || a->shine != b->shine || a->blend != b->blend || a->fx != b->fx) {
    return 0;
  }
  for (int i = 0; i < kMaxLayers; ++i) {
    const TTexture* ta = a->tex[i].get();
    const TTexture* tb = b->tex[i].get();
    if (!ta && !tb) continue;
    if (!ta || !tb) return 0;
    if (ta != tb || ta->blend != tb->blend || ta->coords != tb->coords) return 0;
  }
  return 1;
}

void TBrush::PaintFrom(const TBrush& other) {
  no_texs = other.no_texs;
  name = other.name;
  red = other.red;
  green = other.green;
  blue = other.blue;
  alpha = other.alpha;
  shine = other.shine;
  blend = other.blend;
  fx = other.fx;
  tex = other.tex;
}
