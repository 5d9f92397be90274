/*
 * Cells of a half-height equirectangular grid become sphere points through tabled row and column
 * sines and cosines. Fractal value noise is sampled at those points. FillField evaluates a
 * callback per cell across threads, and FieldPercentile picks clip bounds that FieldToBytes maps
 * to 0..255. Map builders use them in that order: fill the field, take two percentiles, then
 * convert.
 */
#include "sphere_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generator/noise.h"
#include "generator/parallel.h"
#include "platform/numeric.h"

// A negative width becomes 0; height is width / 2, so width 1 gives an empty grid.
SphereGrid::SphereGrid(int32_t width) : width_(std::max(width, 0)), height_(width_ / 2) {
  for (int32_t y = 0; y < height_; ++y) {
    // Cell centres: with height 4, row 0 lies at colatitude pi/8, never on the pole itself.
    const double colatitude = (y + 0.5) / height_ * std::numbers::pi;
    row_sin_.push_back(std::sin(colatitude));
    row_cos_.push_back(std::cos(colatitude));
  }
  for (int32_t x = 0; x < width_; ++x) {
    const double longitude = (x + 0.5) / width_ * 2.0 * std::numbers::pi;
    column_cos_.push_back(std::cos(longitude));
    column_sin_.push_back(std::sin(longitude));
  }
}

// With height 1024, row 0 gives 90 - 0.5 / 1024 * 180 ≈ 89.91 degrees.
double SphereGrid::Latitude(int32_t y) const { return 90.0 - (y + 0.5) / height_ * 180.0; }

double SphereNoise(const SpherePoint& p, double frequency, int32_t octaves, int32_t seed) {
  double total = 0;
  double amplitude = 1;
  double weight = 0;
  for (int32_t octave = 0; octave < octaves; ++octave) {
    // Irrational shifts keep the octaves' lattice points apart; +64 keeps
    // the coordinates positive.
    const double shift = 64.0 + octave * 17.318;
    total += amplitude * ValueNoise3D(static_cast<float>(p.x * frequency + shift),
                                      static_cast<float>(p.y * frequency + shift * 0.61),
                                      static_cast<float>(p.z * frequency + shift * 1.37), seed);
    weight += amplitude;
    amplitude *= 0.5;
    frequency *= 2.0;
  }
  // Dividing by the summed amplitudes keeps the scale of one octave; three octaves weigh 1 + 0.5 +
  // 0.25 = 1.75. Zero octaves give 0.
  return weight > 0 ? total / weight : 0.0;
}

double ZonalNoise(const SpherePoint& p, double stretch, double frequency, int32_t octaves, int32_t seed) {
  // Scaling y before sampling packs that many lattice cells into each north-south unit.
  return SphereNoise({p.x, p.y * stretch, p.z}, frequency, octaves, seed);
}

std::vector<float> FillField(const SphereGrid& grid,
                             const std::function<float(const SpherePoint& p, int32_t x, int32_t y)>& value) {
  const int32_t width = grid.Width();
  std::vector<float> field(static_cast<size_t>(width) * static_cast<size_t>(grid.Height()));
  // Each row belongs to exactly one range, so no two threads write the same element, but value
  // runs on several threads at once.
  ParallelFor(grid.Height(), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      float* row = field.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int32_t x = 0; x < width; ++x) row[x] = value(grid.Point(x, y), x, y);
    }
  });
  return field;
}

platform::BankPtr FieldToBytes(const std::vector<float>& field, float low, float high) {
  auto bank = std::make_shared<platform::Bank>(field.size());
  // When high <= low the span falls back to 1, so nothing divides by zero.
  const float span = high > low ? high - low : 1.0f;
  uint8_t* bytes = bank->Data();
  for (size_t i = 0; i < field.size(); ++i) {
    // For example, low 0.2, high 0.6 and value 0.5 give 0.3 / 0.4 * 255 = 191.25, which rounds to
    // 191.
    const double v = std::clamp((field[i] - low) / span * 255.0, 0.0, 255.0);
    bytes[i] = static_cast<uint8_t>(platform::TruncToInt(v + 0.5));
  }
  return bank;
}

float FieldPercentile(const std::vector<float>& field, double share) {
  if (field.empty()) return 0;
  std::vector<float> sorted = field;
  // For a 2048 x 1024 field, share 0.005 gives rank trunc(0.005 * 2097152) = 10485; share 1 is
  // clamped to the last index.
  const int32_t rank = platform::TruncToInt(std::clamp(share, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(std::max(rank, 0)));
  // Partial selection on a copy leaves the caller's field in its order.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(index), sorted.end());
  return sorted[index];
}
