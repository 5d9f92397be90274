// The planet's map passes. Each pass works row by row (the noise map column
// by column) exactly as the serial formulas do; rows are shared among the
// worker threads. Passes that draw random numbers first count the draws of
// every row (they depend only on heights), so that each row starts from the
// generator state the serial order would have reached there.

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "generator/blend.h"
#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/planet.h"
#include "generator/scalar.h"
#include "platform/numeric.h"
#include "platform/random.h"

using platform::Bank;
using platform::BankPtr;
using platform::Pixmap;
using platform::PixmapPtr;

namespace {

// The bytes of a byte map as PeekBank2D reads them for offsets 0 .. n - 1:
// the bank itself when it has n bytes, else a copy repeated cyclically
// (zeros for a missing or empty bank).
class MapView {
 public:
  MapView(const BankPtr& bank, size_t n) {
    if (bank && bank->Size() == n) {
      data_ = bank->Data();
      return;
    }
    copy_.assign(n, 0);
    if (bank && bank->Size() > 0) {
      const uint8_t* src = bank->Data();
      const size_t size = bank->Size();
      for (size_t i = 0; i < n; ++i) copy_[i] = src[i % size];
    }
    data_ = copy_.data();
  }
  const uint8_t* data() const { return data_; }

 private:
  const uint8_t* data_ = nullptr;
  std::vector<uint8_t> copy_;
};

struct Extremes {
  int32_t min = 255, max = 0;
  void Add(int32_t v) {
    if (v < min) min = v;
    if (v > max) max = v;
  }
  // The starting values 255 and 0 take part in the extremes: merging a part
  // that saw no cell changes nothing.
  void Merge(const Extremes& other) {
    min = std::min(min, other.min);
    max = std::max(max, other.max);
  }
};

int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Int(Remap(v, min, max, 0, 255)) for every byte value. Equal extremes give
// 0 everywhere, as the formula does: its 0 / 0 truncates to INT32_MIN, whose
// low byte is stored.
std::array<uint8_t, 256> NormaliseTable(int32_t min, int32_t max) {
  std::array<uint8_t, 256> table{};
  if (min == max) return table;
  for (int32_t v = 0; v < 256; ++v) {
    table[static_cast<size_t>(v)] = static_cast<uint8_t>(platform::TruncToInt(
        Remap(static_cast<float>(v), static_cast<float>(min), static_cast<float>(max), 0.0f, 255.0f)));
  }
  return table;
}

int32_t Clamp255(int32_t v) { return ClampInt(v, 0, 255); }

// Generator states at the start of each row for a pass that draws one Rnd
// (two steps) per counted cell; also the state after the last row.
std::vector<int32_t> RowStates(const std::vector<int32_t>& draws_per_row, int32_t start, int32_t& end) {
  std::vector<int32_t> states(draws_per_row.size());
  uint64_t before = 0;
  for (size_t y = 0; y < draws_per_row.size(); ++y) {
    states[y] = platform::RndJump(start, 2 * before);
    before += static_cast<uint64_t>(draws_per_row[y]);
  }
  end = platform::RndJump(start, 2 * before);
  return states;
}

// Cells per row whose height lies in [lo, hi].
std::vector<int32_t> CountInRange(const uint8_t* heights, int32_t width, int32_t rows, int32_t lo, int32_t hi) {
  std::vector<int32_t> counts(static_cast<size_t>(rows), 0);
  ParallelFor(rows, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      const uint8_t* row = heights + static_cast<size_t>(y) * width;
      int32_t n = 0;
      for (int32_t x = 0; x < width; ++x) n += (lo <= row[x] && row[x] <= hi) ? 1 : 0;
      counts[static_cast<size_t>(y)] = n;
    }
  });
  return counts;
}

bool InByteRange(const TRamp& ramp) {
  return std::all_of(ramp.begin(), ramp.begin() + 256, [](int32_t v) { return v >= 0 && v <= 255; });
}

