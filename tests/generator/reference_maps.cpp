/*
 * Builds a planet's byte maps and pixmaps one cell at a time, one thread. The passes share state
 * through TPlanet and must run in order: CreateNoiseMap fills NoiseMap, CreateHeightMap reads it
 * unless SimpleBlend is 1 and fills HeightMap, and CreateEmbossMap turns HeightMap into EmbossMap.
 * The colour passes then read those together with ClimateMap and CitiesMap. When PolarAlbedo is
 * above 0, CreateColormap writes its climate value back into ClimateMap, which CreateNightmap then
 * reads. Value noise uses the global grids, and the colour passes draw from the global random
 * generator, so the order of calls decides the output.
 */
#include "reference_maps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "generator/argb.h"
#include "generator/blend.h"
#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/scalar.h"
#include "platform/numeric.h"
#include "platform/random.h"

using platform::Bank;
using platform::BankPtr;
using platform::TruncToInt;

namespace reference {
namespace {

int32_t Clamp(int32_t v) { return ClampInt(v, 0, 255); }

// Falls back to a fresh w by h bank when the file is missing or empty, so later lookups still stay
// inside the bank.
BankPtr LoadOrZero(const std::string& path, int32_t w, int32_t h) {
  BankPtr bank = LoadRawBank(path, 0);
  if (!bank || bank->Size() == 0) bank = std::make_shared<Bank>(static_cast<size_t>(w) * h);
  return bank;
}

// Stretches the range mn..mx to 0..255 in place. For example, with mn 50 and mx 150, a cell of 100
// remaps to 127.5 and truncates to 127. Each cell is independent; x_outer only picks the visiting
// order.
void Normalise(const BankPtr& bank, int32_t w, int32_t h, int32_t mn, int32_t mx, bool x_outer) {
  const auto one = [&](int32_t x, int32_t y) {
    const float r = Remap(static_cast<float>(PeekBank2D(bank, x, y, w, 0)), static_cast<float>(mn),
                          static_cast<float>(mx), 0.0f, 255.0f);
    PokeBank2D(bank, TruncToInt(r), x, y, w);  // 0 / 0 truncates to INT32_MIN: byte 0
  };
  if (x_outer) {
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) one(x, y);
  } else {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) one(x, y);
  }
}

}  // namespace

// Seeds the grid with integer noise, then adds cosine-interpolated lattice octaves at halving
// lattice sizes while tracking lo and hi. Finally it remaps the grid into a width by width/2 bank.
BankPtr CreateValueNoiseMap(int32_t width, float detail, float scale, int32_t ox, int32_t oy, int32_t seed,
                            int32_t tileX, int32_t tileY, int32_t smooth) {
  const int32_t h = width / 2;
  BankPtr bank = std::make_shared<Bank>(static_cast<size_t>(width) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < width; ++x) ValueNoiseGrid(x, y) = IntegerNoise(x + ox, y + oy, seed);
  float amp = detail * scale * 16.0f;
  int32_t H = width / 2;
  float lo = 65536.0f, hi = 0.0f;
  amp = amp * scale;  // the first octave's own step; later ones take the step at their end
  for (;;) {
    // The lattice is H/2 rows by H columns, each value scaled by this octave's amplitude.
    for (int32_t j = 0; j < H / 2; ++j)
      for (int32_t k = 0; k < H; ++k) ValueNoiseLattice(k, j) = IntegerNoise(k, j, seed) * amp;
    // With tileY 1, row H/2 is copied into row 0; with tileX 1, column H is copied into column 0.
    if (tileY == 1)
      for (int32_t m = 0; m < H; ++m) ValueNoiseLattice(m, 0) = ValueNoiseLattice(m, H / 2);
    if (tileX == 1)
      for (int32_t m = 0; m < H; ++m) ValueNoiseLattice(0, m) = ValueNoiseLattice(H, m);
    // This is the pixel size of one lattice cell. With width 256 and H 128, cell is 2 and step is
    // 0.5, so each lattice cell paints a 2 by 2 block with weights 0 and 0.5.
    const float cell = static_cast<float>(width) / static_cast<float>(H);
    const float step = 1.0f / cell;
    for (int32_t j = 0; j < H / 2; ++j) {
      for (int32_t k = 0; k < H; ++k) {
        const float c00 = ValueNoiseLattice(k, j), c10 = ValueNoiseLattice(k + 1, j);
        const float c01 = ValueNoiseLattice(k, j + 1), c11 = ValueNoiseLattice(k + 1, j + 1);
        float ty = 0.0f;
        for (int32_t m = 0; m <= TruncToInt(cell - 1.0f); ++m) {
          const float wy = static_cast<float>((1.0 - CosDeg(ty * 180.0f)) / 2.0);
          float tx = 0.0f;
          for (int32_t l = 0; l <= TruncToInt(cell - 1.0f); ++l) {
            // The y weight is always cosine; the x weight is cosine only when smooth is non-zero,
            // otherwise it is linear.
            const float wx = smooth != 0 ? static_cast<float>((1.0 - CosDeg(tx * 180.0f)) / 2.0) : tx;
            float& g = ValueNoiseGrid(TruncToInt(static_cast<float>(k) * cell + static_cast<float>(l)),
                                      TruncToInt(static_cast<float>(j) * cell + static_cast<float>(m)));
            const float v = g + (c00 * (1.0f - wx) + c10 * wx) * (1.0f - wy) + (c01 * (1.0f - wx) + c11 * wx) * wy;
            g = v;
            if (v < lo) lo = v;
            if (v > hi) hi = v;
            tx = tx + step;
          }
          ty = ty + step;
        }
      }
    }
    // For width 256, H runs 128, 64, 32, 16, 8, 4, giving six octaves; the loop stops when H drops
    // to 2.
    H = H / 2;
    amp = amp * scale;
    if (!(H > 2)) break;
  }
  for (int32_t x = 0; x < width; ++x)
    for (int32_t y = 0; y < h; ++y)
      PokeBank2D(bank, TruncToInt(Remap(ValueNoiseGrid(x, y), lo, hi, 0.0f, 255.0f)), x, y, width);
  return bank;
}

