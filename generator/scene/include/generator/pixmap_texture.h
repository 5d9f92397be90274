#pragma once
// Engine textures and brushes made from pixmaps in memory instead of image
// files, and solid-colour textures. The results are ordinary TTexture and
// TBrush objects: listed in TTexture::texture_list, given the name filters'
// flags, freed with FreeTexture and drawn like any other.
//
// Every texture made here draws one random double from the global generator
// (its generated name "pixmap" + milliseconds + that double keeps names
// unique), so the order of these calls is part of the random sequence.
// The engine's GL context must be current.

#include <cstdint>

#include "engine/brush.h"
#include "engine/texture.h"
#include "platform/pixmap.h"

// Home of the pixmap texture loaders; no object of it is ever made.
class PixTTexture : public TTexture {
 public:
  // LoadAnimTexturePixMap(pixmap, flags, 0, 0, 0, 1, texture).
  static TTexturePtr LoadTexturePixMap(const platform::PixmapPtr& pixmap, int flags,
                                       TTexturePtr texture = nullptr);
  // The engine's LoadAnimTexture on a copy of `pixmap` (the caller's pixmap
  // is never changed): flag 2 alpha from grey unless the pixmap has alpha,
  // 4 black mask, 8 mipmaps, sizes adjusted to powers of two, `count` frames
  // of frame_w x frame_h from `first` (0 x 0: the whole image). Fills
  // `texture` when given, else a new texture. Returns an equal texture
  // already listed when there is one; null for flag 128 (a cube map cannot be
  // made from a pixmap, the loader logs "ERROR: Cannot find texture: ") and
  // for a null pixmap. Draws its random double in every case, first.
  static TTexturePtr LoadAnimTexturePixMap(const platform::PixmapPtr& pixmap, int flags,
                                           int frame_w, int frame_h, int first, int count,
                                           TTexturePtr texture = nullptr);
};

// Home of the pixmap brush loader; no object of it is ever made.
class PixTBrush : public TBrush {
 public:
  // A new plain brush whose layer 0 is LoadTexturePixMap(pixmap, flags) and
  // whose no_texs is 1 (the layer stays empty when no texture can be made).
  // The scales are accepted and not applied. Never null.
  static TBrushPtr LoadBrushPixmap(const platform::PixmapPtr& pixmap, int flags, float u_scale,
                                   float v_scale);
};

// PixTTexture::LoadTexturePixMap(pixmap, flags): a new texture, or null as
// there.
TTexturePtr LoadTextureFromPixmap(const platform::PixmapPtr& pixmap, int flags);
// PixTBrush::LoadBrushPixmap with the same arguments. Never null.
TBrushPtr LoadBrushFromPixmap(const platform::PixmapPtr& pixmap, int flags, float u_scale,
                              float v_scale);
// A size x size texture of one colour (components 0..255, written as the
// ARGB value MakeARGB(alpha, red, green, blue), so a component above 255
// spills into the next); flags as for LoadTextureFromPixmap. Null when
// size is not positive or the pixmap cannot be made (the random double is
// drawn all the same).
TTexturePtr CreateSolidTexture(int32_t size, int32_t flags, int32_t red, int32_t green,
                               int32_t blue, int32_t alpha);
