#pragma once
// GlCanvas: a gadget that shows OpenGL drawing, with its own compatibility
// context (fixed-function OpenGL) with back, depth and, where the display
// offers one, accumulation buffers.
//
// Events: when the toolkit wants the canvas drawn (Redraw, uncovering,
// resizing) it posts a gadget paint whose source is the canvas; the program
// then makes the context current, draws and flips. Keys and mouse over the
// canvas feed the process's polled input (platform::SystemInput): keys as
// virtual-key codes, the pointer in canvas pixels, the wheel in notches.
// Hot keys (GuiApp) never reach it, nor keys while a menu holds the
// keyboard or held over from one (menu_keyboard.h).
//
// Offscreen drawing: between BeginOffscreen and EndOffscreen the context
// draws into a frame of its own of any size (also larger than the screen
// or the canvas, and while the canvas is hidden), which GrabPixmap
// (platform/draw2d.h) reads back.

#include <memory>
#include <string>

#include "platform/gui/gadget.h"

class wxGLCanvas;

namespace platform::gui {

class GlCanvas;
using GlCanvasPtr = std::shared_ptr<GlCanvas>;

class GlCanvas : public Gadget {
 public:
  // A canvas in the parent at the place and size. Null, with the reason in
  // *error, when the display offers no suitable OpenGL visual or context or
  // the parent has no window.
  static GlCanvasPtr Create(Gadget& parent, int x, int y, int width, int height, std::string* error = nullptr);
  ~GlCanvas() override;

  // Makes the canvas's context current on this thread (waiting for the
  // toolkit to make the canvas's window first, if need be). The first time
  // it also switches off waiting for the vertical retrace. False when the
  // window or the context is not there.
  bool MakeCurrent();
  // Shows the frame drawn (back buffer to front), without waiting for the
  // vertical retrace. While drawing offscreen it only finishes the frame.
  void Flip();
  // Asks the toolkit to repaint: a gadget paint event follows.
  void Redraw();

  // True when the context has an accumulation buffer.
  bool HasAccumBuffer() const { return accum_; }

  // Draws into an offscreen frame of width x height pixels (colour and
  // depth) until EndOffscreen. Makes the context current. False (nothing
  // changed) when the sizes are not positive or the driver offers no
  // offscreen frames of that size.
  bool BeginOffscreen(int width, int height);
  // Back to drawing into the canvas; frees the offscreen frame.
  void EndOffscreen();
  bool Offscreen() const { return framebuffer_ != 0; }

 private:
  GlCanvas(wxGLCanvas* canvas, const void* window_source, bool accum);

  wxGLCanvas* canvas_;
  struct Native;
  std::unique_ptr<Native> native_;
  bool accum_ = false;
  bool swap_interval_set_ = false;
  unsigned framebuffer_ = 0, color_buffer_ = 0, depth_buffer_ = 0;
};

}  // namespace platform::gui
