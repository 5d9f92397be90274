// Shading masks. The planet is drawn full bright, so its day and night
// come from this layer alone: layer 0 of the planet, multiplied into the
// colour map (and into the clouds), with its offset turned back against
// the planet's rotation so that it stays fixed toward the sun. The sphere
// puts texture u = 0.5 on the side that faces the sun (-z) when the planet
// is unturned, and u = 0 / 1 on the far side; v runs from the north pole
// (0) to the south pole (1). So texel (u, v) sees the sun at the cosine
//   L = -cos(2 pi u) * sin(pi v)
// and each mask is a brightness curve of L: how far light wraps past the
// terminator, how fast the day side brightens, and a warm twilight tint.

#include <cmath>

#include "texture_jobs.h"
#include "texture_noise.h"
#include "asset_math.h"

namespace {

struct MaskShape {
  double wrap;      // light reaching past the terminator, in units of L
  double gamma;     // < 1 brightens the day side faster
  double floor;     // brightness of the night side (self-luminous bodies)
  double twilight;  // strength of the warm tint along the terminator
};

FloatImage MakeMask(MaskShape shape) {
  FloatImage image(1024, 512, 3);
  image.FillRgb([&](int x, int y) {
    const double u = (x + 0.5) / image.Width();
    const double v = (y + 0.5) / image.Height();
    const double l = -std::cos(2.0 * kPi * u) * std::sin(kPi * v);
    const double lit = std::pow(Clamp01((l + shape.wrap) / (1.0 + shape.wrap)), shape.gamma);
    const double f = shape.floor + (1.0 - shape.floor) * lit;
    // Sunlight through a long path of air loses blue first.
    const double t = shape.twilight * std::exp(-std::pow((l - 0.03) / 0.16, 2.0)) * lit;
    return Rgb{f, f * (1.0 - 0.16 * t), f * (1.0 - 0.34 * t)};
  });
  return image;
}

}  // namespace

std::vector<TextureJob> MaskJobs() {
  return {
      // Airless bodies: a sharp terminator.
      {"masks/mask1.png",
       [] {
         return MakeMask({0.02, 0.85, 0.0, 0.0});
       }},
      // Thin air: a narrow twilight.
      {"masks/mask2.png",
       [] {
         return MakeMask({0.10, 0.75, 0.0, 0.5});
       }},
      // The default: a soft terminator with a warm twilight band.
      {"masks/mask3.png",
       [] {
         return MakeMask({0.20, 0.65, 0.0, 1.0});
       }},
      // Thick atmospheres and giants: light wraps far round the limb.
      {"masks/mask4.png",
       [] {
         return MakeMask({0.45, 0.80, 0.0, 0.6});
       }},
      // Bodies that glow on their own: the night side never goes black.
      {"masks/mask5.png",
       [] {
         return MakeMask({0.30, 0.70, 0.45, 0.0});
       }},
  };
}
