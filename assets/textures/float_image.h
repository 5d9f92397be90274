#pragma once
// A float image (1 grey or 3 RGB channels, values 0..1) that the texture
// generators fill pixel by pixel on several threads, and its conversion to
// the platform's pixmap for saving.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pixmap.h"

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

class FloatImage {
 public:
  FloatImage(int width, int height, int channels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }
  float* Pixel(int x, int y) { return &data_[(static_cast<size_t>(y) * width_ + x) * channels_]; }
  const float* Pixel(int x, int y) const { return &data_[(static_cast<size_t>(y) * width_ + x) * channels_]; }

  // Sets every pixel of a grey image to value(x, y), rows split over the
  // threads; each pixel depends only on its coordinates, so the result
  // does not depend on the split.
  void FillGrey(const std::function<double(int x, int y)>& value);
  void FillRgb(const std::function<Rgb(int x, int y)>& value);

  // Adds `amount` at (x, y) to every channel, the coordinates wrapping
  // around both edges (for splatting onto textures that tile).
  void AddWrapped(int x, int y, double amount);

  // Grey as format 1, RGB as format 4; values clamped to 0..1 and rounded
  // to the nearest byte. Null when the pixmap cannot be made.
  platform::PixmapPtr ToPixmap() const;

 private:
  int width_;
  int height_;
  int channels_;
  std::vector<float> data_;
};

// Calls row(y) for y = 0 .. count - 1 on the hardware's threads.
void ParallelRows(int count, const std::function<void(int y)>& row);

// A smooth field over an image's pixels computed only every `step` pixels
// and interpolated bilinearly in between: the slow, large-scale parts of a
// picture (warps, masks) cost a fraction of a per-pixel evaluation. T needs
// + and * by a double.
template <typename T>
class CoarseField {
 public:
  CoarseField(int width, int height, int step, const std::function<T(int x, int y)>& value)
      : step_(step),
        columns_(width / step + 2),
        rows_(height / step + 2),
        values_(static_cast<size_t>(columns_) * rows_) {
    ParallelRows(rows_, [&](int j) {
      for (int i = 0; i < columns_; ++i) values_[static_cast<size_t>(j) * columns_ + i] = value(i * step_, j * step_);
    });
  }

  T At(int x, int y) const {
    const int i = x / step_, j = y / step_;
    const double fx = static_cast<double>(x - i * step_) / step_, fy = static_cast<double>(y - j * step_) / step_;
    const T& a = values_[static_cast<size_t>(j) * columns_ + i];
    const T& b = values_[static_cast<size_t>(j) * columns_ + i + 1];
    const T& c = values_[static_cast<size_t>(j + 1) * columns_ + i];
    const T& d = values_[static_cast<size_t>(j + 1) * columns_ + i + 1];
    return (a * (1.0 - fx) + b * fx) * (1.0 - fy) + (c * (1.0 - fx) + d * fx) * fy;
  }

 private:
  int step_;
  int columns_;
  int rows_;
  std::vector<T> values_;
};
