#include <algorithm>
#include <cmath>
#include <vector>

#include "asset_math.h"
#include "asset_random.h"
#include "map_families.h"
#include "platform/numeric.h"
#include "sphere_grid.h"

// The two base maps of the gas giants. The height map takes the first one
// inverted and lays the noise map over it, then lifts or lowers the result
// by the second, and the giants' palettes run from the dark belt colour at
// low heights to the light zone colour at high ones: so the band map decides
// where the belts and zones lie, the swirl map adds the eddies and the
// storms, and the planet's noise map (a new one for every seed) stirs both.

namespace {

// ValueNoise3D adds the seed to every coordinate; spread the seeds over its
// 256-cell period so neighbouring numbers are not shifted copies.
int32_t NoiseSeed(int32_t seed, int32_t family) { return seed * 37 + family; }

}  // namespace

platform::BankPtr CreateBandMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0xBA4D5000u + static_cast<uint64_t>(seed));
  // Three waves along the latitude: the main belt pattern, an overtone that
  // makes the zones unequal, and a slow swell that lets one hemisphere
  // differ from the other.
  struct Wave {
    double cycles, phase, weight;
  };
  const double main = random.Uniform(4.5, 7.0);
  const Wave waves[] = {{main, random.Uniform(0, 2 * kPi), 1.0},
                        {main * random.Uniform(1.7, 2.3), random.Uniform(0, 2 * kPi), random.Uniform(0.25, 0.5)},
                        {random.Uniform(0.6, 1.4), random.Uniform(0, 2 * kPi), random.Uniform(0.3, 0.6)}};
  const double wobble = random.Uniform(0.025, 0.045);
  const double streaks = random.Uniform(0.25, 0.45);
  const double polarLevel = random.Uniform(-0.6, 0.6);
  const int32_t noiseSeed = NoiseSeed(seed, 5);
  const SphereGrid grid(width);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t, int32_t y) {
    const double latitude = grid.Latitude(y) / 90.0;
    // The band edges meander with the longitude.
    const double s = latitude + wobble * ZonalNoise(p, 4.0, 2.5, 3, noiseSeed);
    double v = 0;
    for (const Wave& w : waves) v += w.weight * std::sin(kPi * w.cycles * s + w.phase);
    // Belts and zones with fairly sharp edges rather than a soft ripple.
    v = std::tanh(1.4 * v) + streaks * ZonalNoise(p, 10.0, 3.0, 2, noiseSeed + 7);
    // Toward the poles the belts fade into an even haze.
    const double a = std::clamp((std::fabs(latitude) - 0.62) / 0.3, 0.0, 1.0);
    const double polar = a * a * (3 - 2 * a);
    return static_cast<float>(v * (1.0 - 0.7 * polar) + polarLevel * polar);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.005), FieldPercentile(field, 0.995));
}

platform::BankPtr CreateSwirlMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0x5A1A7000u + static_cast<uint64_t>(seed));
  // Storms: ovals drawn out along the wind, turning the flow round them.
  struct Storm {
    double latitude, longitude;  // radians
    double radius;               // radians, north-south
    double aspect;               // east-west over north-south
    double twist;                // radians of turn at the centre
    double strength;             // > 0 bright, < 0 dark
  };
  std::vector<Storm> storms;
  const int count = 5 + platform::TruncToInt(random.Uniform() * 6);
  for (int i = 0; i < count; ++i) {
    Storm s{};
    s.latitude = random.Uniform(-0.95, 0.95);
    s.longitude = random.Uniform(0, 2 * kPi);
    // One great storm, the rest smaller.
    s.radius = (i == 0 ? random.Uniform(7.0, 10.0) : random.Uniform(2.0, 4.5)) * kPi / 180.0;
    s.aspect = random.Uniform(1.4, 2.1);
    s.twist = random.Uniform(1.5, 3.0) * (random.Uniform() < 0.5 ? -1.0 : 1.0);
    s.strength = (random.Uniform() < 0.7 ? 1.0 : -1.0) * random.Uniform(0.6, 1.0);
    storms.push_back(s);
  }
  const int32_t noiseSeed = NoiseSeed(seed, 13);
  const SphereGrid grid(width);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t x, int32_t y) {
    double latitude = grid.Latitude(y) * kPi / 180.0;
    double longitude = (x + 0.5) / grid.Width() * 2 * kPi;
    double shape = 0;
    bool turned = false;
    for (const Storm& s : storms) {
      const double north = latitude - s.latitude;
      if (std::fabs(north) > 3.0 * s.radius) continue;
      const double east = std::remainder(longitude - s.longitude, 2 * kPi) * std::cos(s.latitude);
      const double d2 = (east * east / (s.aspect * s.aspect) + north * north) / (s.radius * s.radius);
      if (d2 > 9.0) continue;
      const double falloff = std::exp(-d2);
      // A bright or dark oval with a rim of the other shade.
      shape += s.strength * (falloff - 0.35 * std::exp(-std::pow(std::sqrt(d2) - 1.6, 2.0) * 4.0));
      // Turn the point about the storm's centre, most near the middle.
      const double turn = s.twist * falloff;
      const double c = std::cos(turn), sn = std::sin(turn);
      const double e = east / s.aspect;
      const double e2 = (e * c - north * sn) * s.aspect;
      const double n2 = e * sn + north * c;
      latitude = s.latitude + n2;
      longitude = s.longitude + e2 / std::cos(s.latitude);
      turned = true;
    }
    SpherePoint q = p;
    if (turned) {
      const double ring = std::cos(latitude);
      q = {ring * std::cos(longitude), std::sin(latitude), ring * std::sin(longitude)};
    }
    // Eddies: warped, wind-stretched turbulence.
    const SpherePoint w{q.x + 0.08 * ZonalNoise(q, 3.0, 3.0, 1, noiseSeed + 1), q.y,
                        q.z + 0.08 * ZonalNoise(q, 3.0, 3.0, 1, noiseSeed + 2)};
    const double eddies = ZonalNoise(w, 3.5, 4.0, 3, noiseSeed);
    // Mostly near the middle, where the height map takes the other maps
    // as they are; the storms stand out toward black and white.
    return static_cast<float>(0.5 + 0.45 * eddies + 0.8 * shape);
  });
  return FieldToBytes(field, 0.0f, 1.0f);
}
