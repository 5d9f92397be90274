#pragma once
// The textures of the build, family by family. Each job names its file
// below the textures folder ("clouds/clouds1.png"); a name ending in
// ".jpg" is written as JPEG, every other one as PNG.

#include <functional>
#include <string>
#include <vector>

#include "float_image.h"

struct TextureJob {
  std::string file;
  std::function<FloatImage()> make;
};

// masks/: day and night shading of the planet, fixed toward the sun.
std::vector<TextureJob> MaskJobs();
// detail/: grey tiles around mid-grey for the planet's detail layer.
std::vector<TextureJob> DetailJobs();
// clouds/: cloud layers, grey = cover.
std::vector<TextureJob> CloudJobs();
// rings/: ring profiles from the inner to the outer edge, and
// other/ringshadow.png.
std::vector<TextureJob> RingJobs();
// other/: glow, atmosphere and sun.
std::vector<TextureJob> GlowJobs();
// milkyway/: star, star field and the milky-way band.
std::vector<TextureJob> SkyJobs();
