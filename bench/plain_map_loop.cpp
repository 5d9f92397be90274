/*
 * Recomputes a planet's height, emboss, climate, colour and night maps with straight per-pixel
 * loops over plain vectors, as a timing yardstick against TPlanet's own passes. PreparePlainMaps
 * loads the input maps once from maps/<LOD>/, copies the planet's noise map and sizes the output
 * buffers. RunPlainMapLoop fills those buffers in four passes, each reading the one before.
 * ComparePlainMaps names the first map whose bytes differ, and TimePlainMapLoop checks once before
 * timing repeated runs. The colour and night passes draw from platform::RndDouble in pixel order,
 * so a match requires the random state the planet's own passes started from.
 */
#include "plain_map_loop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "generator/blend.h"
#include "generator/byte_map.h"
#include "generator/scalar.h"
#include "platform/numeric.h"
#include "platform/random.h"

namespace {

// A missing file (null bank) leaves all zeros; a short file leaves a zero tail; a longer file is
// cut to size.
std::vector<uint8_t> LoadInput(const std::string& path, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  const platform::BankPtr bank = LoadRawBank(path, 0);
  if (bank) std::memcpy(bytes.data(), bank->Data(), std::min(size, bank->Size()));
  return bytes;
}

int32_t Clamp(int32_t v) { return ClampInt(v, 0, 255); }

bool SameBytes(const std::vector<uint8_t>& plain, const uint8_t* map, size_t size) {
  // A null map counts as different.
  return map && std::memcmp(plain.data(), map, size) == 0;
}

}  // namespace

PlainMaps PreparePlainMaps(const TPlanet& planet) {
  PlainMaps m;
  m.width = planet.LOD;
  // Maps are twice as wide as high: LOD 2048 gives 2048 x 1024, so n is 2,097,152.
  m.height = planet.LOD / 2;
  const size_t n = static_cast<size_t>(m.width) * m.height;
  const std::string folder = "maps/" + std::to_string(planet.LOD) + "/";
  m.noise.assign(n, 0);
  // Without a noise map the noise input stays all zeros.
  if (planet.NoiseMap) std::memcpy(m.noise.data(), planet.NoiseMap->Data(), std::min(n, planet.NoiseMap->Size()));
  // Input paths join the folder, style and map name, for example maps/2048/ followed by the style,
  // name and ".raw".
  m.base1 = LoadInput(folder + planet.BaseMapStyle1 + planet.BaseMap1 + ".raw", n);
  m.base2 = LoadInput(folder + planet.BaseMapStyle2 + planet.BaseMap2 + ".raw", n);
  m.climate_in = LoadInput(folder + planet.ClimateStyle + ".raw", n);
  m.cities = LoadInput(folder + planet.CityStyle + ".raw", n);
  m.heights.assign(n, 0);
  m.emboss.assign(n, 0);
  m.climate.assign(n, 0);
  // Colour and night hold three interleaved bytes per pixel, hence 3 * n.
  m.color.assign(3 * n, 0);
  m.night.assign(3 * n, 0);
  return m;
}

