#include <algorithm>
#include <cmath>
#include <vector>

#include "asset_math.h"
#include "asset_random.h"
#include "giant_styles.h"
#include "platform/numeric.h"
#include "sphere_grid.h"

// Venus' cloud deck as its base map: the haze turns faster at low latitudes,
// so its darker streaks are drawn into chevrons pointing along the equator,
// with collars and a vortex at each pole. Each seed gives its
// own number of chevrons, their slant and where they lie.

platform::BankPtr CreateHazeMap(int32_t width, int32_t seed) {
  // Made at half the width and doubled: the half map needs an even width too.
  if (width < 4 || width % 4 != 0) return nullptr;
  AssetRandom random(0x4A2E5000u + static_cast<uint64_t>(seed));
  // The number of chevrons and where they lie step from seed to seed, so
  // that no two maps put the same streaks across the middle of the disc.
  const int32_t arms = 1 + seed % 3;
  const double slant = random.Uniform(2.5, 5.0) * (random.Uniform() < 0.5 ? -1.0 : 1.0);
  const double turn = 0.1 + seed * 0.45;
  const double phase = 2 * kPi * (turn - std::floor(turn));
  // A whole number of finer chevrons per broad one, so that they close up
  // round the planet without a seam at the date line.
  const double fine = std::round(random.Uniform(2.5, 4.0));
  const double fine_phase = random.Uniform(0, 2 * kPi);
  const double collar = random.Uniform(55.0, 70.0);
  const double tilt = random.Uniform(-8.0, 8.0);  // degrees the pattern's equator lies off the true one
  const int32_t noise_seed = seed * 41 + 17;
  const SphereGrid grid(width / 2);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t x, int32_t y) {
    const double longitude = (x + 0.5) / grid.Width() * 2 * kPi;
    const double latitude = grid.Latitude(y) + tilt * std::sin(longitude);
    const double a = std::fabs(latitude) * kPi / 180.0;
    const double warp = 0.35 * SphereNoise(p, 2.5, 3, noise_seed);
    // Broad dark chevrons, and finer ones between them.
    const double chevrons = std::sin(arms * longitude + slant * a + phase + 2.0 * warp) +
                            0.45 * std::sin(fine * (arms * longitude + slant * a) + fine_phase + 3.0 * warp);
    const double streaks = ZonalNoise(p, 6.0, 4.0, 3, noise_seed + 5);
    const double collars = std::exp(-std::pow((std::fabs(latitude) - collar) / 6.0, 2.0));
    const double vortex = std::exp(-std::pow((90.0 - std::fabs(latitude)) / 12.0, 2.0));
    // Toward the poles the chevrons fade into the collar and the vortex.
    const double low = std::clamp((collar - 8.0 - std::fabs(latitude)) / 25.0, 0.0, 1.0);
    // The planet takes this map inverted: the collars come out bright, the
    // vortices dark.
    return static_cast<float>(low * (0.8 * chevrons + 0.35 * streaks) - 0.5 * collars + 0.5 * vortex +
                              0.2 * SphereNoise(p, 8.0, 2, noise_seed + 9));
  });
  return DoubledFieldToBytes(field, grid.Width(), grid.Height());
}
