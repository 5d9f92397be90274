// Detail tiles in detail/. The planet multiplies its colour by the detail
// layer times two (texture blend 5), so mid-grey 128 leaves the colour as
// it is; a tile varies around that grey by a modest amount. The layer is
// scaled over the sphere's texture coordinates, which repeat it around and
// over the planet, so every tile repeats seamlessly in both directions.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numeric.h"
#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_random.h"

namespace {

constexpr int kSize = 512;

// Builds a tile from a pattern over (x, y) in 0..1, then shifts and scales
// it so that its mean is 128/255 and its standard deviation `spread`.
template <typename F>
FloatImage MakeTile(double spread, F pattern) {
  FloatImage raw(kSize, kSize, 1);
  raw.FillGrey([&](int x, int y) { return pattern((x + 0.5) / kSize, (y + 0.5) / kSize); });
  double sum = 0, sum2 = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double v = *raw.Pixel(x, y);
      sum += v;
      sum2 += v * v;
    }
  }
  const double n = static_cast<double>(kSize) * kSize;
  const double mean = sum / n;
  const double deviation = std::sqrt(std::max(1e-12, sum2 / n - mean * mean));
  FloatImage image(kSize, kSize, 1);
  image.FillGrey([&](int x, int y) { return 128.0 / 255.0 + (*raw.Pixel(x, y) - mean) / deviation * spread; });
  return image;
}

// Rough ground: eroded ridges over rolling fractal noise.
FloatImage MakeTerra() {
  const TextureNoise noise(0x7E44A);
  return MakeTile(0.085, [&](double x, double y) {
    const double base = noise.TileFbm(x * 4, y * 4, 4, 7, 0.55);
    const double ridges = noise.TileRidged(x * 8, y * 8, 8, 5);
    return base + 0.6 * ridges;
  });
}

// Cratered rock: bowls with raised rims over rough noise.
FloatImage MakeCraters() {
  const TextureNoise noise(0xC4A7E);
  struct Crater {
    double x, y, r;
  };
  std::vector<Crater> craters;
  AssetRandom random(0xC4A);
  for (int i = 0; i < 220; ++i) {
    const double r = 0.008 + 0.07 * std::pow(random.Uniform(), 3.0);
    craters.push_back({random.Uniform(), random.Uniform(), r});
  }
  return MakeTile(0.1, [&](double x, double y) {
    double v = 0.5 * noise.TileFbm(x * 8, y * 8, 8, 6, 0.6);
    for (const Crater& c : craters) {
      double dx = std::fabs(x - c.x), dy = std::fabs(y - c.y);
      dx = std::min(dx, 1.0 - dx);
      dy = std::min(dy, 1.0 - dy);
      const double d = std::sqrt(dx * dx + dy * dy) / c.r;
      if (d > 1.6) continue;
      // A bowl below the surroundings and a rim that fades outward.
      const double bowl = d < 1.0 ? -(1.0 - d * d) : 0.0;
      const double rim = std::exp(-std::pow((d - 1.0) / 0.2, 2.0)) * 0.55;
      v += (bowl + rim) * std::min(1.0, c.r * 25.0);
    }
    return v;
  });
}

// Ice: smooth plains crossed by long bright ridges and dark cracks.
FloatImage MakeIce() {
  const TextureNoise noise(0x1CE);
  return MakeTile(0.07, [&](double x, double y) {
    // Warping bends the lines away from the noise lattice.
    const double wx = x + 0.08 * noise.TileFbm(x * 4 + 7, y * 4, 4, 4);
    const double wy = y + 0.08 * noise.TileFbm(x * 4, y * 4 + 7, 4, 4);
    const double plains = 0.4 * noise.TileFbm(x * 4, y * 4, 4, 5, 0.5);
    const double ridges = std::pow(noise.TileRidged(wx * 4 + 0.3, wy * 4 + 0.7, 4, 3, 0.4), 4.0);
    const double cracks = std::pow(noise.TileRidged(wx * 8 + 0.5, wy * 8 + 0.1, 8, 3, 0.4), 6.0);
    return plains + 1.2 * ridges - 0.9 * cracks;
  });
}