// Produces an s by s/2 noise map, either value noise (tiled on X, smooth) or fractal noise sampled
// on a sphere. It then normalises the map and resizes it by k = LOD / s, for example 2048 / 512 =
// 4.
void CreateNoiseMap(TPlanet& p) {
  const int32_t s = p.EffectiveNoiseMapSize();
  const int32_t h = s / 2;
  int32_t mn = 255, mx = 0;
  const int32_t k = p.LOD / s;
  BankPtr map = std::make_shared<Bank>(static_cast<size_t>(s) * h);
  if (p.NoiseType == 1) {
    map = reference::CreateValueNoiseMap(s, static_cast<float>(p.NoiseMapDetail), p.NoiseMapScale, 0, 0, p.Seed, 1,
                                         0, 1);
  } else {
    const float S = p.NoiseMapScale;
    const float D = static_cast<float>(p.NoiseMapDetail);
    for (int32_t x = 0; x < s; ++x) {
      for (int32_t y = 0; y < h; ++y) {
        // Samples are taken at cell centres; with s 512, x 0 gives a longitude of 0.703125
        // degrees.
        const float lon = (static_cast<float>(x) + 0.5f) * 360.0f / static_cast<float>(s);
        const float colat = (static_cast<float>(y) + 0.5f) * 180.0f / static_cast<float>(h);
        // Maps the cell onto a sphere of radius S and shifts each axis by S, so the coordinates
        // lie in 0..2S.
        const float r = static_cast<float>(SinDeg(colat) * S);
        const float px = static_cast<float>(CosDeg(lon) * r + S);
        const float py = static_cast<float>(CosDeg(colat) * S + S);
        const float pz = static_cast<float>(SinDeg(lon) * r + S);
        const float n = FractalNoise(px * D, py * D, pz * D, D, p.Seed, 0, p.NoiseMapOctaves);
        // Noise in -1..1 becomes 0..255 and is clamped; mn and mx keep the range for Normalise.
        const int32_t v = Clamp(TruncToInt(Remap(n, -1.0f, 1.0f, 0.0f, 255.0f)));
        if (v < mn) mn = v;
        if (v > mx) mx = v;
        PokeBank2D(map, v, x, y, s);
      }
    }
    // Averages the first and last column of each row so that the left and right edges hold the
    // same byte.
    for (int32_t y = 0; y < h; ++y) {
      const int32_t m = BlendAverage(PeekBank2D(map, 0, y, s, 0), PeekBank2D(map, s - 1, y, s, 0));
      PokeBank2D(map, m, 0, y, s);
      PokeBank2D(map, m, s - 1, y, s);
    }
  }
  Normalise(map, s, h, mn, mx, true);
  p.NoiseMap = ResizeBank(map, s, s / 2, static_cast<float>(k));
}

