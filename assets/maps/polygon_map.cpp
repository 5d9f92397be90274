#include <algorithm>
#include <cmath>
#include <vector>

#include "body_maps.h"
#include "sphere_features.h"

// A far, cold body: one wide plain of smooth ice, domed into cells by slow
// convection and split by soft troughs between them; around it rough,
// bladed uplands and patches of dark, reddish ground. Every seed places
// the plain and the cells anew.

platform::BankPtr CreatePolygonMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0x7A05A000u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 17;
  const SpherePoint heart = RandomSpherePoint(random);
  const double heartSize = random.Uniform(0.7, 1.1);
  const SphereCells cells(random, 420);
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    const double edge = ChordDistance(p, heart) / heartSize + 0.35 * SphereNoise(p, 2.0, 3, noiseSeed);
    const double plain = std::clamp((1.0 - edge) / 0.12, 0.0, 1.0);
    double v = 0.0;
    if (plain > 0.0) {
      const SphereCells::Hit hit = cells.Nearest(WarpOnSphere(p, 0.02, 6.0, noiseSeed + 3));
      const double gap = hit.second - hit.first;
      const double trough = std::exp(-gap * gap / 0.00012);
      const double dome = 0.1 * std::clamp(gap / 0.08, 0.0, 1.0);
      v += plain * (0.45 + dome - 0.25 * trough);
    }
    if (plain < 1.0) {
      const double blades = 1.0 - std::fabs(SphereNoise(p, 7.0, 4, noiseSeed + 5));
      const double dark = std::clamp((SphereNoise(p, 1.6, 3, noiseSeed + 7) - 0.05) / 0.1, 0.0, 1.0);
      v += (1.0 - plain) * (0.25 * blades * blades + 0.15 * SphereNoise(p, 3.0, 4, noiseSeed + 9) - 0.35 * dark);
    }
    return static_cast<float>(v);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.004), FieldPercentile(field, 0.996));
}
