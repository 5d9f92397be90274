/*
 * Builds a width x 32 RGBA ring strip whose columns follow the planet's seed. Each column samples
 * fractal noise at three scales: one for the alpha bands, one for the tone, one for the grain. The
 * alpha is faded at both ends over fade x width columns. The same grey pixel is then written down
 * all 32 rows. Returns null when the pixmap cannot be created.
 */
#include "generator/ring_pixmap.h"

#include "generator/argb.h"
#include "generator/blend.h"
#include "generator/noise.h"
#include "generator/scalar.h"
#include "platform/numeric.h"

platform::PixmapPtr CreateRingPixmap(const TPlanet& planet, int32_t width, float detail, float fade) {
  platform::PixmapPtr pixmap = platform::Pixmap::Create(width, 32, platform::kFormatRGBA8888);
  if (!pixmap) return nullptr;
  const int32_t seed = planet.Seed;
  const float fw = static_cast<float>(width);
  const float fade_width = fw * fade;
  for (int32_t i = 0; i < width; ++i) {
    const float fi = static_cast<float>(i);
    const float at = fi * detail;
    // Broad bands, finer bands, and a fine grain.
    int32_t a = platform::TruncToInt(Remap(FractalNoise(at, 0, 0, 128, seed, 0, 3), -0.7f, 0.7f, 64, 192));
    int32_t b = platform::TruncToInt(Remap(FractalNoise(at, 0, 0, 32, seed, 0, 5), -0.7f, 0.7f, 96, 255));
    int32_t c = platform::TruncToInt(Remap(FractalNoise(at, 0, 0, 1, seed, 0, 7), -0.7f, 0.7f, 0, 64));
    // Fade in from the inner edge and out toward the outer edge (unclamped
    // ramps, clamped product).
    const int32_t m1 = platform::TruncToInt(Remap(fi, 0, fade_width, 0, 255));
    // m1 rises from 0 at column 0 to 255 at fade_width, and m2 falls from 255 at fade_width to 0
    // at width. Outside those spans each value passes 255, and only their product is clamped.
    const int32_t m2 = platform::TruncToInt(Remap(fi, fw, fade_width, 0, 255));
    const int32_t m = ClampInt(BlendMultiply(m1, m2), 0, 255);
    a = ClampInt(a, 0, 255);
    b = ClampInt(b, 0, 255);
    c = ClampInt(c, 0, 255);
    // The faded alpha also serves as the base of the tone blend.
    const int32_t alpha = BlendMultiply(m, a);
    const int32_t grey = BlendLighten(BlendSoftLight(alpha, b), c);
    const auto argb = static_cast<uint32_t>(MakeARGB(alpha, grey, grey, grey));
    // Every row gets the same value, so the ring varies only along its width.
    for (int32_t y = 0; y < 32; ++y) pixmap->WritePixel(i, y, argb);
  }
  return pixmap;
}
