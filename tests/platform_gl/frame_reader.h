#pragma once
// Reads the back buffer with plain glReadPixels, independent of the 2D
// layer's own GrabPixmap, so tests of the layer do not check it with itself.

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <vector>

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  static Frame Read(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> bottom_up(f.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    for (int y = 0; y < height; ++y) {
      std::copy_n(bottom_up.begin() + static_cast<size_t>(height - 1 - y) * width * 4, width * 4,
                  f.rgba.begin() + static_cast<size_t>(y) * width * 4);
    }
    return f;
  }
  // 0xRRGGBB of the pixel at (x, y) from the top-left.
  uint32_t Rgb(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};
