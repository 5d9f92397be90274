#pragma once
// A small painter for the program's icons: shapes with smooth edges (each
// pixel sampled 4 x 4 times), painted one over the other in straight
// alpha. Coordinates are pixels with (0, 0) at the top-left corner of the
// icon and pixel (x, y) covering [x, x + 1) x [y, y + 1).

#include <cstdint>
#include <functional>

#include "platform/pixmap.h"

struct IconColor {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class IconPainter {
 public:
  // Paints into the square at (left, 0) of `target` (RGBA), `size` pixels.
  IconPainter(platform::Pixmap& target, int left, int size);

  int Size() const { return size_; }

  // Any shape given as an inside test.
  void Fill(const std::function<bool(float x, float y)>& inside, IconColor color);

  void Disc(float cx, float cy, float r, IconColor color);
  // A ring between radius r - width / 2 and r + width / 2; only the part
  // with angle (degrees, 0 = right, counter-clockwise on screen) between
  // from and to when from < to.
  void Ring(float cx, float cy, float r, float width, IconColor color, float from = 0, float to = 0);
  // An ellipse outline with radii rx, ry.
  void EllipseRing(float cx, float cy, float rx, float ry, float width, IconColor color);
  void Ellipse(float cx, float cy, float rx, float ry, IconColor color);
  void Rect(float x0, float y0, float x1, float y1, IconColor color);
  // Outline of the rectangle, `width` thick inside it.
  void Frame(float x0, float y0, float x1, float y1, float width, IconColor color);
  void Line(float x0, float y0, float x1, float y1, float width, IconColor color);
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, IconColor color);

 private:
  platform::Pixmap& target_;
  int left_;
  int size_;
};
