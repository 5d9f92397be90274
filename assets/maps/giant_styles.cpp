#include <algorithm>
#include <cmath>
#include <vector>

#include "asset_math.h"
#include "asset_random.h"
#include "generator/parallel.h"
#include "giant_styles.h"
#include "platform/numeric.h"
#include "sphere_grid.h"

// Base maps of their own for each giant type, so that one seed does not give
// every giant the same belts in another colour. One generator, one style per
// type: how many belts, how sharp, how much they meander, how turbulent the
// gas is, the spots and the poles. The fields are smooth at the scale of a
// cell, so they are computed at half the width and resampled: a quarter of
// the work for every map (Venus' haze too).

namespace {

struct Spot {
  double latitude, longitude;  // radians
  double radius;               // radians, north-south
  double aspect;               // east-west over north-south
  double strength;             // > 0 bright, < 0 dark
};

double SmoothStep01(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

// The bytes of a w x h field resampled bilinearly to twice its size,
// wrapping east-west: the field's 0.5 % and 99.5 % points (taken on the
// small field, which has the same spread) map to 0 and 255.
platform::BankPtr DoubledFieldToBytes(const std::vector<float>& field, int32_t w, int32_t h) {
  const double low = FieldPercentile(field, 0.005);
  const double high = FieldPercentile(field, 0.995);
  const double scale = high > low ? 255.0 / (high - low) : 255.0;
  const int32_t W = 2 * w, H = 2 * h;
  auto bank = std::make_shared<platform::Bank>(static_cast<size_t>(W) * static_cast<size_t>(H));
  uint8_t* bytes = bank->Data();
  const auto at = [&](int32_t x, int32_t y) {
    return static_cast<double>(field[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
  };
  ParallelFor(H, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      const double sy = std::clamp((y + 0.5) / 2.0 - 0.5, 0.0, static_cast<double>(h - 1));
      const int32_t y0 = std::min(platform::TruncToInt(sy), h - 1), y1 = std::min(y0 + 1, h - 1);
      const double fy = sy - y0;
      for (int32_t x = 0; x < W; ++x) {
        const double sx = (x + 0.5) / 2.0 - 0.5;
        const int32_t fl = platform::FloorToInt(sx);
        const double fx = sx - fl;
        const int32_t x0 = (fl + w) % w, x1 = (fl + 1) % w;
        const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        const double v = std::clamp((top + (bottom - top) * fy - low) * scale, 0.0, 255.0);
        bytes[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(platform::TruncToInt(v + 0.5));
      }
    }
  });
  return bank;
}

platform::BankPtr CreateGiantStyleMap(int32_t width, int32_t seed, const GiantStyle& style) {
  // Made at half the width and doubled: the half map needs an even width too.
  if (width < 4 || width % 4 != 0) return nullptr;
  AssetRandom random(style.salt * 0x100000001B3ull + static_cast<uint64_t>(seed));
  // The belts' count and place step through their ranges from seed to seed
  // rather than by chance, so that no two maps of a family put the same
  // belts across the middle of the disc.
  const auto step = [seed](double start, double stride) {
    const double t = start + seed * stride;
    return t - std::floor(t);
  };
  const double cycles = style.cycles_min + (style.cycles_max - style.cycles_min) * step(0.5, 0.381966);
  const double phase = 2 * kPi * step(style.phase_start, 0.45);
  const double overtone = cycles * random.Uniform(1.6, 2.4);
  const double overtone_phase = random.Uniform(0, 2 * kPi);
  const double overtone_weight = style.overtone * random.Uniform(0.6, 1.0);
  const double swell_phase = random.Uniform(0, 2 * kPi);
  const double swell_weight = style.swell * random.Uniform(0.5, 1.0);
  // Each pole its own haze: brighter or darker than the belts, by seed.
  const double north_level = style.polar_level * random.Uniform(-1.0, 1.0);
  const double south_level = style.polar_level * random.Uniform(-1.0, 1.0);
  std::vector<Spot> spots;
  const int32_t count = style.spots_min + platform::TruncToInt(random.Uniform() * (style.spots_max - style.spots_min + 1));
  for (int32_t i = 0; i < count; ++i) {
    Spot s{};
    s.latitude = random.Uniform(-0.9, 0.9);
    s.longitude = random.Uniform(0, 2 * kPi);
    s.radius = (i == 0 ? random.Uniform(6.0, 9.0) : random.Uniform(2.0, 4.5)) * kPi / 180.0;
    s.aspect = random.Uniform(1.3, 2.2);
    s.strength = (random.Uniform() < style.dark_spots ? -1.0 : 1.0) * random.Uniform(0.7, 1.1);
    spots.push_back(s);
  }
  const int32_t noise_seed = seed * 53 + static_cast<int32_t>(style.salt % 97u);

  const SphereGrid grid(width / 2);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t x, int32_t y) {
    const double latitude = grid.Latitude(y) / 90.0;
    // Meandering band edges: slow waves and finer wiggles.
    const double s = latitude + style.meander * ZonalNoise(p, 2.0, style.meander_frequency, 2, noise_seed) +
                     style.wobble * ZonalNoise(p, 4.0, 5.0, 2, noise_seed + 3);
    double v = std::sin(kPi * cycles * s + phase) + overtone_weight * std::sin(kPi * overtone * s + overtone_phase) +
               swell_weight * std::sin(kPi * 0.8 * s + swell_phase);
    v = std::tanh(style.sharpness * v);
    v += style.streaks * ZonalNoise(p, 10.0, 3.0, 2, noise_seed + 7);
    if (style.turbulence > 0) v += style.turbulence * SphereNoise(p, style.turbulence_frequency, 3, noise_seed + 11);
    if (!spots.empty()) {
      const double lat = grid.Latitude(y) * kPi / 180.0;
      const double lon = (x + 0.5) / grid.Width() * 2 * kPi;
      for (const Spot& spot : spots) {
        const double north = lat - spot.latitude;
        if (std::fabs(north) > 3.0 * spot.radius) continue;
        const double east = std::remainder(lon - spot.longitude, 2 * kPi) * std::cos(spot.latitude);
        const double d2 = (east * east / (spot.aspect * spot.aspect) + north * north) / (spot.radius * spot.radius);
        if (d2 < 9.0) v += spot.strength * (std::exp(-d2) - 0.3 * std::exp(-std::pow(std::sqrt(d2) - 1.5, 2.0) * 4.0));
      }
    }
    const double polar = SmoothStep01((std::fabs(latitude) - style.polar_start) / 0.3);
    const double level = latitude > 0 ? north_level : south_level;
    return static_cast<float>(v * (1.0 - 0.75 * polar) + level * polar);
  });
  return DoubledFieldToBytes(field, grid.Width(), grid.Height());
}

const std::vector<GiantFamily>& GiantFamilies() {
  // Fields: salt, belts (min, max), overtone, swell, sharpness, meander and
  // its frequency, wobble, streaks, turbulence and its frequency, spots
  // (min, max, share of dark ones), where the polar haze starts, how far
  // its level strays, and where the belts' phase starts (set apart from
  // family to family, so that two types at one seed do not share belts).
  static const std::vector<GiantFamily> families = {
      // Saturn: many narrow, calm, soft belts.
      {"calm", {0x5A7, 8.0, 11.0, 0.45, 0.3, 1.2, 0.008, 1.5, 0.01, 0.2, 0.12, 6.0, 0, 1, 0.5, 0.72, 0.6, 0.55}},
      // Uranus: a few broad, faint belts and a hooded pole.
      {"icy", {0x0A4, 4.0, 6.0, 0.4, 0.6, 1.2, 0.03, 1.5, 0.015, 0.3, 0.25, 4.0, 0, 1, 0.5, 0.6, 1.2, 0.977}},
      // Neptune: deep belts and dark storm spots.
      {"deep", {0x4E7, 3.0, 5.0, 0.4, 0.5, 1.4, 0.03, 2.0, 0.03, 0.25, 0.2, 4.0, 2, 4, 0.85, 0.65, 0.7, 0.163}},
      // Brown dwarf: boiling convection cells over faint belts.
      {"cells", {0xB0D, 3.0, 6.0, 0.3, 0.3, 0.8, 0.02, 2.0, 0.02, 0.15, 0.9, 7.0, 0, 0, 0.5, 0.8, 0.4, 0.637}},
      // Blue giant: belts crowded with bright and dark storms.
      {"stormy", {0xB1E, 5.0, 8.0, 0.4, 0.4, 1.3, 0.03, 2.0, 0.05, 0.3, 0.1, 5.0, 8, 14, 0.4, 0.7, 0.5, 0.995}},
      // Brown giant: a few wide, hard-edged belts, torn along their length.
      {"wide", {0xB46, 3.0, 4.5, 0.6, 0.4, 2.2, 0.03, 1.5, 0.04, 0.6, 0.2, 5.0, 1, 2, 0.3, 0.75, 0.5, 0.736}},
      // Cyan giant: belts bent into great waves.
      {"wavy", {0xC6A, 4.5, 7.0, 0.4, 0.3, 1.6, 0.12, 1.2, 0.03, 0.2, 0.1, 5.0, 0, 2, 0.5, 0.7, 0.5, 0.566}},
      // Grey giant: many thin, sharp stripes.
      {"striped", {0x64E, 12.0, 18.0, 0.5, 0.5, 1.2, 0.01, 1.5, 0.015, 0.3, 0.05, 6.0, 0, 1, 0.5, 0.75, 0.5, 0.368}},
  };
  return families;
}

std::vector<std::pair<std::string, std::function<platform::BankPtr()>>> GiantMapJobs(int32_t width) {
  std::vector<std::pair<std::string, std::function<platform::BankPtr()>>> jobs;
  // Numbers 1..5 for a new planet's draw, the plain name (seed 6) for a
  // preset change.
  for (const GiantFamily& giant : GiantFamilies()) {
    for (int32_t n = 1; n <= 6; ++n) {
      const GiantStyle style = giant.style;
      jobs.emplace_back(giant.name + (n <= 5 ? std::to_string(n) : std::string()),
                        [width, style, n] { return CreateGiantStyleMap(width, n, style); });
    }
  }
  for (int32_t n = 1; n <= 6; ++n) {
    jobs.emplace_back("haze" + (n <= 5 ? std::to_string(n) : std::string()),
                      [width, n] { return CreateHazeMap(width, n); });
  }
  return jobs;
}
