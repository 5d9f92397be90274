// The milky-way band, a JPEG of two halves of the sky stacked: the band
// mesh reads angles 0..180 degrees from the upper half and 180..360 from
// the lower half, each from u = 1 (the first angle) to u = 0, with the
// band's top at the half's first row, its middle a quarter down and its
// bottom at the half's last row. Here every pixel is turned back into its
// angle around the viewer and its height y (-1 bottom .. 1 top) and the
// sky is computed there, so the halves join without a seam.
//
// The band is drawn additively, its texture doubled (texture blend 5) and
// modulated by a warm vertex colour (1, 0.75, 0.5) at half alpha along its
// middle that fades linearly to nothing at the top and bottom: what shows
// is min(1, 2 t k s) s / 2 for texture value t, colour k and fade
// s = 1 - |y|. The sky is therefore designed as the light that should show
// and divided by k s^2 on the way into the texture, which keeps it neutral
// instead of orange and keeps its brightness where the plane leaves the
// band's middle.
//
// The galactic plane is a narrow disc of unresolved starlight, tilted
// against the band so that it crosses the programs' first view diagonally
// behind the planet, thickening into a warm core beside it; clumpy star
// clouds, dark dust lanes along the plane that split the core into a rift
// and redden their edges, dark wisps beside it, a few faint emission
// nebulae and resolved stars.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numeric.h"
#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_math.h"
#include "asset_random.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
// The programs first look from (-2, -1, -1.5) at the planet: toward the
// angle atan2(1.5, 2) around the viewer, 22 degrees up, so that the band's
// middle lies low in the view. Angles grow to the left there.
constexpr double kViewAngle = 36.87;
// The core sits to the right of the first planet, where the plane has
// risen to about a fifth of the band's half height.
constexpr double kCoreAngle = 6.0;
// The plane's height over the band: a lift, a tilt (a sine once around)
// and a gentle meander.
constexpr double kLift = 0.06;
constexpr double kTilt = 0.24;
// The most light that the band shows (of 1) along the disc.
constexpr double kPeak = 0.5;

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

// A point for the noise, taken across the plane (dy = height above it): a
// circle of radius 3 (one unit is about 19 degrees) along the plane and
// six units per unit of y across it, so that features stretch along the
// plane.
Vec3 NoisePoint(double angle, double dy) {
  const double a = angle * kPi / 180.0;
  return {3.0 * std::cos(a), 3.0 * std::sin(a), 6.0 * dy};
}

struct Nebula {
  double angle;
  double dy;
  double radius;  // in units of y
  double strength;
};

class MilkyWay {
 public:
  MilkyWay() : noise_(0x6A1A), dust_(0xD057), detail_(0x57A2) {
    centre_.resize(kCentreSteps);
    for (int i = 0; i < kCentreSteps; ++i) {
      const double degrees = (i + 0.5) / 10.0;
      const double a = degrees * kPi / 180.0;
      const double meander = 0.025 * noise_.Fbm({1.1 * std::cos(a), 1.1 * std::sin(a), 7.7}, 3);
      centre_[static_cast<size_t>(i)] = kLift - kTilt * std::sin((degrees - kViewAngle) * kPi / 180.0) + meander;
    }
    AssetRandom random(0x4E1B);
    for (int i = 0; i < 30; ++i) {
      Nebula n;
      n.angle = random.Uniform(0.0, 360.0);
      // Most nebulae lie toward the core.
      if (random.Uniform() < 0.5) n.angle = std::fmod(kCoreAngle + random.Uniform(-60.0, 60.0) + 360.0, 360.0);
      n.dy = random.Uniform(-0.035, 0.035);
      n.radius = random.Uniform(0.005, 0.016);
      n.strength = random.Uniform(0.1, 0.35);
      nebulae_.push_back(n);
    }
  }

  // Height of the galactic plane at an angle, tabulated per tenth of a
  // degree.
  double Centre(double angle) const {
    const int i = std::clamp(platform::TruncToInt(angle * 10.0), 0, kCentreSteps - 1);
    return centre_[static_cast<size_t>(i)];
  }

