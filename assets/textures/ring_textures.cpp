// Ring images in rings/ and the ring shadow in other/.
//
// The ring mesh gives its inner vertices the texture coordinates (0, 0) and
// its outer ones (1, 1), so a ring image is read along its diagonal from the
// inner edge to the outer one: every row holds the same profile, column 0
// at the inner edge. The image is loaded with alpha from grey, so dark
// gaps are also clear gaps.

#include <algorithm>
#include <cmath>
#include <vector>

#include "texture_jobs.h"
#include "texture_noise.h"

namespace {

constexpr int kRingWidth = 1024;
constexpr int kRingHeight = 16;

// A bump of brightness between two radii (0..1 across the ring) with soft
// edges `soft` wide.
double Band(double t, double from, double to, double soft) {
  return SmoothStep(from - soft, from + soft, t) * SmoothStep(to + soft, to - soft, t);
}

// Fine ringlets: 1-D noise along the radius at several scales.
double Ringlets(const TextureNoise& noise, double t, double scale, int octaves) {
  return noise.Fbm({t * scale, 0.37, 0.61}, octaves, 0.6);
}

FloatImage ProfileImage(const std::vector<double>& profile) {
  FloatImage image(kRingWidth, kRingHeight, 1);
  image.FillGrey([&](int x, int) { return profile[static_cast<size_t>(x)]; });
  return image;
}

template <typename F>
FloatImage MakeRing(F profile) {
  std::vector<double> values(kRingWidth);
  for (int x = 0; x < kRingWidth; ++x) values[static_cast<size_t>(x)] = Clamp01(profile((x + 0.5) / kRingWidth));
  return ProfileImage(values);
}

// Broad rings like Saturn's: a faint inner ring, a bright dense ring, a dark
// division, a moderate outer ring with a narrow gap, and a thin ring beyond.
FloatImage MakeRing1() {
  const TextureNoise noise(0x2131);
  return MakeRing([&](double t) {
    const double fine = Ringlets(noise, t, 90.0, 5);
    const double c = Band(t, 0.02, 0.24, 0.02) * (0.28 + 0.1 * fine);
    const double broad = Ringlets(noise, t, 14.0, 3);
    const double b = Band(t, 0.24, 0.56, 0.006) * (0.62 + 0.5 * (t - 0.24) + 0.12 * broad + 0.14 * fine);
    const double a = Band(t, 0.615, 0.93, 0.006) * (0.68 + 0.12 * fine) * SmoothStep(0.865, 0.862, t) +
                     Band(t, 0.615, 0.93, 0.006) * (0.68 + 0.12 * fine) * SmoothStep(0.873, 0.876, t);
    const double f = 0.7 * std::exp(-std::pow((t - 0.965) / 0.004, 2.0));
    return c + b + a + f;
  });
}

// Narrow ringlets, as around an ice giant: thin bright lines on a faint
// dusty sheet, the outermost the widest.
FloatImage MakeRing2() {
  const TextureNoise noise(0x2132);
  constexpr double kLines[][3] = {// radius, width, brightness
                                  {0.10, 0.004, 0.7}, {0.16, 0.003, 0.6},  {0.21, 0.004, 0.75},
                                  {0.33, 0.005, 0.8}, {0.41, 0.003, 0.6},  {0.47, 0.006, 0.85},
                                  {0.55, 0.004, 0.7}, {0.63, 0.004, 0.65}, {0.86, 0.014, 1.0}};
  return MakeRing([&](double t) {
    double v = 0.05 * (1.0 + Ringlets(noise, t, 40.0, 3)) * Band(t, 0.03, 0.95, 0.03);
    for (const auto& line : kLines) v += line[2] * std::exp(-std::pow((t - line[0]) / line[1], 2.0));
    return v;
  });
}

// A diffuse dust ring: one broad soft band with gentle waves.
FloatImage MakeRing3() {
  const TextureNoise noise(0x2133);
  return MakeRing([&](double t) {
    const double hump = std::exp(-std::pow((t - 0.45) / 0.3, 2.0));
    return hump * (0.6 + 0.18 * Ringlets(noise, t, 12.0, 4)) * Band(t, 0.02, 0.98, 0.04);
  });
}

// Many bands of ice, like the grooves of a record: bright and dim bands of
// uneven width with a few clear gaps.
FloatImage MakeRing4() {
  const TextureNoise noise(0x2134);
  return MakeRing([&](double t) {
    const double bands = 0.5 + 0.5 * std::sin(t * 70.0 + 6.0 * noise.Fbm({t * 6.0, 1.5, 2.5}, 3));
    const double fine = Ringlets(noise, t, 160.0, 4);
    double v = (0.35 + 0.45 * bands + 0.12 * fine) * Band(t, 0.03, 0.96, 0.015);
    for (double gap : {0.22, 0.48, 0.71}) v *= SmoothStep(0.004, 0.012, std::fabs(t - gap));
    return v;
  });
}

// The planet's shadow on its rings. The shadow layer reads the ring's
// second texture set, which holds each vertex's x and z (world units, the
// planet's radius being 1), scaled by 1/6 and moved by half the image: x
// = 6 (u - 0.5) and z = 6 (v - 0.5) across one image, with the planet's
// centre in the middle. The sun shines from -z, so the unit sphere shades
// the strip |x| < 1 on the +z side: a dark band from the centre toward the
// bottom edge, a third of the width wide. The sun is not a point, so the
// band's sides are a penumbra that widens with the distance behind the
// planet (a tenth of a radius wide at the planet, over a third at the
// rings' outer edge), and the far end fades out gradually before the
// bottom edge, so the wrapped image has no seam (rings reach no further
// than about 3 radii).
FloatImage MakeRingShadow() {
  FloatImage image(512, 512, 1);
  image.FillGrey([&](int px, int py) {
    const double x = 6.0 * ((px + 0.5) / image.Width() - 0.5);
    const double z = 6.0 * ((py + 0.5) / image.Height() - 0.5);
    const double half_width = 0.03 + 0.08 * std::max(0.0, z);
    const double across = SmoothStep(1.0 - half_width, 1.0 + half_width, std::fabs(x));
    const double behind = SmoothStep(-0.05, 0.05, z) * SmoothStep(2.98, 2.6, z);
    const double shade = behind * (1.0 - across);
    return 1.0 - 0.88 * shade;
  });
  return image;
}

}  // namespace

std::vector<TextureJob> RingJobs() {
  return {
      {"rings/ring1.png", MakeRing1}, {"rings/ring2.png", MakeRing2},           {"rings/ring3.png", MakeRing3},
      {"rings/ring4.png", MakeRing4}, {"other/ringshadow.png", MakeRingShadow},
  };
}