// One random double from a local generator state, exactly as
// platform::RndDoubleFrom: two steps of the Park-Miller generator (inline
// here because the colour and night passes draw per cell). For states
// 0 .. 2^31 - 1 a step is s * 48271 mod (2^31 - 1), which the 64-bit form
// gives with a shorter dependency chain than Schrage's; a negative state
// (only reachable through SetRndState) takes Schrage's formula itself.
inline int32_t NextState(int32_t s) {
  constexpr uint32_t kModulus = 2147483647u;
  if (s < 0) {
    s = (s % 44488) * 48271 - (s / 44488) * 3399;
    return s < 0 ? s + 2147483647 : s;
  }
  const uint64_t p = static_cast<uint64_t>(s) * 48271u;
  uint32_t r = static_cast<uint32_t>(p & kModulus) + static_cast<uint32_t>(p >> 31);
  if (r >= kModulus) r -= kModulus;
  return static_cast<int32_t>(r);
}
inline double NextDouble(int32_t& state) {
  const int32_t s1 = NextState(state);
  const int32_t s2 = NextState(s1);
  state = s2;
  return ((s1 & 536870908) + (s2 & 536870904) / 134217728.0) / 536870912.0;
}

// One pixel of a night channel: the previous pixel's value darkened and
// tinted, then lit by the city colour.
inline int32_t NightStep(int32_t previous, int32_t d, int32_t tint, int32_t city) {
  return BlendLighten(BlendMultiply(BlendScreen(d, previous), tint), city);
}

// ColorBurn(t, n) for t, n in 0..255, index t << 8 | n (results 0..255).
const std::array<uint8_t, 65536>& ColorBurnTable() {
  static const std::array<uint8_t, 65536> table = [] {
    std::array<uint8_t, 65536> t{};
    for (int32_t a = 0; a < 256; ++a) {
      for (int32_t b = 0; b < 256; ++b) t[static_cast<size_t>(a << 8 | b)] = static_cast<uint8_t>(BlendColorBurn(a, b));
    }
    return t;
  }();
  return table;
}

