#include <algorithm>
#include <cmath>
#include <vector>

#include "body_maps.h"
#include "sphere_features.h"

// Cratered ground: the Moon's highlands and maria, and Mars' old, worn
// southern highlands beside smooth northern lowlands. A crater is a bowl
// with a rim all round it and an ejecta blanket fading outward; big ones
// have flat floors and a central peak. The relief shading of the planet
// lights each rim on the side toward the light and shades the other, so
// the bowls read as bowls, not as dark blots.

namespace {

struct Crater {
  SpherePoint centre;
  double radius;     // chord
  double strength;   // height of the relief
  double flat;       // 0 bowl .. 1 flat floor
};

// The relief of one crater at distance d (in radii) from its centre.
double CraterProfile(double d, double flat, double peak) {
  if (d >= 2.5) return 0.0;
  double v = 0.0;
  if (d < 1.0) {
    const double bowl = d * d - 1.0;
    v = std::max(bowl, -1.0 + flat * 0.7);
    v += peak * std::exp(-(d * d) / 0.02);
  }
  v += 0.45 * std::exp(-((d - 1.0) * (d - 1.0)) / 0.02);
  if (d > 1.0) v += 0.12 * std::max(0.0, 1.0 - (d - 1.0) / 1.5) * std::exp(-(d - 1.0) * 2.0);
  return v;
}

// Craters with radii from `smallest` to `largest` (chord), most of them
// small, skipped with the chance `skip(centre)`.
template <typename Skip>
std::vector<Crater> Scatter(AssetRandom& random, int32_t count, double smallest, double largest, double flatness,
                            Skip skip) {
  std::vector<Crater> craters;
  for (int32_t i = 0; i < count; ++i) {
    const SpherePoint c = RandomSpherePoint(random);
    const double u = random.Uniform();
    const double r = smallest * std::pow(largest / smallest, std::pow(u, 2.6));
    const double roll = random.Uniform();
    if (roll < skip(c)) continue;
    craters.push_back({c, r, std::sqrt(r), std::clamp((r - smallest) / (largest - smallest) * 3.0, 0.0, 1.0) * flatness});
  }
  return craters;
}

SphereBins BinCraters(const std::vector<Crater>& craters) {
  SphereBins bins(32);
  for (size_t i = 0; i < craters.size(); ++i) bins.Add(craters[i].centre, 2.5 * craters[i].radius, static_cast<int32_t>(i));
  return bins;
}

double CraterRelief(const std::vector<Crater>& craters, const SphereBins& bins, const SpherePoint& p) {
  double v = 0.0;
  for (const int32_t k : bins.Near(p)) {
    const Crater& c = craters[static_cast<size_t>(k)];
    const double d = ChordDistance(p, c.centre) / c.radius;
    if (d >= 2.5) continue;
    v += c.strength * CraterProfile(d, c.flat, c.radius > 0.08 ? 0.35 : 0.0);
  }
  return v;
}

}  // namespace

platform::BankPtr CreateCraterMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0xC4A7E400u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 3;
  // Maria: dark lava plains, low and smooth, with few craters of their own.
  const auto mare = [&](const SpherePoint& p) {
    return 1.0 - std::clamp((SphereNoise(p, 1.3, 3, noiseSeed) + 0.12) / 0.18, 0.0, 1.0);
  };
  const std::vector<Crater> craters =
      Scatter(random, 2600, 0.012, 0.3, 1.0, [&](const SpherePoint& c) { return 0.8 * mare(c); });
  const SphereBins bins = BinCraters(craters);
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    const double plains = mare(p);
    const double ground = 0.12 * SphereNoise(p, 6.0, 4, noiseSeed + 7);
    return static_cast<float>(0.35 * CraterRelief(craters, bins, p) + ground - 0.3 * plains);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.01), FieldPercentile(field, 0.985));
}

platform::BankPtr CreateBasinMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0xBA514000u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 19;
  // Lowlands over much of one hemisphere, tilted by the seed.
  const SpherePoint tilt = RandomSpherePoint(random);
  const auto lowland = [&](const SpherePoint& p) {
    const double side = 0.6 * Dot(p, tilt) + 0.5 * SphereNoise(p, 1.1, 3, noiseSeed);
    return std::clamp((side + 0.05) / 0.2, 0.0, 1.0);
  };
  // Worn craters, fewer on the lowlands.
  const std::vector<Crater> craters =
      Scatter(random, 900, 0.014, 0.22, 1.0, [&](const SpherePoint& c) { return 0.75 * lowland(c); });
  const SphereBins bins = BinCraters(craters);
  // A few great shield volcanoes and one long canyon.
  struct Dome {
    SpherePoint centre;
    double radius;
  };
  std::vector<Dome> domes;
  const int32_t domeCount = 2 + static_cast<int32_t>(random.Uniform() * 3.0);
  for (int32_t i = 0; i < domeCount; ++i) domes.push_back({RandomSpherePoint(random), random.Uniform(0.07, 0.14)});
  const SpherePoint axis = RandomSpherePoint(random);
  // The canyon's middle: a random point moved onto the great circle.
  const SpherePoint pick = RandomSpherePoint(random);
  const double lift = Dot(pick, axis);
  SpherePoint along{pick.x - lift * axis.x, pick.y - lift * axis.y, pick.z - lift * axis.z};
  const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
  along = length > 1e-6 ? SpherePoint{along.x / length, along.y / length, along.z / length} : pick;
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    double v = -0.5 * lowland(p) + 0.25 * CraterRelief(craters, bins, p);
    for (const Dome& d : domes) {
      const double r = ChordDistance(p, d.centre) / d.radius;
      v += 0.9 * std::exp(-r * r) - 0.5 * std::exp(-r * r / 0.01);
    }
    // The canyon: a trough along a great circle, over part of its length.
    const double off = std::fabs(Dot(p, axis));
    const double reach = std::clamp(1.0 - ChordDistance(p, along) / 0.9, 0.0, 1.0);
    v -= 0.6 * reach * std::exp(-off * off / 0.0004);
    v += 0.15 * SphereNoise(p, 5.0, 4, noiseSeed + 5);
    return static_cast<float>(v);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.003), FieldPercentile(field, 0.997));
}
