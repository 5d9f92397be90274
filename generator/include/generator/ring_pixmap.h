#pragma once
// The planet's ring image.

#include <cstdint>

#include "generator/planet.h"
#include "platform/pixmap.h"

// A new width x 32 RGBA pixmap of ring bands from the planet's Seed: per
// column three fractal noise sums at i * detail, faded in over the first
// width * fade columns and out toward the last; all 32 rows alike. Draws no
// random numbers. Null when width is not positive.
platform::PixmapPtr CreateRingPixmap(const TPlanet& planet, int32_t width, float detail, float fade);