// The night map's darkness term SoftLight(Difference(Multiply(c, h), c), c)
// for c, h in 0..255, index c << 8 | h (results 0..255).
const std::array<uint8_t, 65536>& DarknessTable() {
  static const std::array<uint8_t, 65536> table = [] {
    std::array<uint8_t, 65536> t{};
    for (int32_t c = 0; c < 256; ++c) {
      for (int32_t h = 0; h < 256; ++h) {
        t[static_cast<size_t>(c << 8 | h)] =
            static_cast<uint8_t>(BlendSoftLight(BlendDifference(BlendMultiply(c, h), c), c));
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

int32_t TPlanet::EffectiveNoiseMapSize() const {
  // Below 2 the map has no rows and the resampling divides by zero; above
  // LOD the scale LOD div size is 0. The value-noise grids hold 2048 columns.
  int32_t limit = LOD;
  if (NoiseType == 1) limit = std::min(limit, kValueNoiseMaxWidth);
  return std::max(std::min(NoiseMapSize, limit), 2);
}

int32_t TPlanet::CreateNoiseMap() {
  NoiseMap = nullptr;
  const int32_t s = EffectiveNoiseMapSize();
  const int32_t h = s / 2;
  const int32_t k = LOD / s;
  Extremes extremes;
  BankPtr small;

  if (NoiseType == 1) {
    small = CreateValueNoiseMap(s, static_cast<float>(NoiseMapDetail), NoiseMapScale, 0, 0, Seed, 1, 0, 1);
  } else {
    small = std::make_shared<Bank>(static_cast<size_t>(s) * h);
    uint8_t* cells = small->Data();
    const float S = NoiseMapScale;
    const float D = static_cast<float>(NoiseMapDetail);
    const double dS = S;
    // The colatitude terms depend on y only.
    std::vector<float> ring_radius(static_cast<size_t>(h)), py(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
      const float colatitude = (static_cast<float>(y) + 0.5f) * 180.0f / static_cast<float>(h);
      ring_radius[static_cast<size_t>(y)] = static_cast<float>(SinDeg(colatitude) * dS);
      py[static_cast<size_t>(y)] = static_cast<float>(CosDeg(colatitude) * dS + dS);
    }
    std::mutex extremes_mutex;
    ParallelFor(s, [&](int32_t x_begin, int32_t x_end) {
      Extremes local;
      for (int32_t x = x_begin; x < x_end; ++x) {
        const float longitude = (static_cast<float>(x) + 0.5f) * 360.0f / static_cast<float>(s);
        const double cos_lon = CosDeg(longitude), sin_lon = SinDeg(longitude);
        for (int32_t y = 0; y < h; ++y) {
          const double r = ring_radius[static_cast<size_t>(y)];
          const float px = static_cast<float>(cos_lon * r + dS);
          const float pz = static_cast<float>(sin_lon * r + dS);
          const float n = FractalNoise(px * D, py[static_cast<size_t>(y)] * D, pz * D, D, Seed, 0, NoiseMapOctaves);
          const int32_t v = Clamp255(platform::TruncToInt(Remap(n, -1.0f, 1.0f, 0.0f, 255.0f)));
          local.Add(v);
          cells[static_cast<size_t>(y) * s + x] = static_cast<uint8_t>(v);
        }
      }
      std::lock_guard lock(extremes_mutex);
      extremes.Merge(local);
    });
    // Close the seam: the first and last columns take their average.
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = cells + static_cast<size_t>(y) * s;
      const auto m = static_cast<uint8_t>(BlendAverage(row[0], row[s - 1]));
      row[0] = m;
      row[s - 1] = m;
    }
  }

  // For the value-noise map the extremes are still 255 and 0: v -> 255 - v.
  const std::array<uint8_t, 256> table = NormaliseTable(extremes.min, extremes.max);
  uint8_t* cells = small->Data();
  for (size_t i = 0; i < small->Size(); ++i) cells[i] = table[cells[i]];

  NoiseMap = ResizeBank(small, s, s / 2, static_cast<float>(k));
  return 0;
}

int32_t TPlanet::CreateHeightMap() {
  HeightMap = nullptr;
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  auto height = std::make_shared<Bank>(n);
  const std::string folder = "maps/" + std::to_string(LOD) + "/";
  const BankPtr b1 = LoadMapOrZero(folder + BaseMapStyle1 + BaseMap1 + ".raw", n);
  const BankPtr b2 = LoadMapOrZero(folder + BaseMapStyle2 + BaseMap2 + ".raw", n);
  const MapView base1(b1, n), base2(b2, n);
  const bool simple = SimpleBlend == 1;
  // SimpleBlend 1 never reads the noise map.
  const MapView noise(simple ? nullptr : NoiseMap, simple ? 0 : n);

  uint8_t* out = height->Data();
  Extremes extremes;
  std::mutex extremes_mutex;
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    Extremes local;
    for (int32_t y = y_begin; y < y_end; ++y) {
      const size_t row = static_cast<size_t>(y) * W;
      const uint8_t* r1 = base1.data() + row;
      const uint8_t* r2 = base2.data() + row;
      for (int32_t x = 0; x < W; ++x) {
        const int32_t e = 255 - r1[x];
        int32_t v;
        if (simple) {
          v = BlendSoftLight(r2[x], e);
        } else {
          v = BlendSoftLight(BlendHardLight(255 - noise.data()[row + x], e), r2[x]);
        }
        v = Clamp255(v);
        local.Add(v);
        out[row + x] = static_cast<uint8_t>(v);
      }
    }
    std::lock_guard lock(extremes_mutex);
    extremes.Merge(local);
  });

  const std::array<uint8_t, 256> table = NormaliseTable(extremes.min, extremes.max);
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    for (size_t i = static_cast<size_t>(y_begin) * W; i < static_cast<size_t>(y_end) * W; ++i) {
      out[i] = table[out[i]];
    }
  });
  HeightMap = height;
  return 0;
}

int32_t TPlanet::CreateEmbossMap() {
  EmbossMap = nullptr;
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  auto emboss = std::make_shared<Bank>(n);
  const MapView height(HeightMap, n);

  // The result depends only on the difference of two heights, -255 .. 255.
  std::array<uint8_t, 511> table{};
  const auto a1 = static_cast<float>(Detail1);
  const auto a2 = static_cast<float>(Sub(255, Detail1));
  const auto b1 = static_cast<float>(Detail2);
  const auto b2 = static_cast<float>(Sub(255, Detail2));
  for (int32_t diff = -255; diff <= 255; ++diff) {
    const int32_t d = BlendDifference(platform::WrapAdd(diff, Brightness), 0);
    const int32_t v = Clamp255(platform::TruncToInt(Remap(static_cast<float>(d), a1, a2, b1, b2)));
    table[static_cast<size_t>(diff + 255)] = static_cast<uint8_t>(v);
  }

  uint8_t* out = emboss->Data();
  const uint8_t* hm = height.data();
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      uint8_t* row = out + static_cast<size_t>(y) * W;
      if (y == H - 1) {
        std::fill(row, row + W, uint8_t{128});
        continue;
      }
      const uint8_t* here = hm + static_cast<size_t>(y) * W;
      const uint8_t* below = hm + static_cast<size_t>(y + 1) * W;
      for (int32_t x = 0; x < W; ++x) {
        const int32_t x1 = x + 1 > W - 1 ? 0 : x + 1;
        row[x] = table[static_cast<size_t>(below[x1] - here[x] + 255)];
      }
    }
  });
  EmbossMap = emboss;
  return 0;
}

