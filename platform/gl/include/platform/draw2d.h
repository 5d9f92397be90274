#pragma once
// The 2D drawing layer: clearing, rectangles, pixmaps, text in the built-in
// 8 x 16 font and reading back the frame, over whatever OpenGL context is
// current (a GraphicsWindow, or a context a GUI toolkit made current).
//
// Coordinates: x right, y down, origin at the top-left corner of the current
// GL viewport. Without a virtual resolution one unit is one pixel; with one,
// the virtual width x height is stretched over the viewport. Rectangles
// follow the virtual resolution in position and size; pixmaps and text are
// placed at the mapped position but keep their own pixel size. GrabPixmap
// always works in pixels of the viewport.
//
// State: every drawing function saves the GL state it finds, sets the state
// it needs (lighting, depth test, fog, culling, scissor, alpha and stencil
// tests, texturing on all units, client arrays, pixel buffers, shader
// program all off; its own blend function) and restores everything before it
// returns. It uses one level of the attribute and client attribute stacks
// while it runs and none of the matrix stacks, so it draws the same after
// any 3D drawing and leaves the caller's saved states alone.
//
// Cooperation with the engine's BeginQuell2D / EndQuell2D: Setup2D puts a
// context into the layer's plain 2D state; the engine's GraphicsInit then
// pushes that state (attributes, client attributes, the matrix stacks) and
// switches to 3D; BeginQuell2D pops it back and EndQuell2D pushes it again.
// Because each drawing function here is self-contained, text and rectangles
// come out right in either state; Quell only matters to callers that issue
// their own GL calls in 2D. The GL_COLOR matrix stack is not available on
// Mesa (selecting it raises GL_INVALID_ENUM): push and pop it only when
// ColorMatrixStackUsable() (gl_context.h) says so, the same answer for the
// push and the pop.
//
// No function here fails loudly: without a current context (or with an empty
// viewport) the drawing functions do nothing and GrabPixmap returns null.
// None leaves a GL error behind.

#include <string>

#include "platform/pixmap.h"

namespace platform {

enum class Blend2D {
  kSolid,  // colours replace the frame's (default)
  kAlpha,  // mixed by alpha: source alpha, one minus source alpha
};

// Puts the current context into the layer's plain 2D state for a drawing
// area of width x height pixels: viewport (0, 0, width, height), an
// orthographic projection in pixels with the origin at the top-left,
// identity model-view and texture matrices, and the 3D capabilities off.
// Nothing is saved. False (nothing changed) without a context or for a
// size that is not positive.
bool Setup2D(int width, int height);

// Stretches width x height units over the viewport; 0 (or less) for either
// returns to one unit per pixel, the default.
void SetVirtualResolution(int width, int height);
int VirtualWidth();   // 0 when none is set
int VirtualHeight();  // 0 when none is set

// Colour of Cls, channels 0..255 (clamped); default black.
void SetClsColor(int red, int green, int blue);
// Clears colour (to the Cls colour) and depth (to 1.0) of the whole frame,
// regardless of viewport and scissor.
void Cls();

// Drawing colour for rectangles and text, channels 0..255 (clamped);
// default white.
void SetColor(int red, int green, int blue);
// Drawing alpha 0..1 (clamped), used by Blend2D::kAlpha; default 1.
void SetAlpha(float alpha);
// Blend mode of rectangles, pixmaps and text; default kSolid.
void SetBlend(Blend2D mode);

// Colour, alpha, blend, Cls colour and virtual resolution back to their
// defaults (GL state is not touched).
void ResetDrawSettings();

// Fills the rectangle with top-left (x, y) and the given size in the drawing
// colour.
void DrawRect(float x, float y, float width, float height);

// Draws the pixmap with its top-left pixel at (x, y), one pixmap pixel per
// frame pixel (any size, e.g. 1024 x 512). Grey shows as grey, alpha-only
// pixmaps as white with that alpha; alpha only matters under kAlpha.
void DrawPixmap(const Pixmap& pixmap, float x, float y);

// Reads width x height pixels of the frame being drawn (the draw buffer:
// call it before the buffers are flipped) from the rectangle whose top-left
// is (x, y) pixels from the viewport's top-left. Returns an RGBA pixmap
// (format kFormatRGBA8888), top row first; pixels outside the viewport are
// 0. Alpha is 255 where the frame has no alpha channel. Null for a size that
// is not positive or without a context.
PixmapPtr GrabPixmap(int x, int y, int width, int height);

// Draws text in the built-in 8 x 16 font (codes 32..127; any other byte
// leaves an empty 8-pixel cell) with the top-left of the first cell at
// (x, y), in the drawing colour. Only set pixels of the glyphs are drawn.
void DrawText(const std::string& text, float x, float y);
// Width in pixels of the text as DrawText draws it: 8 per byte.
int TextWidth(const std::string& text);
// Height in pixels of a line of text: always 16.
int TextHeight(const std::string& text);

}  // namespace platform