  // The slow parts, which MakeMilkyWay computes on a coarse grid: the warp
  // of the star clouds and dust, and the noises that vary the disc's
  // brightness, the lane's height and width and where it breaks up.
  Vec3 Warp(double angle, double y) const {
    const Vec3 p = NoisePoint(angle, y - Centre(angle));
    return Vec3{noise_.Fbm(p + Vec3{5.2, 1.3, 2.8}, 4), noise_.Fbm(p + Vec3{1.7, 9.2, 4.1}, 4),
                noise_.Fbm(p + Vec3{8.3, 2.8, 6.6}, 4)} *
           0.4;
  }
  Vec3 Shape(double angle, double y) const {
    const Vec3 p = NoisePoint(angle, y - Centre(angle));
    return {noise_.Fbm(p * 0.6, 3), dust_.Fbm(p * 1.5, 3), dust_.Fbm(p * 0.8 + Vec3{9.1, 0, 0}, 3)};
  }
  double Breaks(double angle, double y) const {
    return dust_.Fbm(NoisePoint(angle, y - Centre(angle)) * 1.1 + Vec3{2.2, 7.1, 0}, 3);
  }

  // The light that should show at a point of the sky, 0..kPeak per
  // channel.
  Rgb At(double angle, double y, Vec3 warp, Vec3 shape, double breaks) const {
    const double from_core = AngleDistance(angle, kCoreAngle);
    const double core = std::exp(-std::pow(from_core / 38.0, 2.0));
    const double dy = y - Centre(angle);
    const Vec3 p = NoisePoint(angle, dy);
    // Domain-warped coordinates for the star clouds and the dust.
    const Vec3 q = p + warp;

    // Unresolved starlight: a narrow disc that thickens toward the core,
    // with a faint skirt, and the core's bulge.
    const double width = 0.05 + 0.045 * core;
    const double d = dy / width;
    const double along = 0.7 + 0.4 * std::pow(core, 0.8);
    const double variation = 0.7 + 0.6 * Clamp01(0.5 + shape.x);
    const double disc = along * variation * (std::exp(-d * d) + 0.15 * std::exp(-d * d / 6.0));
    const double bulge = 1.1 * std::exp(-std::pow(from_core / 14.0, 2.0) - std::pow(dy / 0.11, 2.0));
    // Star clouds: bright clumps with darker gaps, grainy rather than
    // smoky.
    const double clouds = 0.25 + 1.6 * std::pow(Clamp01(0.5 + 1.1 * noise_.Fbm(q * 1.6, 6)), 1.8);
    const double grain = 0.8 + 0.4 * Clamp01(0.5 + 1.3 * detail_.Fbm(p * 40.0, 2, 0.6));
    const double light = (disc * clouds + bulge * (0.7 + 0.4 * clouds)) * grain;

    // Dust: a lane along the plane, wider toward the core where a second
    // lane splits it, made of filaments and mottled clouds.
    const double yd = 0.012 * shape.y;
    const double lane = (0.012 + 0.022 * core) * (0.6 + Clamp01(0.5 + shape.z));
    const double envelope = std::exp(-std::pow((dy - yd) / lane, 2.0));
    const double split = core * std::exp(-std::pow((dy - yd - 0.032) / 0.011, 2.0));
    // The lane breaks up in places.
    const double patches = SmoothStep(-0.35, 0.25, breaks);
    double tau = 0.0;
    if (envelope * patches > 1e-4 || split > 1e-4) {
      const double filaments = SmoothStep(0.45, 0.8, dust_.Ridged(q * 1.8, 5));
      const double mottle = SmoothStep(-0.15, 0.45, dust_.Fbm(q * 2.3, 5));
      tau += 2.6 * envelope * patches * (0.2 + 1.0 * filaments + 0.35 * mottle);
      tau += 1.4 * split * (0.3 + filaments);
    }
    // Dark wisps beside the plane.
    const double off_plane = std::exp(-std::pow(dy / 0.13, 2.0)) * (0.4 + 0.6 * core);
    if (off_plane > 1e-3) {
      tau += 1.2 * off_plane * SmoothStep(0.5, 0.8, dust_.Ridged(q * 0.9 + Vec3{3.3, 3.3, 3.3}, 4));
    }
    // Blue light is lost first, so lane edges turn brown.
    const double tr = std::exp(-0.8 * tau), tg = std::exp(-0.95 * tau), tb = std::exp(-1.15 * tau);

    // Neutral in the arms, warm toward the core.
    const double warm = Clamp01(core * std::exp(-std::pow(dy / 0.16, 2.0)) * 1.2);
    const Rgb tint{1.0, Mix(0.96, 0.84, warm), Mix(0.9, 0.62, warm)};

    double nr = 0, ng = 0, nb = 0;
    for (const Nebula& n : nebulae_) {
      const double da = AngleDistance(angle, n.angle) / 38.7;  // degrees to units of y
      const double ny = dy - n.dy;
      if (da > 4.0 * n.radius || std::fabs(ny) > 4.0 * n.radius) continue;
      const double r2 = (da * da + ny * ny) / (n.radius * n.radius);
      const double blob = std::exp(-r2) * Clamp01(0.6 + 0.9 * detail_.Fbm(p * 9.0, 3));
      nr += n.strength * blob;
      ng += n.strength * blob * 0.35;
      nb += n.strength * blob * 0.5;
    }

    // A soft shoulder instead of clipping the bright core, applied to the
    // brightest channel and the others in proportion, so the core stays
    // warm.
    const Rgb v{light * tint.r * tr + nr * std::sqrt(tr), light * tint.g * tg + ng * std::sqrt(tg),
                light * tint.b * tb + nb * std::sqrt(tb)};
    const double brightest = std::max({v.r, v.g, v.b, 1e-9});
    const double scale = kPeak * (1.0 - std::exp(-1.8 * brightest)) / brightest;
    return Rgb{v.r * scale, v.g * scale, v.b * scale};
  }