int32_t TPlanet::CreateColormap() {
  ColorMap = nullptr;
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = Pixmap::Create(W, H, platform::kFormatRGB888);
  if (!pixmap) return 0;
  if (!ClimateMap || ClimateMap->Size() == 0) ClimateMap = std::make_shared<Bank>(n);

  const MapView height(HeightMap, n), emboss(EmbossMap, n), cities(CitiesMap, n), noise(NoiseMap, n);
  const bool populated = Population > 0.0f;
  const bool polar = PolarAlbedo > 0;
  const double threshold = 1.0f - Population;
  const int32_t min_range = PopulationMinRange, max_range = PopulationMaxRange;
  const float caps = Polarcaps;
  // A climate map of another size is read and rewritten with wrapping
  // offsets: a later cell may read what an earlier one wrote, so such a map
  // is done in order on one thread.
  Bank* climate = ClimateMap.get();
  const bool climate_direct = climate->Size() == n;
  const bool serial = polar && !climate_direct;

  std::vector<int32_t> row_states;
  int32_t end_state = platform::RndState();
  if (populated) {
    row_states =
        RowStates(CountInRange(height.data(), W, H, min_range, max_range), platform::RndState(), end_state);
  }

  // The climate's last multiply has a second operand that depends on c only.
  std::array<int32_t, 256> albedo{};
  for (int32_t c = 0; c < 256; ++c) albedo[static_cast<size_t>(c)] = BlendLinearLight(PolarAlbedo, c);
  const std::array<uint8_t, 65536>& burn = ColorBurnTable();

  // With ramps in 0..255 the shading HardLight(ramp[h], e) and the polar tint
  // Screen(climate ramp[t], v) take bytes to bytes: tables of all 65536
  // operand pairs replace the per-cell arithmetic on large maps.
  const bool tables = n >= 65536 * 4 && InByteRange(PlanetR) && InByteRange(PlanetG) && InByteRange(PlanetB) &&
                      InByteRange(ClimateR) && InByteRange(ClimateG) && InByteRange(ClimateB);
  std::vector<uint32_t> shaded;                   // index h << 8 | e: r | g << 8 | b << 16
  std::array<std::vector<uint8_t>, 3> tinted;     // index t << 8 | v
  if (tables) {
    shaded.resize(65536);
    for (auto& t : tinted) t.resize(65536);
    ParallelFor(256, [&](int32_t a_begin, int32_t a_end) {
      for (int32_t a = a_begin; a < a_end; ++a) {
        const auto ua = static_cast<size_t>(a);
        for (int32_t b = 0; b < 256; ++b) {
          const size_t i = ua << 8 | static_cast<size_t>(b);
          shaded[i] = static_cast<uint32_t>(BlendHardLight(PlanetR[ua], b)) |
                      static_cast<uint32_t>(BlendHardLight(PlanetG[ua], b)) << 8 |
                      static_cast<uint32_t>(BlendHardLight(PlanetB[ua], b)) << 16;
          tinted[0][i] = static_cast<uint8_t>(BlendScreen(ClimateR[ua], b));
          tinted[1][i] = static_cast<uint8_t>(BlendScreen(ClimateG[ua], b));
          tinted[2][i] = static_cast<uint8_t>(BlendScreen(ClimateB[ua], b));
        }
      }
    });
  }

  const auto do_rows = [&](int32_t y_begin, int32_t y_end) {
    std::array<int32_t, 256> band_light{};
    const int32_t *pr = PlanetR.data(), *pg = PlanetG.data(), *pb = PlanetB.data();
    const int32_t *cr = ClimateR.data(), *cg = ClimateG.data(), *cb = ClimateB.data();
    const uint8_t *tint_r = tinted[0].data(), *tint_g = tinted[1].data(), *tint_b = tinted[2].data();
    for (int32_t y = y_begin; y < y_end; ++y) {
      const size_t row = static_cast<size_t>(y) * W;
      const uint8_t* heights = height.data() + row;
      const uint8_t* embosses = emboss.data() + row;
      const uint8_t* lights = cities.data() + row;
      const uint8_t* noises = noise.data() + row;
      uint8_t* climates = climate_direct ? climate->Data() + row : nullptr;
      int32_t state = populated ? row_states[static_cast<size_t>(y)] : 0;
      if (polar) {
        // The latitude band depends on y only (0 north, 1.5 equator, 3 south);
        // it is not clamped.
        const float lat = Remap(static_cast<float>(y), 0.0f, static_cast<float>(H - 1), 0.0f, 3.0f);
        const int32_t band = lat < 1.5f ? platform::TruncToInt(Remap(lat, caps, 1.5f + caps, 255.0f, 0.0f))
                                        : platform::TruncToInt(Remap(lat, 1.5f - caps, 3.0f - caps, 0.0f, 255.0f));
        for (int32_t c = 0; c < 256; ++c) band_light[static_cast<size_t>(c)] = BlendLinearLight(band, c);
      }
      uint8_t* out = pixmap->Row(y);
      int32_t t = 0;
      for (int32_t x = 0; x < W; ++x) {
        const int32_t hgt = heights[x];
        const int32_t e = embosses[x];
        if (polar) {
          const int32_t c = climates ? climates[x] : PeekBank2D(climate, x, y, W, 0);
          const int32_t n_value = noises[x];
          t = BlendHardLight(band_light[static_cast<size_t>(c)], hgt);
          t = static_cast<uint32_t>(t) < 256u ? burn[static_cast<size_t>(t) << 8 | static_cast<size_t>(n_value)]
                                              : BlendColorBurn(t, n_value);
          t = Clamp255(BlendMultiply(t, albedo[static_cast<size_t>(c)]));
        }
        int32_t r, g, b;
        if (tables) {
          const uint32_t rgb = shaded[static_cast<size_t>(hgt) << 8 | static_cast<size_t>(e)];
          r = static_cast<int32_t>(rgb & 255);
          g = static_cast<int32_t>(rgb >> 8 & 255);
          b = static_cast<int32_t>(rgb >> 16);
          if (polar) {
            const size_t ti = static_cast<size_t>(t) << 8;
            r = tint_r[ti | static_cast<size_t>(r)];
            g = tint_g[ti | static_cast<size_t>(g)];
            b = tint_b[ti | static_cast<size_t>(b)];
          }
        } else {
          r = BlendHardLight(pr[hgt], e);
          g = BlendHardLight(pg[hgt], e);
          b = BlendHardLight(pb[hgt], e);
          if (polar) {
            r = BlendScreen(cr[t], r);
            g = BlendScreen(cg[t], g);
            b = BlendScreen(cb[t], b);
          }
        }
        if (populated && min_range <= hgt && hgt <= max_range) {
          // No branch on the draw itself: adding 0 changes nothing once
          // clamped.
          const int32_t city = NextDouble(state) > threshold ? lights[x] : 0;
          r = BlendLinearDodge(r, city);
          g = BlendLinearDodge(g, city);
          b = BlendLinearDodge(b, city);
        }
        out[3 * x] = static_cast<uint8_t>(Clamp255(r));
        out[3 * x + 1] = static_cast<uint8_t>(Clamp255(g));
        out[3 * x + 2] = static_cast<uint8_t>(Clamp255(b));
        if (polar) {
          if (climates) {
            climates[x] = static_cast<uint8_t>(t);
          } else {
            PokeBank2D(climate, t, x, y, W);
          }
        }
      }
    }
  };
  if (serial) {
    do_rows(0, H);
  } else {
    ParallelFor(H, do_rows);
  }
  platform::SetRndState(end_state);
  ColorMap = pixmap;
  return 0;
}