void RunPlainMapLoop(const TPlanet& p, PlainMaps& m) {
  const int32_t W = m.width, H = m.height;

  // Height: the base maps and the noise map blended, then normalised.
  int32_t lo = 255, hi = 0;
  // The first pass also tracks the lowest and highest blended height. The second pass needs both
  // over the whole map before it can normalise, which is why there are two loops.
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const size_t i = static_cast<size_t>(y) * W + x;
      // base1 is inverted before it takes part in the blend.
      const int32_t e = 255 - m.base1[i];
      const int32_t v = Clamp(BlendSoftLight(BlendHardLight(255 - m.noise[i], e), m.base2[i]));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      m.heights[i] = static_cast<uint8_t>(v);
    }
  }
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const size_t i = static_cast<size_t>(y) * W + x;
      m.heights[i] = static_cast<uint8_t>(platform::TruncToInt(Remap(
          static_cast<float>(m.heights[i]), static_cast<float>(lo), static_cast<float>(hi), 0.0f, 255.0f)));
    }
  }

  // Emboss: the rise toward the south-east neighbour.
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      // At the right and bottom edges the neighbour wraps to column or row 0.
      const int32_t x1 = x + 1 > W - 1 ? 0 : x + 1;
      const int32_t y1 = y + 1 > H - 1 ? 0 : y + 1;
      // Brightness is added to the height difference before the absolute value is taken.
      const int32_t d =
          std::abs(m.heights[static_cast<size_t>(y1) * W + x1] - m.heights[static_cast<size_t>(y) * W + x] +
                   p.Brightness);
      int32_t v = Clamp(platform::TruncToInt(Remap(static_cast<float>(d), static_cast<float>(p.Detail1),
                                                   static_cast<float>(255 - p.Detail1),
                                                   static_cast<float>(p.Detail2),
                                                   static_cast<float>(255 - p.Detail2))));
      // The bottom row is forced to 128 whatever its computed value.
      if (y == H - 1) v = 128;
      m.emboss[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(v);
    }
  }

  // Colour: ramp by height, shaded by the emboss, the polar tint by climate
  // and latitude, city lights where a draw says so.
  int32_t city = 0, t = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const size_t i = static_cast<size_t>(y) * W + x;
      const int32_t hgt = m.heights[i], e = m.emboss[i];
      // city is only read when Population > 0, so it is only refreshed then.
      if (p.Population > 0) city = m.cities[i];
      if (p.PolarAlbedo > 0) {
        const int32_t c = m.climate_in[i], n = m.noise[i];
        const float P = p.Polarcaps;
        // lat runs from 0 at the top row to 3 at the bottom row. The two halves remap it with
        // their ranges mirrored around 1.5, each shifted by Polarcaps.
        const float lat = Remap(static_cast<float>(y), 0.0f, static_cast<float>(H - 1), 0.0f, 3.0f);
        const int32_t band = lat < 1.5f ? platform::TruncToInt(Remap(lat, P, 1.5f + P, 255.0f, 0.0f))
                                        : platform::TruncToInt(Remap(lat, 1.5f - P, 3.0f - P, 0.0f, 255.0f));
        t = BlendLinearLight(band, c);
        t = BlendHardLight(t, hgt);
        t = BlendColorBurn(t, n);
        t = BlendMultiply(t, BlendLinearLight(p.PolarAlbedo, c));
        t = Clamp(t);
      }
      int32_t r = BlendHardLight(p.PlanetR[hgt], e);
      int32_t g = BlendHardLight(p.PlanetG[hgt], e);
      int32_t b = BlendHardLight(p.PlanetB[hgt], e);
      if (p.PolarAlbedo > 0) {
        r = BlendScreen(p.ClimateR[t], r);
        g = BlendScreen(p.ClimateG[t], g);
        b = BlendScreen(p.ClimateB[t], b);
      }
      if (p.Population > 0 && p.PopulationMinRange <= hgt && hgt <= p.PopulationMaxRange) {
        // A draw happens only for pixels whose height lies in the population range. The number and
        // order of draws therefore depend on the heights, and they must match the planet's pass
        // for the bytes to agree.
        if (platform::RndDouble() > 1.0f - p.Population) {
          r = BlendLinearDodge(r, city);
          g = BlendLinearDodge(g, city);
          b = BlendLinearDodge(b, city);
        }
      }
      m.color[3 * i] = static_cast<uint8_t>(Clamp(r));
      m.color[3 * i + 1] = static_cast<uint8_t>(Clamp(g));
      m.color[3 * i + 2] = static_cast<uint8_t>(Clamp(b));
      // The climate output is the polar tint t when PolarAlbedo > 0, and otherwise a copy of the
      // input.
      m.climate[i] = static_cast<uint8_t>(p.PolarAlbedo > 0 ? t : m.climate_in[i]);
    }
  }

  // Night: a running colour darkened and tinted, lit by the cities.
  int32_t nr = 0, ng = 0, nb = 0;
  // nr, ng and nb carry over from the previous pixel, including across rows, so each night colour
  // builds on the last one and the pass runs in strict order.
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const size_t i = static_cast<size_t>(y) * W + x;
      const int32_t hgt = m.heights[i], c = m.climate[i];
      // Index 0 of the city ramp is used where no city light is drawn.
      int32_t idx = 0;
      const int32_t d = BlendSoftLight(BlendDifference(BlendMultiply(c, hgt), c), c);
      nr = BlendScreen(d, nr);
      ng = BlendScreen(d, ng);
      nb = BlendScreen(d, nb);
      if (p.PopulationMinRange <= hgt && hgt <= p.PopulationMaxRange) {
        // RndDouble is evaluated before the c < 128 test, so a draw is consumed for every in-range
        // pixel, even where climate suppresses the light.
        if (platform::RndDouble() > 1.0f - p.Population && c < 128) idx = BlendPinLight(m.cities[i], hgt);
      }
      nr = BlendLighten(BlendMultiply(nr, p.NightRGB[0]), p.CitiesR[idx]);
      ng = BlendLighten(BlendMultiply(ng, p.NightRGB[1]), p.CitiesG[idx]);
      nb = BlendLighten(BlendMultiply(nb, p.NightRGB[2]), p.CitiesB[idx]);
      // Glowing replaces the running colour, and the next pixel then continues from the glow
      // value.
      if (p.Glowing == 1) {
        nr = BlendReflect(p.PlanetR[hgt], p.NightRGB[0]);
        ng = BlendReflect(p.PlanetG[hgt], p.NightRGB[1]);
        nb = BlendReflect(p.PlanetB[hgt], p.NightRGB[2]);
      }
      m.night[3 * i] = static_cast<uint8_t>(nr);
      m.night[3 * i + 1] = static_cast<uint8_t>(ng);
      m.night[3 * i + 2] = static_cast<uint8_t>(nb);
    }
  }
}