// Sand: seas of small dunes whose crests meander, between flatter plains,
// with fine ripples.
FloatImage MakeSand() {
  const TextureNoise noise(0x5A4D);
  constexpr double kTwoPi = 6.28318530717958647692;
  return MakeTile(0.06, [&](double x, double y) {
    const double bend = noise.TileFbm(x * 4, y * 4, 4, 4, 0.5);
    const double crest = std::sin(kTwoPi * (x * 48.0 + y * 12.0 + 3.0 * bend));
    // Dunes rise slowly and drop steeply on the lee side.
    const double dune = crest > 0 ? std::pow(crest, 0.6) : -std::pow(-crest, 1.6);
    const double field = SmoothStep(-0.25, 0.3, noise.TileFbm(x * 2 + 5, y * 2, 2, 3));
    const double ripples = std::sin(kTwoPi * (x * 128.0 + y * 32.0 + 8.0 * bend));
    return 0.8 * field * dune + 0.12 * ripples + 0.5 * noise.TileFbm(x * 8, y * 8, 8, 4);
  });
}

// Lava crust: dark cooled plates split by glowing cracks (brighter lines).
FloatImage MakeLava() {
  const TextureNoise noise(0x1A7A);
  return MakeTile(0.1, [&](double x, double y) {
    const double cracks = std::pow(noise.TileRidged(x * 6, y * 6, 6, 4, 0.45), 3.0);
    const double crust = noise.TileFbm(x * 12, y * 12, 12, 4, 0.5);
    return 1.4 * cracks + 0.35 * crust;
  });
}

// Streaks along the direction of rotation, for gas and cloud tops.
FloatImage MakeStreaks() {
  const TextureNoise noise(0x57EA);
  return MakeTile(0.06, [&](double x, double y) {
    const double warp = 0.06 * noise.TileFbm(x * 2, y * 8, 2, 3);
    return noise.TileFbm(x * 2, (y + warp) * 32, 2, 6, 0.55) + 0.5 * noise.TileFbm(x * 4, (y + warp) * 64, 4, 4, 0.5);
  });
}

// Hull plating: rows of panels of slightly different shade, dark seams,
// and a scatter of small structures.
FloatImage MakePanels() {
  const TextureNoise noise(0x9A4E);
  constexpr int kCells = 16;
  return MakeTile(0.09, [&](double x, double y) {
    const int row = std::min(kCells - 1, platform::TruncToInt(y * kCells));
    // Every other row of panels is offset by half a panel.
    const double sx = x * kCells + (row % 2 == 1 ? 0.5 : 0.0);
    const int column = platform::TruncToInt(sx) % kCells;
    const double fx = sx - std::floor(sx), fy = y * kCells - row;
    AssetRandom cell(static_cast<uint64_t>(column * 131 + row * 7919 + 17));
    const double shade = cell.Uniform(-0.5, 0.5);
    // Seams a few texels wide, so that they hold up when the tile is drawn
    // smaller than its size.
    const double seam = std::min(SmoothStep(0.0, 0.09, fx) * SmoothStep(1.0, 0.91, fx),
                                 SmoothStep(0.0, 0.09, fy) * SmoothStep(1.0, 0.91, fy));
    // A raised block on some panels.
    const bool has_block = cell.Uniform() < 0.35;
    const double bx = cell.Uniform(0.15, 0.5), by = cell.Uniform(0.15, 0.5);
    const double bw = cell.Uniform(0.15, 0.35), bh = cell.Uniform(0.15, 0.35);
    const double block = has_block ? SmoothStep(bx, bx + 0.03, fx) * SmoothStep(bx + bw, bx + bw - 0.03, fx) *
                                         SmoothStep(by, by + 0.03, fy) * SmoothStep(by + bh, by + bh - 0.03, fy)
                                   : 0.0;
    return shade + 1.2 * block - 2.0 * (1.0 - seam) + 0.15 * noise.TileFbm(x * 32, y * 32, 32, 2);
  });
}

}  // namespace

std::vector<TextureJob> DetailJobs() {
  return {
      {"detail/terra.png", MakeTerra},   {"detail/craters.png", MakeCraters}, {"detail/ice.png", MakeIce},
      {"detail/sand.png", MakeSand},     {"detail/lava.png", MakeLava},       {"detail/streaks.png", MakeStreaks},
      {"detail/panels.png", MakePanels},
  };
}