int32_t TPlanet::CreateNightmap() {
  NightMap = nullptr;
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = Pixmap::Create(W, H, platform::kFormatRGB888);
  if (!pixmap) return 0;
  const MapView height(HeightMap, n), climate(ClimateMap, n), cities(CitiesMap, n);
  const double threshold = 1.0f - Population;
  const int32_t min_range = PopulationMinRange, max_range = PopulationMaxRange;
  const std::array<const int32_t*, 3> city_ramp = {CitiesR.data(), CitiesG.data(), CitiesB.data()};
  const std::array<const int32_t*, 3> planet_ramp = {PlanetR.data(), PlanetG.data(), PlanetB.data()};
  const std::array<int32_t, 3> tint = {NightRGB[0], NightRGB[1], NightRGB[2]};
  const std::array<uint8_t, 65536>& darkness_of = DarknessTable();

  // Per cell: the darkness term d and the city-light index, which needs the
  // cell's random draw. One draw per cell in the population height range,
  // whatever Population is.
  int32_t end_state = platform::RndState();
  const std::vector<int32_t> row_states =
      RowStates(CountInRange(height.data(), W, H, min_range, max_range), platform::RndState(), end_state);
  std::vector<uint8_t> darkness(n), light_index(n);
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    const uint8_t* heights = height.data();
    const uint8_t* climates = climate.data();
    const uint8_t* lights = cities.data();
    uint8_t* dark = darkness.data();
    uint8_t* index = light_index.data();
    for (int32_t y = y_begin; y < y_end; ++y) {
      int32_t state = row_states[static_cast<size_t>(y)];
      for (size_t i = static_cast<size_t>(y) * W; i < static_cast<size_t>(y + 1) * W; ++i) {
        const int32_t hgt = heights[i];
        const int32_t c = climates[i];
        dark[i] = darkness_of[static_cast<size_t>(c) << 8 | static_cast<size_t>(hgt)];
        int32_t idx = 0;
        if (min_range <= hgt && hgt <= max_range) {
          const bool lit = NextDouble(state) > threshold;
          idx = lit && c < 128 ? BlendPinLight(lights[i], hgt) : 0;
        }
        index[i] = static_cast<uint8_t>(idx);
      }
    }
  });
  platform::SetRndState(end_state);

  if (Glowing == 1) {
    // Every pixel is replaced by the glow of its height: nothing carries over.
    ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
      for (int32_t y = y_begin; y < y_end; ++y) {
        const uint8_t* heights = height.data() + static_cast<size_t>(y) * W;
        uint8_t* out = pixmap->Row(y);
        for (int32_t x = 0; x < W; ++x) {
          for (size_t ch = 0; ch < 3; ++ch) {
            out[3 * x + ch] = static_cast<uint8_t>(Clamp255(BlendReflect(planet_ramp[ch][heights[x]], tint[ch])));
          }
        }
      }
    });
    NightMap = pixmap;
    return 0;
  }

  // Runs channel ch of row y from pixel `from` to `to` (exclusive) starting
  // with `value`, writing the pixels; returns the last value.
  const auto run = [&](size_t ch, int32_t y, int32_t from, int32_t to, int32_t value) {
    const size_t row = static_cast<size_t>(y) * W;
    const uint8_t* d = darkness.data() + row;
    const uint8_t* idx = light_index.data() + row;
    const int32_t* city = city_ramp[ch];
    const int32_t k = tint[ch];
    uint8_t* out = pixmap->Row(y) + ch;
    for (int32_t x = from; x < to; ++x) {
      value = NightStep(value, d[x], k, city[idx[x]]);
      out[3 * x] = static_cast<uint8_t>(Clamp255(value));
    }
    return value;
  };

  // The running colour carries from pixel to pixel and from the end of one
  // row to the start of the next. With tints and city colours in 0..255 a
  // pixel's step maps 0..255 monotonically into 0..255, so once the runs
  // started at 0 and at 255 meet, every start gives the same rest of the
  // row: rows are worked out in parallel from that point, the row starts
  // chained in order, and the beginnings filled in. Other values run in
  // order on one thread.
  bool monotone = InByteRange(CitiesR) && InByteRange(CitiesG) && InByteRange(CitiesB);
  for (int32_t k : tint) monotone = monotone && k >= 0 && k <= 255;

  if (!monotone || GeneratorThreads() <= 1) {
    // In order; the three channels side by side so that their chains overlap.
    int32_t vr = 0, vg = 0, vb = 0;
    for (int32_t y = 0; y < H; ++y) {
      const size_t row = static_cast<size_t>(y) * W;
      const uint8_t* d = darkness.data() + row;
      const uint8_t* idx = light_index.data() + row;
      uint8_t* out = pixmap->Row(y);
      for (int32_t x = 0; x < W; ++x) {
        vr = NightStep(vr, d[x], tint[0], city_ramp[0][idx[x]]);
        vg = NightStep(vg, d[x], tint[1], city_ramp[1][idx[x]]);
        vb = NightStep(vb, d[x], tint[2], city_ramp[2][idx[x]]);
        out[3 * x] = static_cast<uint8_t>(Clamp255(vr));
        out[3 * x + 1] = static_cast<uint8_t>(Clamp255(vg));
        out[3 * x + 2] = static_cast<uint8_t>(Clamp255(vb));
      }
    }
    NightMap = pixmap;
    return 0;
  }

  // meet[y][ch]: first pixel whose value no longer depends on the row's start
  // (W when the runs never meet); end[y][ch]: the row's last value then.
  std::vector<std::array<int32_t, 3>> meet(static_cast<size_t>(H)), end(static_cast<size_t>(H));
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      const size_t row = static_cast<size_t>(y) * W;
      const uint8_t* d = darkness.data() + row;
      const uint8_t* idx = light_index.data() + row;
      for (size_t ch = 0; ch < 3; ++ch) {
        const int32_t* city = city_ramp[ch];
        const int32_t k = tint[ch];
        int32_t low = 0, high = 255, x = 0;
        for (; x < W && low != high; ++x) {
          low = NightStep(low, d[x], k, city[idx[x]]);
          high = NightStep(high, d[x], k, city[idx[x]]);
        }
        if (low != high) {
          meet[static_cast<size_t>(y)][ch] = W;
          continue;
        }
        meet[static_cast<size_t>(y)][ch] = x - 1;
        pixmap->Row(y)[3 * (x - 1) + ch] = static_cast<uint8_t>(low);
        end[static_cast<size_t>(y)][ch] = run(ch, y, x, W, low);
      }
    }
  });

  // Row starts in order; a row whose runs never met is run in full here.
  std::vector<std::array<int32_t, 3>> start(static_cast<size_t>(H));
  std::array<int32_t, 3> value{0, 0, 0};
  for (int32_t y = 0; y < H; ++y) {
    start[static_cast<size_t>(y)] = value;
    for (size_t ch = 0; ch < 3; ++ch) {
      value[ch] = meet[static_cast<size_t>(y)][ch] < W ? end[static_cast<size_t>(y)][ch] : run(ch, y, 0, W, value[ch]);
    }
  }

  // The beginnings of the rows that met, from their now known starts.
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      for (size_t ch = 0; ch < 3; ++ch) {
        const int32_t stop = meet[static_cast<size_t>(y)][ch];
        if (stop < W) run(ch, y, 0, stop, start[static_cast<size_t>(y)][ch]);
      }
    }
  });
  NightMap = pixmap;
  return 0;
}

