#pragma once
// Cells of a width x (width div 2) map as points on the unit sphere, and
// the helpers the map families share.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bank.h"

struct SpherePoint {
  double x = 0;
  double y = 0;  // up: toward 1 at the north edge of the map, -1 at the south edge
  double z = 0;
};

// The centre of cell (x, y) lies at longitude (x + 0.5) / width of a full
// turn (from +x toward +z) and colatitude (y + 0.5) / height of a half turn
// from the north pole. The sines and cosines are tabled per row and column.
class SphereGrid {
 public:
  explicit SphereGrid(int32_t width);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  SpherePoint Point(int32_t x, int32_t y) const {
    return {row_sin_[static_cast<size_t>(y)] * column_cos_[static_cast<size_t>(x)], row_cos_[static_cast<size_t>(y)],
            row_sin_[static_cast<size_t>(y)] * column_sin_[static_cast<size_t>(x)]};
  }
  // Latitude of row y in degrees, +90 north .. -90 south.
  double Latitude(int32_t y) const;

 private:
  int32_t width_;
  int32_t height_;
  std::vector<double> row_sin_, row_cos_, column_cos_, column_sin_;
};

// Fractal value noise at a point of the unit sphere, about -1..1: octaves
// of ValueNoise3D from `frequency` (lattice cells per unit) upward, each
// twice as fine and half as strong, each shifted so the lattices do not
// line up.
double SphereNoise(const SpherePoint& p, double frequency, int32_t octaves, int32_t seed);

// SphereNoise with cells `stretch` times shorter north-south than east-west:
// the streaks of a fast zonal wind.
double ZonalNoise(const SpherePoint& p, double stretch, double frequency, int32_t octaves, int32_t seed);

// A float field over the grid's cells, filled row by row on the generator's
// threads with value(point, x, y).
std::vector<float> FillField(const SphereGrid& grid,
                             const std::function<float(const SpherePoint& p, int32_t x, int32_t y)>& value);

// The field as bytes: `low` maps to 0 and `high` to 255, clamped, rounded.
platform::BankPtr FieldToBytes(const std::vector<float>& field, float low, float high);

// The field value below which the given share (0..1) of the cells lie.
float FieldPercentile(const std::vector<float>& field, double share);