void CreateHeightMap(TPlanet& p) {
  const int32_t W = p.LOD, H = p.LOD / 2;
  int32_t mn = 255, mx = 0;
  BankPtr map = std::make_shared<Bank>(static_cast<size_t>(W) * H);
  const std::string folder = "maps/" + std::to_string(p.LOD) + "/";
  // Base maps are read from maps/<LOD>/<style><name>.raw; a missing file acts as a blank bank.
  const BankPtr b1 = LoadOrZero(folder + p.BaseMapStyle1 + p.BaseMap1 + ".raw", W, H);
  const BankPtr b2 = LoadOrZero(folder + p.BaseMapStyle2 + p.BaseMap2 + ".raw", W, H);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const int32_t e = 255 - PeekBank2D(b1, x, y, W, 0);
      int32_t v;
      // SimpleBlend 1 blends only the two base maps and ignores NoiseMap.
      if (p.SimpleBlend == 1) {
        v = BlendSoftLight(PeekBank2D(b2, x, y, W, 0), e);
      } else {
        v = BlendSoftLight(BlendHardLight(255 - PeekBank2D(p.NoiseMap, x, y, W, 0), e), PeekBank2D(b2, x, y, W, 0));
      }
      v = Clamp(v);
      if (v < mn) mn = v;
      if (v > mx) mx = v;
      PokeBank2D(map, v, x, y, W);
    }
  }
  Normalise(map, W, H, mn, mx, true);
  p.HeightMap = map;
}

void CreateEmbossMap(TPlanet& p) {
  const int32_t W = p.LOD, H = p.LOD / 2;
  BankPtr map = std::make_shared<Bank>(static_cast<size_t>(W) * H);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      // The neighbour wraps to index 0 past the last column or row.
      const int32_t x1 = x + 1 > W - 1 ? 0 : x + 1;
      const int32_t y1 = y + 1 > H - 1 ? 0 : y + 1;
      const int32_t d =
          std::abs(PeekBank2D(p.HeightMap, x1, y1, W, 0) - PeekBank2D(p.HeightMap, x, y, W, 0) + p.Brightness);
      // Remaps Detail1..255-Detail1 onto Detail2..255-Detail2. For example, with Detail1 64 and
      // Detail2 0, d 64 gives 0 and d 191 gives 255; anything beyond is clamped.
      int32_t v = Clamp(TruncToInt(Remap(static_cast<float>(d), static_cast<float>(p.Detail1),
                                         static_cast<float>(255 - p.Detail1), static_cast<float>(p.Detail2),
                                         static_cast<float>(255 - p.Detail2))));
      // The last row, whose y1 neighbour wrapped to row 0, is set flat to 128.
      if (y == H - 1) v = 128;
      PokeBank2D(map, v, x, y, W);
    }
  }
  p.EmbossMap = map;
}

void CreateColormap(TPlanet& p) {
  const int32_t W = p.LOD, H = p.LOD / 2;
  auto pix = platform::Pixmap::Create(W, H, platform::kFormatRGB888);
  // city and t keep their values from the previous cell. They stay 0 when Population or
  // PolarAlbedo is 0.
  int32_t city = 0, t = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const int32_t hgt = PeekBank2D(p.HeightMap, x, y, W, 0);
      const int32_t e = PeekBank2D(p.EmbossMap, x, y, W, 0);
      if (p.Population > 0) city = PeekBank2D(p.CitiesMap, x, y, W, 0);
      if (p.PolarAlbedo > 0) {
        const int32_t c = PeekBank2D(p.ClimateMap, x, y, W, 0);
        const int32_t n = PeekBank2D(p.NoiseMap, x, y, W, 0);
        const float P = p.Polarcaps;
        // lat runs 0..3 down the rows. The upper half fades from 255 at lat P to 0 at 1.5 + P, and
        // the lower half rises from 0 at 1.5 - P to 255 at 3 - P.
        const float lat = Remap(static_cast<float>(y), 0, static_cast<float>(H - 1), 0, 3);
        int32_t band;
        if (lat < 1.5f) {
          band = TruncToInt(Remap(lat, P, 1.5f + P, 255, 0));
        } else {
          band = TruncToInt(Remap(lat, 1.5f - P, 3.0f - P, 0, 255));
        }
        t = BlendLinearLight(band, c);
        t = BlendHardLight(t, hgt);
        t = BlendColorBurn(t, n);
        t = BlendMultiply(t, BlendLinearLight(p.PolarAlbedo, c));
        t = Clamp(t);
      }
      // Each ramp is indexed by height and modulated by the emboss value.
      int32_t r = BlendHardLight(p.PlanetR[hgt], e);
      int32_t g = BlendHardLight(p.PlanetG[hgt], e);
      int32_t b = BlendHardLight(p.PlanetB[hgt], e);
      if (p.PolarAlbedo > 0) {
        r = BlendScreen(p.ClimateR[t], r);
        g = BlendScreen(p.ClimateG[t], g);
        b = BlendScreen(p.ClimateB[t], b);
      }
      // Rnd is drawn only when Population is above 0 and the height is in range, so those cells
      // alone advance the global sequence.
      if (p.Population > 0 && p.PopulationMinRange <= hgt && hgt <= p.PopulationMaxRange) {
        if (platform::Rnd(0, 1) > 1 - p.Population) {
          r = BlendLinearDodge(r, city);
          g = BlendLinearDodge(g, city);
          b = BlendLinearDodge(b, city);
        }
      }
      pix->WritePixel(x, y, static_cast<uint32_t>(MakeARGB(255, Clamp(r), Clamp(g), Clamp(b))));
      // Replaces the climate byte with the blended t, which CreateNightmap reads next.
      if (p.PolarAlbedo > 0) PokeBank2D(p.ClimateMap, t, x, y, W);
    }
  }
  p.ColorMap = pix;
}

