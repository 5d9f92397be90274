// Glows in other/: the planet's halo, the sphere-mapped inner glow and the
// sun. All are grey (the loaders take alpha from grey where they ask for
// it) and fall to black well inside the square, so no edge shows.

#include <algorithm>
#include <cmath>

#include "texture_jobs.h"
#include "texture_noise.h"

namespace {

// Distance of pixel (x, y) from the centre, in texture units (0.5 at the
// middle of an edge).
double Radius(const FloatImage& image, int x, int y) {
  const double dx = (x + 0.5) / image.Width() - 0.5;
  const double dy = (y + 0.5) / image.Height() - 0.5;
  return std::sqrt(dx * dx + dy * dy);
}

// The halo billboard is a square of half-width 1 that the viewer scales so
// that its edge lies 1.04 times beyond the planet's outline: the outline
// sits at radius 0.5 / 1.04 of the texture, and only the ring outside it
// shows (inside, the billboard stands behind the planet). It is drawn
// additively with texture blend "modulate x2" and alpha from grey, so a
// grey g adds about 2 g^2 of the glow colour: bright at the outline,
// fading to nothing just inside radius 0.5. The hidden inside rises gently toward
// the rim so that the image reads as a soft halo.
FloatImage MakeGlow() {
  constexpr double kOutline = 0.5 / 1.04;
  FloatImage image(512, 512, 1);
  image.FillGrey([&](int x, int y) {
    const double r = Radius(image, x, y);
    const double inside = 0.45 + 0.55 * std::pow(Clamp01(r / kOutline), 3.0);
    const double edge = 0.5 * (1.0 + std::cos(3.14159265358979 * Clamp01((r - 0.478) / 0.019)));
    return inside * edge;
  });
  return image;
}

// Sphere mapping puts a normal at angle t from the view direction at
// radius sin(t) / 2 from the texture's centre: the centre is the middle of
// the disc and the circle of radius 0.5 its limb. An atmosphere seen from
// outside brightens toward the limb, where the line of sight runs longest
// through the air.
FloatImage MakeAtmo() {
  FloatImage image(256, 256, 1);
  image.FillGrey([&](int x, int y) {
    const double s = Radius(image, x, y) / 0.5;
    return (0.04 + 0.96 * std::pow(Clamp01(s), 2.5)) * SmoothStep(0.99, 0.965, s);
  });
  return image;
}

// The sun's billboard spans about 35 degrees of sky, so the disc is small:
// a white core, a corona falling off exponentially and a wide faint halo.
// It is alpha-blended with alpha = grey, so a grey g shows as g^2.
FloatImage MakeSun() {
  FloatImage image(256, 256, 3);
  image.FillRgb([&](int x, int y) {
    const double r = Radius(image, x, y);
    const double core = SmoothStep(0.034, 0.026, r);
    const double corona = 0.75 * std::exp(-(r - 0.03) / 0.035);
    const double halo = 0.22 * std::exp(-r / 0.12);
    const double window = std::pow(Clamp01(1.0 - (r / 0.48) * (r / 0.48)), 2.0);
    const double light = std::min(1.0, core + (corona + halo) * (1.0 - core)) * window;
    const double g = std::sqrt(light);
    // The core is white, the corona warm.
    return Rgb{g, g * Mix(0.88, 1.0, core), g * Mix(0.72, 1.0, core)};
  });
  return image;
}

}  // namespace

std::vector<TextureJob> GlowJobs() {
  return {
      {"other/glow.png", MakeGlow},
      {"other/atmo.png", MakeAtmo},
      {"other/sun.png", MakeSun},
  };
}
