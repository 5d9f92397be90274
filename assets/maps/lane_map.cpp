#include <algorithm>
#include <cmath>
#include <vector>

#include "body_maps.h"
#include "sphere_features.h"

// Ganymede's two kinds of ground: polygons of dark, old, cratered crust,
// and lanes of bright, younger ice furrowed by grooves. Each bright
// polygon's grooves run their own way; their spacing and depth wander, so
// they read as furrows, not as a ruled pattern.

namespace {

struct Lane {
  bool bright;
  SpherePoint across;  // the grooves run perpendicular to this direction
  double frequency;    // grooves per unit along `across`
  double shade;
};

}  // namespace

platform::BankPtr CreateLaneMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0x6A4E5000u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 31;
  const SphereCells cells(random, 34);
  std::vector<Lane> lanes;
  for (int32_t i = 0; i < cells.Count(); ++i) {
    const bool bright = random.Uniform() < 0.55;
    lanes.push_back({bright, RandomSpherePoint(random), random.Uniform(28.0, 45.0),
                     bright ? random.Uniform(0.25, 0.5) : random.Uniform(-0.55, -0.3)});
  }
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    // Polygon borders wander.
    const SpherePoint q = WarpOnSphere(p, 0.08, 3.0, noiseSeed);
    const SphereCells::Hit hit = cells.Nearest(q);
    const Lane& lane = lanes[static_cast<size_t>(hit.index)];
    double v = lane.shade + 0.12 * SphereNoise(p, 8.0, 3, noiseSeed + 3);
    if (lane.bright) {
      const double along = Dot(p, lane.across);
      const double phase = lane.frequency * along + 2.0 * SphereNoise(p, 5.0, 2, noiseSeed + 5);
      const double depth = std::clamp(0.5 + SphereNoise(p, 6.0, 2, noiseSeed + 7) * 2.0, 0.0, 1.0);
      const double wave = std::sin(phase);
      v -= 0.28 * depth * wave * wave * wave * wave;
    } else {
      // Old ground: mottled, with soft dark patches.
      v += 0.15 * SphereNoise(p, 4.0, 4, noiseSeed + 9);
    }
    // A soft darker seam where two polygons meet.
    const double gap = hit.second - hit.first;
    v -= 0.18 * std::exp(-gap * gap / 0.0004);
    return static_cast<float>(v);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.004), FieldPercentile(field, 0.996));
}
