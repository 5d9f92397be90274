/*
 * Holds a width × height image with interleaved float channels, zero-initialised. FillGrey and
 * FillRgb compute each pixel from a callback, with ParallelRows spreading the rows over threads.
 * AddWrapped adds into a pixel whose coordinates wrap around the edges. ToPixmap clamps each value
 * to 0..1 and rounds it to 8 bits.
 */
#include "float_image.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/numeric.h"

FloatImage::FloatImage(int width, int height, int channels)
    : width_(width),
      height_(height),
      channels_(channels),
      data_(static_cast<size_t>(width) * height * channels, 0.0f) {}

void FloatImage::FillGrey(const std::function<double(int x, int y)>& value) {
  // Several threads call the callback at once, so it must tolerate concurrent calls; each row is
  // written by one thread only.
  ParallelRows(height_, [&](int y) {
    for (int x = 0; x < width_; ++x) {
      float* p = Pixel(x, y);
      const float v = static_cast<float>(value(x, y));
      for (int c = 0; c < channels_; ++c) p[c] = v;
    }
  });
}

void FloatImage::FillRgb(const std::function<Rgb(int x, int y)>& value) {
  ParallelRows(height_, [&](int y) {
    for (int x = 0; x < width_; ++x) {
      float* p = Pixel(x, y);
      const Rgb c = value(x, y);
      if (channels_ == 3) {
        p[0] = static_cast<float>(c.r);
        p[1] = static_cast<float>(c.g);
        p[2] = static_cast<float>(c.b);
      } else {
        // Any channel count other than 3 writes only the first channel, set to the mean of r, g
        // and b.
        p[0] = static_cast<float>((c.r + c.g + c.b) / 3.0);
      }
    }
  });
}

void FloatImage::AddWrapped(int x, int y, double amount) {
  // Adding the size again makes negative coordinates wrap, e.g. x = -1, width 512: -1 % 512 = -1,
  // +512 = 511.
  x = ((x % width_) + width_) % width_;
  y = ((y % height_) + height_) % height_;
  float* p = Pixel(x, y);
  for (int c = 0; c < channels_; ++c) p[c] += static_cast<float>(amount);
}

platform::PixmapPtr FloatImage::ToPixmap() const {
  const int format = channels_ == 1 ? platform::kFormatI8 : platform::kFormatRGB888;
  platform::PixmapPtr out = platform::Pixmap::Create(width_, height_, format);
  if (!out) return nullptr;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = out->Row(y);
    const float* src = Pixel(0, y);
    for (int i = 0; i < width_ * channels_; ++i) {
      const double v = std::clamp(static_cast<double>(src[i]), 0.0, 1.0);
      // Rounds to nearest, e.g. 0.5 → 128.
      row[i] = static_cast<uint8_t>(platform::TruncToInt(v * 255.0 + 0.5));
    }
  }
  return out;
}

void ParallelRows(int count, const std::function<void(int y)>& row) {
  // hardware_concurrency may return 0, which still gives one thread.
  const int threads = std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), 16));
  std::atomic<int> next{0};
  auto work = [&] {
    // The atomic counter hands out each row exactly once across all threads.
    for (int y = next++; y < count; y = next++) row(y);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}