 private:
  static constexpr int kCentreSteps = 3600;
  TextureNoise noise_;
  TextureNoise dust_;
  TextureNoise detail_;
  std::vector<double> centre_;
  std::vector<Nebula> nebulae_;
};

// Faint resolved stars, denser along the plane; splatted in pixel space.
void AddStars(FloatImage& image, const MilkyWay& sky) {
  AssetRandom random(0x5EED5);
  int placed = 0;
  while (placed < 12000) {
    const double px = random.Uniform(0, kWidth), py = random.Uniform(0, kHeight);
    const double keep = random.Uniform();
    const SkyPoint s = PixelToSky(platform::FloorToInt(px), platform::FloorToInt(py));
    const double plane = std::exp(-std::pow((s.y - sky.Centre(s.angle)) / 0.12, 2.0));
    const double brightness = random.Uniform();
    if (keep > 0.1 + 0.9 * plane) continue;
    ++placed;
    const double peak = 0.03 + 0.3 * std::pow(brightness, 6.0);
    const int ix = platform::FloorToInt(px), iy = platform::FloorToInt(py);
    for (int y = iy - 1; y <= iy + 1; ++y) {
      for (int x = ix - 1; x <= ix + 1; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const double dx = x + 0.5 - px, dy = y + 0.5 - py;
        const double v = peak * std::exp(-(dx * dx + dy * dy) / 0.5);
        float* p = image.Pixel(x, y);
        p[0] += static_cast<float>(v);
        p[1] += static_cast<float>(v * 0.97);
        p[2] += static_cast<float>(v * 0.95);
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
  FloatImage light(kWidth, kHeight, 3);
  light.FillRgb([&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    return sky.At(s.angle, s.y, warp.At(x, y), shape.At(x, y), breaks.At(x, y));
  });
  AddStars(light, sky);

  // From the light that should show to the texture that shows it through
  // the band's vertex colour (see the top of this file); black toward the
  // top and bottom rows of each half.
  FloatImage image(kWidth, kHeight, 3);
  image.FillRgb([&](int x, int y) {
    const SkyPoint s = PixelToSky(x, y);
    const double fade = std::max(1e-3, 1.0 - std::fabs(s.y));
    const float* l = light.Pixel(x, y);
    // The most that each channel can show here; light beyond it is
    // scaled down softly as a whole, so that bright parts keep their hue
    // instead of flattening into the channels that reach their limit first.
    const double limit[3] = {0.5 * fade * std::min(1.0, 2.0 * fade), 0.5 * fade * std::min(1.0, 1.5 * fade),
                             0.5 * fade * fade};
    double over = 0.0;
    for (int c = 0; c < 3; ++c) over = std::max(over, l[c] / limit[c]);
    const double knee = 0.8;
    const double scale = over > knee ? (knee + (1.0 - knee) * (1.0 - std::exp(-(over - knee) / (1.0 - knee)))) / over : 1.0;
    const double gain = scale * SmoothStep(0.95, 0.7, std::fabs(s.y)) / (fade * fade);
    return Rgb{Clamp01(l[0] * gain), Clamp01(l[1] * gain / 0.75), Clamp01(l[2] * gain / 0.5)};
  });
  return image;
}
