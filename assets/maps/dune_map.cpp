#include <algorithm>
#include <cmath>

#include "body_maps.h"
#include "sphere_features.h"

// Sand seas and rock: inside a sea, dune ridges run across the wind,
// rising gently and dropping steeply on the lee side, bent and broken by
// noise; between the seas stand dark, rough plateaus and bright dry pans.

platform::BankPtr CreateDuneMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0xD04E5000u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 7;
  // A whole number of ridges round the planet, so the map's edges join.
  const double ridges = std::floor(random.Uniform(26.0, 40.0));
  const double slant = random.Uniform(-3.0, 3.0);
  const double seaLevel = random.Uniform(-0.12, 0.05);
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    const double longitude = std::atan2(p.z, p.x);
    const double latitude = std::asin(std::clamp(p.y, -1.0, 1.0));
    const double sea = std::clamp((SphereNoise(p, 1.4, 3, noiseSeed) - seaLevel) / 0.12, 0.0, 1.0);
    const double phase = ridges * longitude + slant * latitude + 7.0 * SphereNoise(p, 1.8, 3, noiseSeed + 3);
    const double wave = std::sin(phase);
    const double crest = wave > 0 ? std::pow(wave, 0.7) : -std::pow(-wave, 1.8);
    const double broken = std::clamp(0.6 + 1.5 * SphereNoise(p, 4.0, 2, noiseSeed + 5), 0.0, 1.0);
    const double dunes = 0.35 + 0.3 * crest * broken;
    const double rough = 0.5 * SphereNoise(p, 3.0, 5, noiseSeed + 9);
    const double plateau = -0.15 + rough + 0.35 * std::clamp((SphereNoise(p, 2.2, 2, noiseSeed + 11) - 0.05) / 0.05, 0.0, 1.0);
    const double pans = std::clamp((SphereNoise(p, 2.5, 2, noiseSeed + 13) - 0.22) / 0.06, 0.0, 1.0);
    return static_cast<float>(sea * dunes + (1.0 - sea) * plateau + 0.5 * pans * (1.0 - sea));
  });
  return FieldToBytes(field, FieldPercentile(field, 0.004), FieldPercentile(field, 0.996));
}
