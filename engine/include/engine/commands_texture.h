#pragma once
// Command functions of textures and brushes.
//
// Each forwards to the TTexture or TBrush function of the same name. The
// loading commands always make a new texture object (or return the equal
// one already loaded); they never fill one the caller holds. Texture flags:
// 1 colour, 2 alpha, 4 masked, 8 mipmapped, 16/32 clamp u/v, 64 sphere map,
// 128 cube map. Colours 0..255, alpha 0..1.
// A null texture or brush does nothing and gives 0, "" or null.

#include <string>

#include "engine/brush.h"
#include "engine/commands_handle.h"
#include "engine/texture.h"

// ---- textures --------------------------------------------------------------
// A blank texture of frames frames (sides adjusted to powers of two); null
// when a size is not positive or too large.
TTexturePtr CreateTexture(int width, int height, int flags, int frames);
// Loads an image file (PNG, JPEG, BMP); null when it cannot be found or read.
TTexturePtr LoadTexture(const std::string& file, int flags);
// Loads count frames of frame_width x frame_height from first; null as LoadTexture.
TTexturePtr LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                            int first_frame, int frame_count);
// Releases the GL texture and leaves the texture list. Returns null.
TTexturePtr FreeTexture(Handle<TTexture> texture);
// Combine mode with the layer below (default 2, multiply). Returns 0.
int TextureBlend(Handle<TTexture> texture, int blend);
// UV set 0 or 1 (default 0). Returns 0.
int TextureCoords(Handle<TTexture> texture, int coord_set);
// Texture scale (default 1, 1), offset (default 0, 0), angle (default 0). Return 0.
int ScaleTexture(Handle<TTexture> texture, float u, float v);
int PositionTexture(Handle<TTexture> texture, float u, float v);
int RotateTexture(Handle<TTexture> texture, float angle);
// Size of the texture's last frame in pixels.
int TextureWidth(Handle<TTexture> texture);
int TextureHeight(Handle<TTexture> texture);
// Absolute file name; "" for a made or null texture.
std::string TextureName(Handle<TTexture> texture);
// The texture in layer index 0..7 of the brush; null when empty.
TTexturePtr GetBrushTexture(Handle<TBrush> brush, int index);
// Removes every name filter. Returns 0.
int ClearTextureFilters();
// Adds flags to every texture loaded later whose name contains match_text
// ("" matches all). Returns 0.
int TextureFilter(const std::string& match_text, int flags);
// Cube-map face that BackBufferToTex copies into (default 0) and mode
// (default 1 reflection, 2 normal). Return 0.
int SetCubeFace(Handle<TTexture> texture, int face);
int SetCubeMode(Handle<TTexture> texture, int mode);
// Copies the back buffer into a mipmap level of a frame. Returns 0.
int BackBufferToTex(Handle<TTexture> texture, int mipmap_level, int frame);

// ---- brushes ---------------------------------------------------------------
// A new brush of the colour, other values default.
TBrushPtr CreateBrush(float red, float green, float blue);
// A new brush textured with the file in layer 0 (empty when it cannot load).
TBrushPtr LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);
// Nothing: a brush goes with its last reference. Returns 0.
int FreeBrush(Handle<TBrush> brush);
// Colour (default 255, 255, 255), alpha (default 1), shininess (default 0). Return 0.
int BrushColor(Handle<TBrush> brush, float red, float green, float blue);
int BrushAlpha(Handle<TBrush> brush, float alpha);
int BrushShininess(Handle<TBrush> brush, float shininess);
// Texture (null empties the layer) in layer index 0..7 with frame. Returns 0.
int BrushTexture(Handle<TBrush> brush, Handle<TTexture> texture, int frame, int index);
// Blend mode (default 0) and effect flags (default 0). Return 0.
int BrushBlend(Handle<TBrush> brush, int blend);
int BrushFX(Handle<TBrush> brush, int fx);
