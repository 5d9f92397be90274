/*
 * Paints anti-aliased shapes into one square cell of a shared pixmap. Each shape method turns its
 * parameters into an inside test and passes it to Fill, which samples every pixel of the cell on a
 * 4 x 4 grid, takes the share of hits as coverage and blends the colour over what is already
 * there, so shapes painted later cover earlier ones.
 */
#include "icon_painter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 4;  // per axis
constexpr float kPi = 3.14159265f;

// Twice the signed area of the triangle a, b, p; its sign tells which side of the line from a to b
// the point p is on.
float Cross(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

// left shifts every column written, so several painters can share one strip.
IconPainter::IconPainter(platform::Pixmap& target, int left, int size) : target_(target), left_(left), size_(size) {}

void IconPainter::Fill(const std::function<bool(float, float)>& inside, IconColor color) {
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 across the pixel.
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          if (inside(px, py)) ++hits;
        }
      }
      if (hits == 0) continue;
      // Straight-alpha "over" of the covered share of the colour.
      const float a = static_cast<float>(color.a) / 255.0f * static_cast<float>(hits) / (kSamples * kSamples);
      const uint32_t under = target_.ReadPixel(left_ + x, y);
      const float ua = static_cast<float>(under >> 24) / 255.0f;
      // Example: 8 of 16 hits with an opaque colour give a = 0.5; over a transparent pixel out_a =
      // 0.5 and each channel is c * 0.5 / 0.5 = c.
      const float out_a = a + ua * (1.0f - a);
      auto channel = [&](int shift, uint8_t c) {
        const float u = static_cast<float>((under >> shift) & 255u);
        const float v = (static_cast<float>(c) * a + u * ua * (1.0f - a)) / out_a;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
      };
      const uint32_t argb = (static_cast<uint32_t>(std::lround(out_a * 255.0f)) << 24) | (channel(16, color.r) << 16) |
                            (channel(8, color.g) << 8) | channel(0, color.b);
      target_.WritePixel(left_ + x, y, argb);
    }
  }
}

void IconPainter::Disc(float cx, float cy, float r, IconColor color) {
  Fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, color);
}

void IconPainter::Ring(float cx, float cy, float r, float width, IconColor color, float from, float to) {
  const float inner = r - width / 2.0f, outer = r + width / 2.0f;
  Fill(
      [=](float x, float y) {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 < inner * inner || d2 > outer * outer) return false;
        if (from >= to) return true;
        // cy - y flips the downward y axis, so a point straight above the centre gives 90 degrees
        // and angles run counter-clockwise on screen.
        float angle = std::atan2(cy - y, x - cx) * 180.0f / kPi;
        if (angle < 0.0f) angle += 360.0f;
        return angle >= from && angle <= to;
      },
      color);
}

void IconPainter::EllipseRing(float cx, float cy, float rx, float ry, float width, IconColor color) {
  const float h = width / 2.0f;
  Fill(
      [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float outer = (dx * dx) / ((rx + h) * (rx + h)) + (dy * dy) / ((ry + h) * (ry + h));
        // Inner radii are kept at least 0.01, so a wide outline never divides by zero or turns a
        // negative radius back into a positive one by squaring.
        const float inner_rx = std::max(rx - h, 0.01f), inner_ry = std::max(ry - h, 0.01f);
        const float inner = (dx * dx) / (inner_rx * inner_rx) + (dy * dy) / (inner_ry * inner_ry);
        return outer <= 1.0f && inner >= 1.0f;
      },
      color);
}

void IconPainter::Ellipse(float cx, float cy, float rx, float ry, IconColor color) {
  Fill([=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1.0f; },
       color);
}

void IconPainter::Rect(float x0, float y0, float x1, float y1, IconColor color) {
  Fill([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, color);
}

void IconPainter::Frame(float x0, float y0, float x1, float y1, float width, IconColor color) {
  Fill(
      [=](float x, float y) {
        const bool outer = x >= x0 && x < x1 && y >= y0 && y < y1;
        const bool inner = x >= x0 + width && x < x1 - width && y >= y0 + width && y < y1 - width;
        return outer && !inner;
      },
      color);
}

void IconPainter::Line(float x0, float y0, float x1, float y1, float width, IconColor color) {
  const float dx = x1 - x0, dy = y1 - y0;
  // The floor stops a zero-length line from dividing by zero; such a line then paints a disc of
  // radius width / 2 at (x0, y0).
  const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
  const float h = width / 2.0f;
  Fill(
      [=](float x, float y) {
        // t projects the sample onto the segment, clamped to its ends, so the distance is to the
        // nearest point of the segment and the ends come out round.
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
        const float ex = x0 + t * dx - x, ey = y0 + t * dy - y;
        return ex * ex + ey * ey <= h * h;
      },
      color);
}

void IconPainter::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, IconColor color) {
  Fill(
      [=](float x, float y) {
        const float a = Cross(x0, y0, x1, y1, x, y);
        const float b = Cross(x1, y1, x2, y2, x, y);
        const float c = Cross(x2, y2, x0, y0, x, y);
        // The same sign for all three means the sample is on the same side of each edge, whichever
        // way the corners wind; samples on an edge count as inside.
        return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
      },
      color);
}
