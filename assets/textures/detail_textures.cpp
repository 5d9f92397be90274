// Detail tiles in detail/. The planet multiplies its colour by the detail
// layer times two (texture blend 5), so mid-grey 128 leaves the colour as
// it is; a tile varies around that grey by a modest amount. The layer is
// scaled over the sphere's texture coordinates, which repeat it around and
// over the planet, so every tile repeats seamlessly in both directions.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/numeric.h"
#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_random.h"
#include "nearest_two.h"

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
  return MakeTile(0.08, [&](double x, double y) {
    double v = 0.5 * noise.TileFbm(x * 8, y * 8, 8, 6, 0.6);
    for (const Crater& c : craters) {
      double dx = std::fabs(x - c.x), dy = std::fabs(y - c.y);
      dx = std::min(dx, 1.0 - dx);
      dy = std::min(dy, 1.0 - dy);
      const double d = std::sqrt(dx * dx + dy * dy) / c.r;
      if (d > 1.6) continue;
      // A shallow, flat-floored bowl and a narrow rim all round it, so the
      // crater reads as a ring rather than a dark blot.
      const double bowl = d < 1.0 ? -0.45 * std::min(1.0, 1.6 * (1.0 - d * d)) : 0.0;
      const double rim = std::exp(-std::pow((d - 1.0) / 0.12, 2.0)) * 0.4;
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

// Sand: fields of dunes whose crests meander, between flatter plains. The
// viewer draws the detail layer without mipmaps, two tiles around the
// planet, so near the limb many texels fall on one pixel: a fine regular
// pattern (ripples, tightly spaced crests) would beat against the pixel
// grid into stripes. The crests are therefore far apart (about 25 texels)
// and strongly bent, the finest noise stays coarser than a few texels, and
// the contrast is low.
FloatImage MakeSand() {
  const TextureNoise noise(0x5A4D);
  constexpr double kTwoPi = 6.28318530717958647692;
  return MakeTile(0.045, [&](double x, double y) {
    const double bend = noise.TileFbm(x * 4, y * 4, 4, 4, 0.5);
    const double crest = std::sin(kTwoPi * (x * 20.0 + y * 6.0 + 2.5 * bend));
    // Dunes rise slowly and drop steeply on the lee side.
    const double dune = crest > 0 ? std::pow(crest, 0.6) : -std::pow(-crest, 1.6);
    const double field = SmoothStep(-0.25, 0.3, noise.TileFbm(x * 2 + 5, y * 2, 2, 3));
    return 0.7 * field * dune + 0.6 * noise.TileFbm(x * 8, y * 8, 8, 3);
  });
}

// Wrapped distance of two coordinates in 0..1 on the tile.
double WrapDelta(double a, double b) {
  double d = std::fabs(a - b);
  return std::min(d, 1.0 - d);
}

struct Crater {
  double x, y, r;
};

// Craters at random places on the tile, radii from `smallest` to
// `largest`, most of them small.
std::vector<Crater> ScatterCraters(uint64_t seed, int count, double smallest, double largest) {
  std::vector<Crater> craters;
  AssetRandom random(seed);
  for (int i = 0; i < count; ++i) {
    const double r = smallest + (largest - smallest) * std::pow(random.Uniform(), 3.0);
    craters.push_back({random.Uniform(), random.Uniform(), r});
  }
  return craters;
}

// Relief of the craters at (x, y): a bowl below the surroundings (its
// floor flattened by `flat` 0..1) and a rim `rim` high that fades outward.
double CraterRelief(const std::vector<Crater>& craters, double x, double y, double flat, double rim) {
  double v = 0.0;
  for (const Crater& c : craters) {
    const double dx = WrapDelta(x, c.x), dy = WrapDelta(y, c.y);
    if (dx > 1.6 * c.r || dy > 1.6 * c.r) continue;
    const double d = std::sqrt(dx * dx + dy * dy) / c.r;
    if (d > 1.6) continue;
    const double bowl = d < 1.0 ? -std::min(1.0 - d * d, 1.0 - flat) : 0.0;
    const double ridge = std::exp(-std::pow((d - 1.0) / 0.2, 2.0)) * rim;
    v += (bowl + ridge) * std::min(1.0, c.r * 25.0);
  }
  return v;
}

// A tiling cell pattern: one jittered point in each of n x n squares;
// Nearest gives the distances to the nearest and second nearest point and
// the nearest point's index.
class Cells {
 public:
  Cells(uint64_t seed, int n) : n_(n) {
    AssetRandom random(seed);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) points_.push_back({(i + random.Uniform(0.1, 0.9)) / n, (j + random.Uniform(0.1, 0.9)) / n});
    }
  }
  using Hit = NearestTwo;
  Hit Nearest(double x, double y) const {
    Hit hit;
    const int ci = std::min(n_ - 1, platform::TruncToInt(x * n_)), cj = std::min(n_ - 1, platform::TruncToInt(y * n_));
    for (int dj = -2; dj <= 2; ++dj) {
      for (int di = -2; di <= 2; ++di) {
        const int i = (ci + di + n_) % n_, j = (cj + dj + n_) % n_;
        const int k = j * n_ + i;
        const double dx = WrapDelta(x, points_[static_cast<size_t>(k)][0]);
        const double dy = WrapDelta(y, points_[static_cast<size_t>(k)][1]);
        hit.Offer(std::sqrt(dx * dx + dy * dy), k);
      }
    }
    return hit;
  }
  // The offset from point k to (x, y), wrapped to the nearest copy.
  void Offset(int k, double x, double y, double* dx, double* dy) const {
    *dx = x - points_[static_cast<size_t>(k)][0];
    *dy = y - points_[static_cast<size_t>(k)][1];
    *dx -= std::floor(*dx + 0.5);
    *dy -= std::floor(*dy + 0.5);
  }

 private:
  int n_;
  std::vector<std::array<double, 2>> points_;
};

// Ganymede's terrain: lanes of bright grooved ground, each lane's grooves
// running its own way, between darker, older patches with craters. The
// grooves are 14 to 22 texels apart so that they hold up when drawn small.
FloatImage MakeGrooves() {
  const TextureNoise noise(0x6A4E);
  const Cells lanes(0x6A41, 5);
  std::vector<std::array<double, 4>> lane;  // direction, spacing, groove strength, shade
  AssetRandom random(0x6A42);
  for (int k = 0; k < 25; ++k) {
    const bool grooved = random.Uniform() < 0.7;
    lane.push_back({random.Uniform(0.0, 3.14159265358979), random.Uniform(14.0, 22.0) / kSize, grooved ? 1.0 : 0.0,
                    grooved ? random.Uniform(0.1, 0.3) : random.Uniform(-0.45, -0.25)});
  }
  const std::vector<Crater> craters = ScatterCraters(0x6A43, 45, 0.01, 0.05);
  constexpr double kTwoPi = 6.28318530717958647692;
  return MakeTile(0.065, [&](double x, double y) {
    // Lane borders wander.
    const double wx = x + 0.06 * noise.TileFbm(x * 4, y * 4 + 3, 4, 3);
    const double wy = y + 0.06 * noise.TileFbm(x * 4 + 3, y * 4, 4, 3);
    const Cells::Hit hit = lanes.Nearest(wx, wy);
    const auto& l = lane[static_cast<size_t>(hit.index)];
    double dx = 0, dy = 0;
    lanes.Offset(hit.index, x, y, &dx, &dy);
    const double along = (dx * std::cos(l[0]) + dy * std::sin(l[0])) / l[1];
    // Narrow furrows whose spacing and depth wander along and across the
    // lane: a plain sine reads as ruled hatching and beats against the
    // pixel grid when drawn small.
    const double wobble = 1.2 * noise.TileFbm(x * 8, y * 8, 8, 3);
    const double wave = 0.5 + 0.5 * std::sin(kTwoPi * (along + wobble));
    const double depth = Clamp01(0.5 + 1.5 * noise.TileFbm(x * 16 + 4, y * 16 + 9, 16, 2));
    const double grooves = -l[2] * 0.4 * depth * std::pow(wave, 4.0);
    // Dark seams where lanes meet.
    const double seam = -0.2 * (1.0 - SmoothStep(0.0, 0.012, hit.second - hit.first));
    const double old = l[2] > 0.5 ? 0.3 : 1.0;
    return l[3] + grooves + seam + old * 0.5 * CraterRelief(craters, x, y, 0.0, 0.5) +
           0.25 * noise.TileFbm(x * 16, y * 16, 16, 3);
  });
}

// Mars: old craters with flat floors and worn rims, branching valleys,
// and dusty, gently rolling ground.
FloatImage MakeEroded() {
  const TextureNoise noise(0x3A45);
  const std::vector<Crater> craters = ScatterCraters(0x3A46, 70, 0.012, 0.09);
  return MakeTile(0.08, [&](double x, double y) {
    const double wx = x + 0.05 * noise.TileFbm(x * 4 + 9, y * 4, 4, 3);
    const double wy = y + 0.05 * noise.TileFbm(x * 4, y * 4 + 9, 4, 3);
    const double valleys = std::pow(noise.TileRidged(wx * 6 + 0.4, wy * 6 + 0.2, 6, 3, 0.45), 5.0);
    const double ground = noise.TileFbm(x * 4, y * 4, 4, 6, 0.55);
    return 0.6 * ground - 0.8 * valleys + 0.8 * CraterRelief(craters, x, y, 0.55, 0.3);
  });
}

// Enceladus: smooth ice crossed by long, curving fractures, each a dark
// groove between brighter lips, over finer cracks and a few soft craters.
// The lines follow the zero lines of warped noise, so none is straight and
// none turns a sharp corner.
FloatImage MakeFractures() {
  const TextureNoise noise(0xE4CE);
  const std::vector<Crater> craters = ScatterCraters(0xE4C1, 25, 0.008, 0.035);
  return MakeTile(0.04, [&](double x, double y) {
    const double wx = x + 0.12 * noise.TileFbm(x * 2 + 3, y * 2, 2, 3);
    const double wy = y + 0.12 * noise.TileFbm(x * 2, y * 2 + 3, 2, 3);
    // Distance-like measure to the zero line of a smooth noise.
    const double line = std::fabs(noise.TileFbm(wx * 3, wy * 3, 3, 2, 0.4));
    const double groove = -std::exp(-std::pow(line / 0.05, 2.0)) + 0.5 * std::exp(-std::pow((line - 0.1) / 0.04, 2.0));
    const double zone = SmoothStep(-0.1, 0.15, noise.TileFbm(x * 2 + 4, y * 2 + 1, 2, 3));
    const double fine = std::pow(noise.TileRidged(wx * 8 + 0.5, wy * 8 + 0.1, 8, 3, 0.4), 6.0);
    const double plains = 0.3 * noise.TileFbm(x * 8, y * 8, 8, 3);
    return 1.0 * zone * groove - 0.4 * (1.0 - zone) * fine + plains + 0.45 * CraterRelief(craters, x, y, 0.3, 0.35);
  });
}

// A body beyond Neptune: plains of nitrogen ice split into cells by dark
// troughs, the cells gently domed and dotted with pits, beside rougher
// bladed ground.
FloatImage MakePitted() {
  const TextureNoise noise(0x7A05);
  const Cells cells(0x7A06, 7);
  const std::vector<Crater> pits = ScatterCraters(0x7A07, 260, 0.006, 0.013);
  return MakeTile(0.07, [&](double x, double y) {
    const double wx = x + 0.02 * noise.TileFbm(x * 8, y * 8 + 5, 8, 2);
    const double wy = y + 0.02 * noise.TileFbm(x * 8 + 5, y * 8, 8, 2);
    const Cells::Hit hit = cells.Nearest(wx, wy);
    // Soft, shallow troughs: the map's own cells carry the big pattern.
    const double trough = 1.0 - SmoothStep(0.0, 0.05, hit.second - hit.first);
    const double dome = 1.0 - std::min(1.0, hit.first * 7.0);
    const double plains = SmoothStep(-0.1, 0.2, noise.TileFbm(x * 2 + 2, y * 2 + 7, 2, 3));
    const double blades = noise.TileRidged(x * 16, y * 16, 16, 2, 0.5);
    const double pitted = CraterRelief(pits, x, y, 0.0, 0.1);
    return plains * (0.5 * dome - 0.35 * trough + 0.6 * pitted) + (1.0 - plains) * (0.6 * blades - 0.2) +
           0.2 * noise.TileFbm(x * 16, y * 16, 16, 2);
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

// Hull plating: a grid of square bays, each one plate or cut into two,
// three or four plates along either axis, all on the same lines (no
// staggered rows, which read as brickwork), with thin dark seams, plates of
// slightly different shade, and vents and raised blocks on some of them.
FloatImage MakePanels() {
  const TextureNoise noise(0x9A4E);
  constexpr int kBays = 8;
  return MakeTile(0.09, [&](double x, double y) {
    const int bx = std::min(kBays - 1, platform::TruncToInt(x * kBays));
    const int by = std::min(kBays - 1, platform::TruncToInt(y * kBays));
    double fx = x * kBays - bx, fy = y * kBays - by;
    AssetRandom bay(static_cast<uint64_t>(bx * 131 + by * 7919 + 17));
    // How the bay is cut: 0 whole, 1 across, 2 along, 3 into four, 4 into
    // three strips across, 5 into three along.
    const int cut = platform::TruncToInt(bay.Uniform() * 6.0);
    int part = 0;
    const auto split = [&part](double& f, int n) {
      const int k = std::min(n - 1, platform::TruncToInt(f * n));
      f = f * n - k;
      part = part * n + k;
    };
    if (cut == 1 || cut == 3) split(fy, 2);
    if (cut == 2 || cut == 3) split(fx, 2);
    if (cut == 4) split(fy, 3);
    if (cut == 5) split(fx, 3);
    AssetRandom plate(bay.Next() + static_cast<uint64_t>(part) * 0x9E3779B1ull);
    const double shade = plate.Uniform(-0.6, 0.6);
    // Seams: thin within a bay, wider between bays.
    const double bay_fx = x * kBays - bx, bay_fy = y * kBays - by;
    const double bay_seam = std::min(SmoothStep(0.0, 0.035, bay_fx) * SmoothStep(1.0, 0.965, bay_fx),
                                     SmoothStep(0.0, 0.035, bay_fy) * SmoothStep(1.0, 0.965, bay_fy));
    const double seam = std::min(SmoothStep(0.0, 0.05, fx) * SmoothStep(1.0, 0.95, fx),
                                 SmoothStep(0.0, 0.05, fy) * SmoothStep(1.0, 0.95, fy));
    double relief = 0.0;
    const double kind = plate.Uniform();
    if (kind < 0.25) {
      // A raised block.
      const double x0 = plate.Uniform(0.15, 0.45), y0 = plate.Uniform(0.15, 0.45);
      const double x1 = x0 + plate.Uniform(0.2, 0.4), y1 = y0 + plate.Uniform(0.2, 0.4);
      relief = 1.0 * SmoothStep(x0, x0 + 0.03, fx) * SmoothStep(x1, x1 - 0.03, fx) * SmoothStep(y0, y0 + 0.03, fy) *
               SmoothStep(y1, y1 - 0.03, fy);
    } else if (kind < 0.4) {
      // A vent: a row of dark slits.
      const double inside = SmoothStep(0.2, 0.24, fx) * SmoothStep(0.8, 0.76, fx) * SmoothStep(0.25, 0.29, fy) *
                            SmoothStep(0.75, 0.71, fy);
      relief = -0.9 * inside * SmoothStep(0.35, 0.6, 0.5 + 0.5 * std::cos(fy * 2.0 * 3.14159265358979 * 6.0));
    }
    return shade + relief - 1.6 * (1.0 - seam) - 1.2 * (1.0 - bay_seam) + 0.12 * noise.TileFbm(x * 32, y * 32, 32, 2);
  });
}

// Thick haze seen from above: soft, broad billows drawn a little along the
// latitude, with no sharp edge anywhere.
FloatImage MakeVeilTile() {
  const TextureNoise noise(0x5E11);
  return MakeTile(0.05, [&](double x, double y) {
    const double warp = 0.15 * noise.TileFbm(x * 2, y * 2, 2, 3);
    return noise.TileFbm((x + warp) * 3, (y + warp) * 6, 3, 4, 0.5) + 0.3 * noise.TileFbm(x * 8, y * 16, 8, 3);
  });
}

}  // namespace

std::vector<TextureJob> DetailJobs() {
  return {
      {"detail/terra.png", MakeTerra},   {"detail/craters.png", MakeCraters}, {"detail/ice.png", MakeIce},
      {"detail/sand.png", MakeSand},     {"detail/lava.png", MakeLava},       {"detail/streaks.png", MakeStreaks},
      {"detail/panels.png", MakePanels},     {"detail/veil.png", MakeVeilTile},
      {"detail/grooves.png", MakeGrooves}, {"detail/eroded.png", MakeEroded},   {"detail/fractures.png", MakeFractures},
      {"detail/pitted.png", MakePitted},
  };
}
