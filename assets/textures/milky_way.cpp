// The milky-way band, a JPEG of two halves of the sky stacked: the band
// mesh reads angles 0..180 degrees from the upper half and 180..360 from
// the lower half, each from u = 1 (the first angle) to u = 0, with the
// band's top at the half's first row, its middle a quarter down and its
// bottom at the half's last row. Here every pixel is turned back into its
// angle around the viewer and its height y (-1 bottom .. 1 top) and the
// sky is computed there, so the halves join without a seam.
//
// The band is drawn additively, modulated twice by a warm vertex colour
// that fades to nothing at the top and bottom; the picture is therefore
// kept a little blue. Its parts: a thin disc of unresolved starlight that
// widens toward a bright core, clumpy star clouds, dark dust lanes along
// the plane that split the core into a rift and redden their edges, dark
// filaments above and below, pink emission nebulae and faint stars.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numeric.h"
#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
constexpr double kCoreAngle = 50.0;  // behind the first planet as the programs first look at it

struct SkyPoint {
  double angle;  // degrees 0..360 around the viewer
  double y;      // -1 bottom .. 1 top of the band
};

SkyPoint PixelToSky(int px, int py) {
  const double u = (px + 0.5) / kWidth;
  const double v = (py + 0.5) / kHeight;
  if (v < 0.5) return {180.0 * (1.0 - u), 1.0 - 4.0 * v};
  return {180.0 + 180.0 * (1.0 - u), 1.0 - 4.0 * (v - 0.5)};
}

// Angular distance in degrees of two angles in 0..360.
double AngleDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

// A point for the noise: a circle of radius 3 (one unit is about 19
// degrees), with the height squeezed so that features stretch along the
// band.
Vec3 NoisePoint(double angle, double y) {
  const double a = angle * kPi / 180.0;
  return {3.0 * std::cos(a), 3.0 * std::sin(a), 3.0 * y};
}

struct Nebula {
  double angle;
  double y;
  double radius;  // in units of y
  double strength;
};

class MilkyWay {
 public:
  MilkyWay() : noise_(0x6A1A), dust_(0xD057), detail_(0x57A2) {
    centre_.resize(kCentreSteps);
    for (int i = 0; i < kCentreSteps; ++i) {
      const double a = (i + 0.5) / 10.0 * kPi / 180.0;
      centre_[static_cast<size_t>(i)] = 0.03 * noise_.Fbm({1.1 * std::cos(a), 1.1 * std::sin(a), 7.7}, 3);
    }
    AssetRandom random(0x4E1B);
    for (int i = 0; i < 70; ++i) {
      Nebula n;
      n.angle = random.Uniform(0.0, 360.0);
      // Most nebulae lie toward the core.
      if (random.Uniform() < 0.5) n.angle = std::fmod(kCoreAngle + random.Uniform(-60.0, 60.0) + 360.0, 360.0);
      n.y = Centre(n.angle) + random.Uniform(-0.05, 0.05);
      n.radius = random.Uniform(0.006, 0.022);
      n.strength = random.Uniform(0.15, 0.55);
      nebulae_.push_back(n);
    }
  }

  // Height of the galactic plane at an angle: a gentle meander, tabulated
  // per tenth of a degree.
  double Centre(double angle) const {
    const int i = std::clamp(platform::TruncToInt(angle * 10.0), 0, kCentreSteps - 1);
    return centre_[static_cast<size_t>(i)];
  }

