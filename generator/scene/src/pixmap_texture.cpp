/*
 * Turns pixmaps into engine textures by naming each one uniquely, registering it in the texture
 * list unless an equal one is already listed, and handing its own copy of the pixels to the frame
 * preparation. Brushes and solid-colour textures are built on that same path.
 */
#include "generator/pixmap_texture.h"

#include <string>

#include "generator/argb.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text.h"

TTexturePtr PixTTexture::LoadTexturePixMap(const platform::PixmapPtr& pixmap, int flags,
                                           TTexturePtr texture) {
  return LoadAnimTexturePixMap(pixmap, flags, 0, 0, 0, 1, std::move(texture));
}

TTexturePtr PixTTexture::LoadAnimTexturePixMap(const platform::PixmapPtr& pixmap, int flags,
                                               int frame_w, int frame_h, int first, int count,
                                               TTexturePtr texture) {
  // The name comes first, with its random draw, whatever happens next.
  const std::string name = "pixmap" + platform::IntToText(platform::Millisecs()) +
                           platform::DoubleToText(platform::RndDouble());
  // Flag 128 goes to the cube-map loader with the generated name before the pixmap is even
  // checked.
  if (flags & 128) return TTexture::LoadCubeMapTexture(name, flags, std::move(texture));
  if (!pixmap) return nullptr;

  if (!texture) texture = std::make_shared<TTexture>();
  texture->file = name;
  texture->file_abs = name;
  texture->flags = flags;
  texture->FilterFlags();
  // An equal texture listed elsewhere is returned, and a given `texture` is then left unprepared.
  // When the match is `texture` itself, it is prepared again without a second list entry.
  const TTexturePtr found = texture->TexInList();
  if (found && found != texture) return found;
  if (!found) TTexture::texture_list.AddLast(texture);

  // The texture keeps its own pixels. A conversion to RGBA already makes a
  // new pixmap, so only an RGBA source needs the explicit copy.
  platform::PixmapPtr own = pixmap->Format() == platform::kFormatRGBA8888 ? pixmap->Copy() : pixmap;
  texture->PrepareFrames(own, frame_w, frame_h, first, count);
  return texture;
}

TBrushPtr PixTBrush::LoadBrushPixmap(const platform::PixmapPtr& pixmap, int flags,
                                     float /*u_scale*/, float /*v_scale*/) {
  auto brush = std::make_shared<TBrush>();
  brush->tex[0] = PixTTexture::LoadTexturePixMap(pixmap, flags);
  brush->no_texs = 1;
  return brush;
}

TTexturePtr LoadTextureFromPixmap(const platform::PixmapPtr& pixmap, int flags) {
  return PixTTexture::LoadTexturePixMap(pixmap, flags);
}

TBrushPtr LoadBrushFromPixmap(const platform::PixmapPtr& pixmap, int flags, float u_scale,
                              float v_scale) {
  return PixTBrush::LoadBrushPixmap(pixmap, flags, u_scale, v_scale);
}

TTexturePtr CreateSolidTexture(int32_t size, int32_t flags, int32_t red, int32_t green,
                               int32_t blue, int32_t alpha) {
  const platform::PixmapPtr pixmap =
      platform::Pixmap::Create(size, size, platform::kFormatRGBA8888);
  if (pixmap) {
    // MakeARGB packs the components, and the cast keeps that bit pattern for WritePixel.
    const auto argb = static_cast<uint32_t>(MakeARGB(alpha, red, green, blue));
    for (int32_t x = 0; x < size; ++x) {
      for (int32_t y = 0; y < size; ++y) pixmap->WritePixel(x, y, argb);
    }
  }
  return LoadTextureFromPixmap(pixmap, flags);
}