int32_t TPlanet::CreateNightmapMolten() {
  NightMap = nullptr;
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = Pixmap::Create(W, H, platform::kFormatRGB888);
  if (!pixmap) return 0;
  const MapView height(HeightMap, n), emboss(EmbossMap, n);
  // The first step, ColorBurn(p, p), depends on the height only.
  std::array<std::array<int32_t, 256>, 3> burnt{};
  const TRamp* ramp[3] = {&PlanetR, &PlanetG, &PlanetB};
  for (size_t ch = 0; ch < 3; ++ch) {
    for (size_t h = 0; h < 256; ++h) burnt[ch][h] = BlendColorBurn((*ramp[ch])[h], (*ramp[ch])[h]);
  }
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      const uint8_t* heights = height.data() + static_cast<size_t>(y) * W;
      const uint8_t* embosses = emboss.data() + static_cast<size_t>(y) * W;
      uint8_t* out = pixmap->Row(y);
      for (int32_t x = 0; x < W; ++x) {
        const int32_t hgt = heights[x];
        const int32_t e = embosses[x];
        for (size_t ch = 0; ch < 3; ++ch) {
          const int32_t q = BlendSoftLight(BlendHardLight(burnt[ch][static_cast<size_t>(hgt)], e), 255 - hgt);
          out[3 * x + ch] = static_cast<uint8_t>(Clamp255(q));
        }
      }
    }
  });
  NightMap = pixmap;
  return 0;
}