void CreateNightmap(TPlanet& p) {
  const int32_t W = p.LOD, H = p.LOD / 2;
  auto pix = platform::Pixmap::Create(W, H, platform::kFormatRGB888);
  int32_t nr = 0, ng = 0, nb = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const int32_t hgt = PeekBank2D(p.HeightMap, x, y, W, 0);
      const int32_t c = PeekBank2D(p.ClimateMap, x, y, W, 0);
      int32_t idx = 0;
      // nr, ng and nb start each cell from the previous cell's result, so the screen blend chains
      // along rows and across row ends.
      const int32_t d = BlendSoftLight(BlendDifference(BlendMultiply(c, hgt), c), c);
      nr = BlendScreen(d, nr);
      ng = BlendScreen(d, ng);
      nb = BlendScreen(d, nb);
      if (p.PopulationMinRange <= hgt && hgt <= p.PopulationMaxRange) {
        // Here Rnd is drawn for every in-range cell whatever Population is, before c < 128 is
        // checked. idx stays 0 otherwise.
        if (platform::Rnd(0, 1) > 1 - p.Population && c < 128) {
          idx = BlendPinLight(PeekBank2D(p.CitiesMap, x, y, W, 0), hgt);
        }
      }
      nr = BlendMultiply(nr, p.NightRGB[0]);
      ng = BlendMultiply(ng, p.NightRGB[1]);
      nb = BlendMultiply(nb, p.NightRGB[2]);
      nr = BlendLighten(nr, p.CitiesR[idx]);
      ng = BlendLighten(ng, p.CitiesG[idx]);
      nb = BlendLighten(nb, p.CitiesB[idx]);
      // Glowing replaces the channels outright, and the replaced values carry into the next cell.
      if (p.Glowing == 1) {
        nr = BlendReflect(p.PlanetR[hgt], p.NightRGB[0]);
        ng = BlendReflect(p.PlanetG[hgt], p.NightRGB[1]);
        nb = BlendReflect(p.PlanetB[hgt], p.NightRGB[2]);
      }
      // Clamped per channel so that out-of-range tints cannot spill.
      pix->WritePixel(x, y, static_cast<uint32_t>(MakeARGB(255, Clamp(nr), Clamp(ng), Clamp(nb))));
    }
  }
  p.NightMap = pix;
}

void CreateNightmapMolten(TPlanet& p) {
  const int32_t W = p.LOD, H = p.LOD / 2;
  auto pix = platform::Pixmap::Create(W, H, platform::kFormatRGB888);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const int32_t hgt = PeekBank2D(p.HeightMap, x, y, W, 0);
      const int32_t e = PeekBank2D(p.EmbossMap, x, y, W, 0);
      int32_t q[3];
      const TRamp* ramps[3] = {&p.PlanetR, &p.PlanetG, &p.PlanetB};
      for (int ch = 0; ch < 3; ++ch) {
        const int32_t v = (*ramps[ch])[hgt];
        // Each channel burns its ramp value against itself, then applies the emboss, then a soft
        // light with the inverted height.
        int32_t a = BlendColorBurn(v, v);
        a = BlendHardLight(a, e);
        a = BlendSoftLight(a, 255 - hgt);
        q[ch] = Clamp(a);
      }
      pix->WritePixel(x, y, static_cast<uint32_t>(MakeARGB(255, q[0], q[1], q[2])));
    }
  }
  p.NightMap = pix;
}

}  // namespace reference
