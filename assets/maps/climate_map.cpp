#include <algorithm>
#include <cmath>

#include "map_families.h"
#include "sphere_grid.h"

// How the colour map reads a climate value c: its ice index starts from
// LinearLight(band, c), about c + 2 band - 256 with band rising from near 40
// at the equator to near 300 at the poles, so c shifts the polar caps: 128
// leaves them where the latitude puts them, higher values push ice toward
// the equator, lower ones hold it back; the night map shows city lights
// only where the rewritten value stays below 128. Hence cold (high) values
// at the poles and warm (low) ones at the equator, and noisy edges so the
// caps and climate zones have ragged, natural borders.

namespace {

// Distance from the equator, 0 there and 1 at the poles, rounded off near
// the equator so the bands meet without a crease.
double PolarDistance(double latitude) {
  constexpr double kRound = 0.08;
  const double a = latitude / 90.0;
  return std::sqrt(a * a + kRound * kRound) - kRound;
}

double SmoothStep(double edge0, double edge1, double v) {
  const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Smooth bands: 64 at the equator, about 130 at 45 degrees, 200 at the poles.
float SmoothBands(const SpherePoint& p, double latitude) {
  const double warp = 0.07 * SphereNoise(p, 2.0, 4, 11);
  const double a = PolarDistance(latitude) + warp;
  const double grain = 14.0 * SphereNoise(p, 9.0, 2, 12);
  return static_cast<float>(64.0 + 144.0 * a + grain);
}

// Stepped zones: five plateaus with short transitions between them.
float SteppedZones(const SpherePoint& p, double latitude) {
  static constexpr double kLevels[] = {52.0, 86.0, 118.0, 156.0, 214.0};
  static constexpr double kEdges[] = {0.18, 0.38, 0.58, 0.76};
  const double warp = 0.05 * SphereNoise(p, 3.0, 4, 21);
  const double a = PolarDistance(latitude) + warp;
  double v = kLevels[0];
  for (int i = 0; i < 4; ++i) v += (kLevels[i + 1] - kLevels[i]) * SmoothStep(kEdges[i] - 0.025, kEdges[i] + 0.025, a);
  const double grain = 8.0 * SphereNoise(p, 12.0, 2, 22);
  return static_cast<float>(v + grain);
}

// A colder north than south, with broad meanders in the band edges.
float LopsidedBands(const SpherePoint& p, double latitude) {
  const double warp = 0.12 * SphereNoise(p, 1.5, 4, 31);
  const double a = PolarDistance(latitude) * (latitude >= 0 ? 1.2 : 0.85) + warp;
  const double grain = 16.0 * SphereNoise(p, 7.0, 2, 32);
  return static_cast<float>(70.0 + 120.0 * a + grain);
}

}  // namespace

platform::BankPtr CreateClimateMap(int32_t width, int32_t variant) {
  if (width < 2 || variant < 1 || variant > 3) return nullptr;
  const SphereGrid grid(width);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t, int32_t y) {
    const double latitude = grid.Latitude(y);
    switch (variant) {
      case 1: return SmoothBands(p, latitude);
      case 2: return SteppedZones(p, latitude);
      default: return LopsidedBands(p, latitude);
    }
  });
  return FieldToBytes(field, 0.0f, 255.0f);
}
