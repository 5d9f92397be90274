// The sky in milkyway/: one star for the star mesh, a star field for the
// sky cube and the milky-way band. The star and the field are drawn
// additively with alpha from grey, so a grey g shows as g^2; they are
// designed in light and stored as its square root.

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_random.h"

FloatImage MakeMilkyWay();

namespace {

// A point of light with a faint glow and four thin diffraction spikes,
// black at the edge of the square.
FloatImage MakeStar() {
  FloatImage image(128, 128, 1);
  image.FillGrey([&](int x, int y) {
    const double dx = (x + 0.5) / image.Width() - 0.5;
    const double dy = (y + 0.5) / image.Height() - 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double core = std::exp(-std::pow(r / 0.055, 2.0));
    const double glow = 0.22 * std::exp(-std::pow(r / 0.16, 2.0));
    const double spikes = 0.18 * (std::exp(-std::fabs(dx) / 0.008) + std::exp(-std::fabs(dy) / 0.008)) *
                          std::exp(-std::pow(r / 0.28, 2.0));
    const double window = SmoothStep(0.47, 0.36, r);
    return std::sqrt(std::min(1.0, core + glow + spikes) * window);
  });
  return image;
}

// Stars on black, tiling: the sky cube shows about a quarter of the tile
// in the programs' first view, each texel about one and a half pixels. So
// that the sky reads as sky there, a few thousand stars are visible in that
// quarter: many faint ones near the limit, fewer brighter ones, and a few
// bright ones with a small halo. Each is a Gaussian splat (wrapping round
// the edges).
FloatImage MakeStarField() {
  constexpr int kSize = 1024;
  constexpr int kStars = 24000;
  FloatImage light(kSize, kSize, 1);
  AssetRandom random(0x57A25);
  const TextureNoise density(0xC1A5);
  for (int placed = 0; placed < kStars;) {
    const double cx = random.Uniform(0, kSize), cy = random.Uniform(0, kSize);
    // Stars gather in loose clouds and thin out between them.
    const double keep = random.Uniform();
    if (keep > 0.4 + 0.6 * Clamp01(0.5 + density.TileFbm(cx / kSize * 4.0, cy / kSize * 4.0, 4, 4))) continue;
    ++placed;
    // Magnitudes 0..5: the number of stars grows steeply toward the
    // faint end, so that only a few in a thousand are bright.
    const double m = std::pow(random.Uniform(), 0.3) * 5.0;
    const double peak = 1.5 * std::pow(10.0, -0.25 * m);
    // Bright stars are drawn larger, so that they stay bright through the
    // filtering of the sky cube.
    const double sigma = 0.5 + 0.9 * std::pow(std::min(1.0, peak), 2.0);
    const double halo = peak > 0.5 ? 0.05 * std::min(1.0, peak) : 0.0;
    const int reach = halo > 0.0 ? 9 : platform::TruncToInt(std::ceil(3.0 * sigma));
    const int ix = platform::FloorToInt(cx), iy = platform::FloorToInt(cy);
    for (int y = iy - reach; y <= iy + reach; ++y) {
      for (int x = ix - reach; x <= ix + reach; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double r2 = dx * dx + dy * dy;
        const double v = peak * std::exp(-r2 / (2.0 * sigma * sigma)) + halo * std::exp(-r2 / 18.0);
        if (v > 1e-4) light.AddWrapped(x, y, v);
      }
    }
  }
  FloatImage image(kSize, kSize, 1);
  image.FillGrey([&](int x, int y) { return std::sqrt(std::min(1.0, static_cast<double>(*light.Pixel(x, y)))); });
  return image;
}

}  // namespace

std::vector<TextureJob> SkyJobs() {
  return {
      {"milkyway/star.png", MakeStar},
      {"milkyway/stars.png", MakeStarField},
      {"milkyway/milkyway.jpg", MakeMilkyWay},
  };
}