std::string ComparePlainMaps(const TPlanet& p, const PlainMaps& m) {
  const size_t n = static_cast<size_t>(m.width) * m.height;
  // The first mismatch is reported as "height", "emboss", "climate", "colour" or "night". The
  // empty string means every map matched.
  if (!p.HeightMap || p.HeightMap->Size() != n || !SameBytes(m.heights, p.HeightMap->Data(), n)) return "height";
  if (!p.EmbossMap || p.EmbossMap->Size() != n || !SameBytes(m.emboss, p.EmbossMap->Data(), n)) return "emboss";
  if (!p.ClimateMap || p.ClimateMap->Size() != n || !SameBytes(m.climate, p.ClimateMap->Data(), n)) return "climate";
  const auto same_pixmap = [&](const platform::PixmapPtr& pixmap, const std::vector<uint8_t>& bytes) {
    // Pixmaps are compared row by row through Row(y), three bytes per pixel, after the size check.
    if (!pixmap || pixmap->Width() != m.width || pixmap->Height() != m.height) return false;
    for (int32_t y = 0; y < m.height; ++y) {
      if (std::memcmp(pixmap->Row(y), bytes.data() + 3 * static_cast<size_t>(y) * m.width, 3 * m.width) != 0) {
        return false;
      }
    }
    return true;
  };
  if (!same_pixmap(p.ColorMap, m.color)) return "colour";
  if (!same_pixmap(p.NightMap, m.night)) return "night";
  return "";
}

void TimePlainMapLoop(benchmark::State& state, TPlanet& planet) {
  // The random state is saved before UpdateMaps and restored before the plain loop, so both
  // consume the same sequence of draws.
  const int32_t start = platform::RndState();
  planet.UpdateMaps(0);
  PlainMaps maps = PreparePlainMaps(planet);
  platform::SetRndState(start);
  RunPlainMapLoop(planet, maps);
  const std::string differs = ComparePlainMaps(planet, maps);
  if (!differs.empty()) {
    state.SkipWithError(("the plain loop's " + differs + " map differs from the planet's").c_str());
    return;
  }
  // The timed runs reuse the same buffers and do not reset the random state, so only the first run
  // is checked against the planet.
  for (auto _ : state) {
    RunPlainMapLoop(planet, maps);
    benchmark::DoNotOptimize(maps.night.data());
  }
}