  // The slow parts, which MakeMilkyWay computes on a coarse grid: the warp
  // of the star clouds and dust, and the noises that vary the disc's
  // brightness, the lane's height and width and where it breaks up.
  Vec3 Warp(double angle, double y) const {
    const Vec3 p = NoisePoint(angle, y);
    return Vec3{noise_.Fbm(p + Vec3{5.2, 1.3, 2.8}, 4), noise_.Fbm(p + Vec3{1.7, 9.2, 4.1}, 4),
                noise_.Fbm(p + Vec3{8.3, 2.8, 6.6}, 4)} *
           0.45;
  }
  Vec3 Shape(double angle, double y) const {
    const Vec3 p = NoisePoint(angle, y);
    return {noise_.Fbm(p * 0.6, 3), dust_.Fbm(p * 1.5, 3), dust_.Fbm(p * 0.8 + Vec3{9.1, 0, 0}, 3)};
  }
  double Breaks(double angle, double y) const { return dust_.Fbm(NoisePoint(angle, y) * 1.1 + Vec3{2.2, 7.1, 0}, 3); }

  Rgb At(double angle, double y, Vec3 warp, Vec3 shape, double breaks) const {
    const double core = std::exp(-std::pow(AngleDistance(angle, kCoreAngle) / 40.0, 2.0));
    const double yc = Centre(angle);
    const Vec3 p = NoisePoint(angle, y);
    // Domain-warped coordinates for the star clouds and the dust.
    const Vec3 q = p + warp;

    // Unresolved starlight: a disc that thickens toward the core, and a
    // broad faint glow.
    const double width = 0.15 + 0.12 * core;
    const double d = (y - yc) / width;
    const double along = 0.45 + 0.55 * std::pow(core, 0.8);
    const double variation = 0.7 + 0.6 * Clamp01(0.5 + shape.x);
    const double disc = along * variation * (std::exp(-d * d) + 0.35 * std::exp(-d * d / 6.0));
    const double bulge =
        0.75 * std::exp(-std::pow(AngleDistance(angle, kCoreAngle) / 16.0, 2.0) - std::pow((y - yc) / 0.2, 2.0));
    const double clouds = 0.3 + 1.3 * std::pow(Clamp01(0.5 + 0.8 * noise_.Fbm(q * 1.3, 6)), 1.5);
    // Star clouds are grainy, not smoky.
    const double grain = 0.8 + 0.4 * Clamp01(0.5 + 1.2 * detail_.Fbm(p * 40.0, 2, 0.6));
    const double light = (disc * clouds + bulge * (0.75 + 0.35 * clouds)) * grain;

    // Dust: a lane along the plane, wider toward the core where a second
    // lane splits it, made of filaments and mottled clouds.
    const double yd = yc + 0.03 * shape.y;
    const double lane = (0.022 + 0.04 * core) * (0.5 + Clamp01(0.5 + shape.z));
    const double envelope = std::exp(-std::pow((y - yd) / lane, 2.0));
    const double split = core * std::exp(-std::pow((y - yd - 0.06) / 0.02, 2.0));
    // The lane breaks up in places.
    const double patches = SmoothStep(-0.35, 0.25, breaks);
    double tau = 0.0;
    if (envelope * patches > 1e-4 || split > 1e-4) {
      const double filaments = SmoothStep(0.45, 0.8, dust_.Ridged(q * 1.8, 5));
      const double mottle = SmoothStep(-0.15, 0.45, dust_.Fbm(q * 2.3, 5));
      tau += 2.4 * envelope * patches * (0.15 + 1.0 * filaments + 0.35 * mottle);
      tau += 1.3 * split * (0.3 + filaments);
    }
    // Dark clouds and wisps off the plane.
    const double off_plane = std::exp(-std::pow((y - yc) / 0.22, 2.0)) * (0.4 + 0.6 * core);
    if (off_plane > 1e-3) {
      tau += 1.4 * off_plane * SmoothStep(0.45, 0.8, dust_.Ridged(q * 0.9 + Vec3{3.3, 3.3, 3.3}, 4));
    }
    // Blue light is lost first, so lane edges turn brown.
    const double tr = std::exp(-0.75 * tau), tg = std::exp(-0.92 * tau), tb = std::exp(-1.15 * tau);

    // Warm toward the core, blue-white in the arms.
    const double warm = Clamp01(core * std::exp(-std::pow((y - yc) / 0.25, 2.0)) * 1.2);
    const Rgb tint{Mix(0.72, 1.0, warm), Mix(0.84, 0.88, warm), Mix(1.0, 0.74, warm)};

    double nr = 0, ng = 0, nb = 0;
    for (const Nebula& n : nebulae_) {
      const double da = AngleDistance(angle, n.angle) / 38.7;  // degrees to units of y
      const double dy = y - n.y;
      if (da > 4.0 * n.radius || std::fabs(dy) > 4.0 * n.radius) continue;
      const double r2 = (da * da + dy * dy) / (n.radius * n.radius);
      const double shape = std::exp(-r2) * Clamp01(0.6 + 0.9 * detail_.Fbm(p * 9.0, 3));
      nr += n.strength * shape;
      ng += n.strength * shape * 0.32;
      nb += n.strength * shape * 0.48;
    }

    // A soft shoulder instead of clipping the bright core.
    auto tone = [](double v) { return 1.0 - std::exp(-1.5 * v); };
    const double fade = SmoothStep(0.95, 0.6, std::fabs(y));
    return Rgb{tone(light * tint.r * tr + nr * std::sqrt(tr)) * fade,
               tone(light * tint.g * tg + ng * std::sqrt(tg)) * fade,
               tone(light * tint.b * tb + nb * std::sqrt(tb)) * fade};
  }

