#pragma once
// TZarn2D: 2D text over the 3D view, and the switch between the engine's 3D
// state and the 2D drawing layer's saved state.
//
// GraphicsInit leaves the 2D layer's state saved on OpenGL's attribute,
// client attribute and matrix stacks (model-view, projection, texture, and
// colour where the driver has that stack, TGlobal::color_matrix_stack).
// BeginQuell2D pops that set, EndQuell2D pushes it again and restores the
// 3D state; they alternate, starting with BeginQuell2D. Text needs neither:
// it draws in either state. Without a current context every function here
// does nothing.

#include <string>

class TZarn2D {
 public:
  // Draws the text in the platform's 8 x 16 font with the top-left of its
  // first cell at pixel (x, y) of the current viewport (the last camera's
  // after RenderWorld), in the 2D layer's colour (default white) and blend
  // (default solid), whatever blend, texture, fog or array state the 3D
  // drawing left. Codes outside 32..127 leave an empty cell. Afterwards
  // blending and 2D texturing are off, lighting on, the current colour
  // white. Returns 0.
  static int Text(int x, int y, const std::string& text);
  // Pops the saved 2D state: client attributes, attributes, then the
  // model-view, projection, texture (and colour) matrices; the matrix mode is
  // left at the last stack popped. Nothing when no saved set is on the
  // attribute stack (before GraphicsInit, or a second BeginQuell2D).
  // Returns 0.
  static int BeginQuell2D();
  // Pushes the 2D state again (attributes, client attributes, the matrix
  // stacks in the same order) and restores the engine's 3D state: enabled
  // states, 2D texturing off, light model, depth and alpha functions.
  // Returns 0.
  static int EndQuell2D();
};
