#pragma once
// StateGuard2D: for the span of one drawing call of the 2D layer, saves the
// OpenGL state of whoever drew before (the engine's 3D state or anything
// else), puts the context into the plain state the 2D drawing needs, and
// puts everything back when it goes out of scope.
//
// It takes one level of the attribute and of the client attribute stack and
// no level of any matrix stack (matrices are saved by value), so it works
// however deep the caller's own saved states are.

namespace platform {

class StateGuard2D {
 public:
  StateGuard2D();
  ~StateGuard2D();
  StateGuard2D(const StateGuard2D&) = delete;
  StateGuard2D& operator=(const StateGuard2D&) = delete;

  // False when no context is current, an attribute stack is full or the
  // viewport is empty; nothing was changed then and nothing may be drawn.
  bool Ok() const { return ok_; }
  // The viewport at entry: x, y (bottom-left, window pixels), width, height.
  const int* Viewport() const { return viewport_; }

  // Switches off everything of the fixed-function pipeline that would
  // change a 2D pixel: lighting, depth, fog, culling, scissor, alpha and
  // stencil tests, logic op, stipple, colour sum, clip planes, texturing on
  // every unit, client arrays, shader program, pixel buffers, pixel
  // transfer scaling; polygons filled, colour mask open. Changes state
  // without saving it: the guard and the 2D set-up use it.
  static void ApplyPlainState();

 private:
  bool ok_ = false;
  int viewport_[4] = {0, 0, 0, 0};
  float projection_[16] = {};
  float modelview_[16] = {};
  int program_ = 0;
  int pack_buffer_ = 0;
  int unpack_buffer_ = 0;
  int array_buffer_ = 0;
};

}  // namespace platform
