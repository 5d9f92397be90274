#pragma once
// TBrush: the engine's material. A colour with alpha, a shininess, a blend
// mode, effect flags and up to eight texture layers sharing one animation
// frame. Entities and surfaces each own one; programs make and paint others.

#include <array>
#include <memory>
#include <string>

class TBrush;
class TEntity;
class TSurface;
class TTexture;
using TBrushPtr = std::shared_ptr<TBrush>;
using TTexturePtr = std::shared_ptr<TTexture>;

class TBrush {
 public:
  static constexpr int kMaxLayers = 8;

  int no_texs = 0;  // 1 + the highest layer index ever set
  std::string name;
  float red = 1.0f, green = 1.0f, blue = 1.0f;  // 0..1
  float alpha = 1.0f;
  float shine = 0.0f;
  int blend = 0;
  int fx = 0;
  int tex_frame = 0;                          // one frame for every layer
  std::array<TTexturePtr, kMaxLayers> tex{};  // empty layers are null

  virtual ~TBrush() = default;

  // A new brush with every field equal; the textures are shared.
  TBrushPtr Copy() const;
  // Nothing: a brush goes when its last reference goes. Returns 0.
  int FreeBrush() { return 0; }
  // A new brush of colour (r, g, b) on a 0..255 scale, other fields default.
  static TBrushPtr CreateBrush(float red, float green, float blue);
  // A new brush whose layer 0 is LoadTexture(file, flags) and whose no_texs
  // is 1, even when the texture cannot be loaded (layer 0 then stays empty).
  // The scales are accepted and not applied.
  static TBrushPtr LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);

  // Colour on a 0..255 scale, stored divided by 255. Returns 0.
  int BrushColor(float red, float green, float blue);
  int BrushAlpha(float a) {
    alpha = a;
    return 0;
  }
  int BrushShininess(float s) {
    shine = s;
    return 0;
  }
  // Puts `texture` (null empties the layer) into layer `index` 0..7; other
  // indices change nothing. Raises no_texs to index + 1 and stores the frame,
  // clamped to 0 .. the texture's frame count - 1 (0 for a texture without
  // frames). Returns 0.
  int BrushTexture(const TTexturePtr& texture, int frame, int index);
  int BrushBlend(int b) {
    blend = b;
    return 0;
  }
  int BrushFX(int f) {
    fx = f;
    return 0;
  }

  // A copy of the entity's or the surface's brush; null when it has none.
  static TBrushPtr GetEntityBrush(const TEntity* entity);
  static TBrushPtr GetSurfaceBrush(const TSurface* surface);

  // 1 when the two brushes draw alike: both null, or equal layer count,
  // colour, alpha, shine, blend and fx, and per layer the same texture object
  // with equal blend and coords (name and frame are not compared); else 0.
  static int CompareBrushes(const TBrush* a, const TBrush* b);

  // Takes the values of `other` (layer count, name, colour, alpha, shine,
  // blend, fx and the shared textures), keeping this brush's own tex_frame.
  void PaintFrom(const TBrush& other);

  // The frame a layer-setting call stores: frame clamped to 0 .. the
  // texture's frames - 1, never below 0.
  static int ClampFrame(const TTexture* texture, int frame);
};