 private:
  TextureNoise noise_;
  TextureNoise dust_;
  static constexpr int kCentreSteps = 3600;
  TextureNoise detail_;
  std::vector<double> centre_;
  std::vector<Nebula> nebulae_;
};

// Faint resolved stars, denser along the plane; splatted in pixel space.
void AddStars(FloatImage& image, const MilkyWay& sky) {
  AssetRandom random(0x5EED5);
  int placed = 0;
  while (placed < 14000) {
    const double px = random.Uniform(0, kWidth), py = random.Uniform(0, kHeight);
    const double keep = random.Uniform();
    const SkyPoint s = PixelToSky(platform::FloorToInt(px), platform::FloorToInt(py));
    const double plane = std::exp(-std::pow((s.y - sky.Centre(s.angle)) / 0.2, 2.0));
    const double brightness = random.Uniform();
    if (keep > 0.25 + 0.75 * plane) continue;
    ++placed;
    const double peak = 0.04 + 0.4 * std::pow(brightness, 6.0);
    const int ix = platform::FloorToInt(px), iy = platform::FloorToInt(py);
    for (int y = iy - 1; y <= iy + 1; ++y) {
      for (int x = ix - 1; x <= ix + 1; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const double dx = x + 0.5 - px, dy = y + 0.5 - py;
        const double v = peak * std::exp(-(dx * dx + dy * dy) / 0.5);
        float* p = image.Pixel(x, y);
        p[0] += static_cast<float>(v);
        p[1] += static_cast<float>(v * 0.97);
        p[2] += static_cast<float>(v * 1.05);
      }
    }
  }
}

}  // namespace

FloatImage MakeMilkyWay() {
  const MilkyWay sky;
  // Every fourth pixel for the slow parts. Near the halves' joining row the
  // grid blends the two halves, but there the band has faded to nothing.
  constexpr int kStep = 4;
  const CoarseField<Vec3> warp(kWidth, kHeight, kStep, [&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    return sky.Warp(s.angle, s.y);
  });
  const CoarseField<Vec3> shape(kWidth, kHeight, kStep, [&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    return sky.Shape(s.angle, s.y);
  });
  const CoarseField<double> breaks(kWidth, kHeight, kStep, [&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    return sky.Breaks(s.angle, s.y);
  });
  FloatImage image(kWidth, kHeight, 3);
  image.FillRgb([&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    return sky.At(s.angle, s.y, warp.At(x, y), shape.At(x, y), breaks.At(x, y));
  });
  AddStars(image, sky);
  return image;
}
