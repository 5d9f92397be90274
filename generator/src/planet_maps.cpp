// The planet's map passes. Each pass works row by row (the noise map column
// by column) exactly as the serial formulas do; rows are shared among the
// worker threads. Passes that draw random numbers first count the draws of
// every row (they depend only on heights), so that each row starts from the
// generator state the serial order would have reached there; on one thread
// they draw as they go.
//
// A map whose field alone holds it and whose size stays is rewritten in
// place by the next pass (every cell is written, so nothing is cleared);
// one that anybody else still holds is left to them and a new one is made.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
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

// The field's bank, taken out of it, when nobody else holds it and it has
// n bytes; else a new bank of n zero bytes (the old one is released).
BankPtr TakeBank(BankPtr& field, size_t n) {
  BankPtr old = std::move(field);
  if (old && old.use_count() == 1 && old->Size() == n) return old;
  old = nullptr;
  return std::make_shared<Bank>(n);
}

// The same for a pixmap of the given size and format; null when Create
// gives null.
PixmapPtr TakePixmap(PixmapPtr& field, int32_t width, int32_t height, int format) {
  PixmapPtr old = std::move(field);
  if (old && old.use_count() == 1 && !old->PixelsShared() && old->Width() == width && old->Height() == height &&
      old->Format() == format) {
    return old;
  }
  old = nullptr;
  return Pixmap::Create(width, height, format);
}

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

// The passes draw u = Rnd(0, 1) from a local generator state and compare it
// with a threshold, exactly as platform::RndDoubleFrom would: two steps of
// the Park-Miller generator. For states 0 .. 2^31 - 1 a step is
// s * 48271 mod (2^31 - 1), which the 64-bit form gives with a shorter
// dependency chain than Schrage's; a negative state (only reachable through
// SetRndState) takes Schrage's formula itself.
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
// s * a mod (2^31 - 1) for s in 0 .. 2^31 - 1 and a < 2^31 - 1.
inline int32_t MulMod(int32_t s, uint32_t a) {
  constexpr uint32_t kModulus = 2147483647u;
  const uint64_t p = static_cast<uint64_t>(s) * a;
  uint32_t r = static_cast<uint32_t>(p & kModulus) + static_cast<uint32_t>(p >> 31);
  if (r >= kModulus) r -= kModulus;
  return static_cast<int32_t>(r);
}

// u = ((s1 & 536870908) + (s2 & 536870904) / 2^27) / 2^29 is V / 2^56 with
// the integer V = (s1 & 536870908) * 2^27 + (s2 & 536870904) < 2^56, every
// step exact in doubles; so u > threshold exactly when V > the limit below.
int64_t DrawLimit(double threshold) {
  if (std::isnan(threshold)) return int64_t{1} << 56;  // never above
  if (threshold < 0.0) return -1;                      // always above
  if (threshold >= 1.0) return int64_t{1} << 56;
  return static_cast<int64_t>(std::floor(threshold * 72057594037927936.0));  // * 2^56, exact
}
// Draws u and tells whether it is above the threshold of `limit`.
inline bool DrawAbove(int32_t& state, int64_t limit) {
  int32_t s1, s2;
  if (state < 0) {
    s1 = NextState(state);
    s2 = NextState(s1);
  } else {
    // The second step straight from the state (48271^2 mod (2^31 - 1)), so
    // that a run of draws waits on one product per draw, not two.
    s1 = MulMod(state, 48271u);
    s2 = MulMod(state, 182605794u);
  }
  state = s2;
  return (int64_t{s1 & 536870908} << 27) + (s2 & 536870904) > limit;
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
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  BankPtr height = TakeBank(HeightMap, n);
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
      uint8_t* dst = out + row;
      if (simple) {
        for (int32_t x = 0; x < W; ++x) {
          const int32_t v = Clamp255(BlendSoftLight(r2[x], 255 - r1[x]));
          local.Add(v);
          dst[x] = static_cast<uint8_t>(v);
        }
        continue;
      }
      // The blends of bytes without branches, so that the compiler can work
      // on many cells at once: HardLight(a, e) = ((k * (e ^ m)) >> 7) ^ m
      // with m = 255 for a >= 128, else 0, and k = a ^ m; SoftLight as
      // written, its operands and every product staying within 0 .. 65025.
      const uint8_t* noises = noise.data() + row;
      const int32_t width = W;  // a local: the byte stores could alias W
      uint32_t lo = 255, hi = 0;
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t a = 255u - noises[x];
        const uint32_t e = 255u - r1[x];
        const uint32_t m = (a >> 7) * 255u;
        const uint32_t light = (((a ^ m) * (e ^ m)) >> 7) ^ m;
        const uint32_t b = r2[x];
        const uint32_t multiply = (light * b) >> 8;
        const uint32_t screen = 255u - (((255u - light) * (255u - b)) >> 8);
        const uint32_t v = multiply + ((light * (screen - multiply)) >> 8);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        dst[x] = static_cast<uint8_t>(v);
      }
      local.Add(static_cast<int32_t>(lo));
      local.Add(static_cast<int32_t>(hi));
    }
    std::lock_guard lock(extremes_mutex);
    extremes.Merge(local);
  });

  const std::array<uint8_t, 256> table = NormaliseTable(extremes.min, extremes.max);
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    const uint8_t* levels = table.data();
    const size_t end = static_cast<size_t>(y_end) * W;
    for (size_t i = static_cast<size_t>(y_begin) * W; i < end; ++i) out[i] = levels[out[i]];
  });
  HeightMap = height;
  return 0;
}

int32_t TPlanet::CreateEmbossMap() {
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  BankPtr emboss = TakeBank(EmbossMap, n);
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
      const uint8_t* steps = table.data();
      const int32_t last = W - 1;  // locals: the byte stores could alias captures
      for (int32_t x = 0; x < last; ++x) row[x] = steps[below[x + 1] - here[x] + 255];
      if (last >= 0) row[last] = steps[below[0] - here[last] + 255];  // the east edge wraps
    }
  });
  EmbossMap = emboss;
  return 0;
}

int32_t TPlanet::CreateColormap() {
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = TakePixmap(ColorMap, W, H, platform::kFormatRGB888);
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
  // In order the draws simply follow each other; split among threads, each
  // row starts from the state the rows before it leave.
  const bool in_order = serial || std::min<int32_t>(GeneratorThreads(), H) <= 1;

  std::vector<int32_t> row_states;
  int32_t end_state = platform::RndState();
  int32_t carried_state = end_state;
  if (populated && !in_order) {
    row_states =
        RowStates(CountInRange(height.data(), W, H, min_range, max_range), platform::RndState(), end_state);
  }

  // The climate's last multiply has a second operand that depends on c only.
  std::array<int32_t, 256> albedo{};
  for (int32_t c = 0; c < 256; ++c) albedo[static_cast<size_t>(c)] = BlendLinearLight(PolarAlbedo, c);
  const bool albedo_bytes = std::all_of(albedo.begin(), albedo.end(), [](int32_t v) { return v >= 0 && v <= 255; });
  const std::array<uint8_t, 65536>& burn = ColorBurnTable();
  // ceil(2^32 / n): (x * that) >> 32 is exactly x div n for numerators and
  // divisors below 2^16 (a burn of bytes divides at most 65280 by 1 .. 255).
  std::array<uint64_t, 256> reciprocals{};
  for (uint64_t d = 1; d < 256; ++d) reciprocals[d] = ((uint64_t{1} << 32) + d - 1) / d;

  // With ramps in 0..255 the shading and the polar tint take bytes to bytes
  // and lose their branches: HardLight(a, e) = ((k * (e ^ m)) >> 7) ^ m with
  // m = 0 for a < 128, else 255, and k = a ^ m (at most 127, so the product's
  // high bits never reach the flipped byte); Screen(a, v) =
  // ((i * (v ^ 255)) >> 8) ^ 255 with i = 255 - a.
  const bool bytes = InByteRange(PlanetR) && InByteRange(PlanetG) && InByteRange(PlanetB) &&
                     InByteRange(ClimateR) && InByteRange(ClimateG) && InByteRange(ClimateB);
  struct Shade {
    uint32_t k[3], m[3];
  };
  std::array<Shade, 256> shade{};
  std::array<std::array<uint32_t, 3>, 256> tint_inverse{};
  if (bytes) {
    const TRamp* planet_ramp[3] = {&PlanetR, &PlanetG, &PlanetB};
    const TRamp* climate_ramp[3] = {&ClimateR, &ClimateG, &ClimateB};
    for (size_t v = 0; v < 256; ++v) {
      for (size_t ch = 0; ch < 3; ++ch) {
        const auto a = static_cast<uint32_t>((*planet_ramp[ch])[v]);
        shade[v].m[ch] = a < 128 ? 0u : 255u;
        shade[v].k[ch] = a ^ shade[v].m[ch];
        tint_inverse[v][ch] = 255u - static_cast<uint32_t>((*climate_ramp[ch])[v]);
      }
    }
  }

  const auto do_rows = [&](int32_t y_begin, int32_t y_end) {
    // Locals, not captures: the byte stores below could alias any captured
    // value, which would then be reloaded per cell.
    const bool use_bytes = bytes, is_polar = polar, is_populated = populated, ordered = in_order;
    const int32_t lo = min_range, hi = max_range, width = W;
    const int64_t above = DrawLimit(threshold);
    const Shade* shades = shade.data();
    const std::array<uint32_t, 3>* inverse = tint_inverse.data();
    const uint8_t* burnt = burn.data();
    const int32_t* albedos = albedo.data();
    const int32_t *pr = PlanetR.data(), *pg = PlanetG.data(), *pb = PlanetB.data();
    const int32_t *cr = ClimateR.data(), *cg = ClimateG.data(), *cb = ClimateB.data();
    std::array<int32_t, 256> band_light{};
    // HardLight(band_light[c], h) as for the shading above, when the row's
    // values are bytes.
    std::array<uint32_t, 256> band_k{}, band_m{};
    bool band_bytes = false;
    const uint64_t* reciprocal = reciprocals.data();
    int32_t state = ordered ? carried_state : 0;

    // A row of bytes throughout (ramps, band, albedo, a climate map of the
    // map's size): the per-cell work without its tests and clamps, which
    // cannot change a byte.
    const auto byte_row = [&]<bool kPolar, bool kPopulated>(const uint8_t* heights, const uint8_t* embosses,
                                                             const uint8_t* lights, const uint8_t* noises,
                                                             uint8_t* climates, uint8_t* out) {
      const Shade* shading = shades;
      const std::array<uint32_t, 3>* tints = inverse;
      const uint32_t *k_of = band_k.data(), *m_of = band_m.data();
      const uint64_t* reciprocal_of = reciprocal;
      const int32_t* albedo_of = albedos;
      const int32_t first = lo, last = hi, cells = width;
      const int64_t limit = above;
      int32_t st = state;
      for (int32_t x = 0; x < cells; ++x) {
        const uint32_t hgt = heights[x];
        const uint32_t e = embosses[x];
        uint32_t t = 0;
        if constexpr (kPolar) {
          const uint32_t c = climates[x];
          const uint32_t n_value = noises[x];
          const uint32_t m = m_of[c];
          const uint32_t light = ((k_of[c] * (hgt ^ m)) >> 7) ^ m;
          const auto q = static_cast<int32_t>((uint64_t{(255u - light) << 8} * reciprocal_of[n_value]) >> 32);
          const auto burnt_value = static_cast<uint32_t>(n_value == 0 ? 0 : std::max(0, 255 - q));
          t = (burnt_value * static_cast<uint32_t>(albedo_of[c])) >> 8;
        }
        const Shade& sh = shading[hgt];
        uint32_t ur = ((sh.k[0] * (e ^ sh.m[0])) >> 7) ^ sh.m[0];
        uint32_t ug = ((sh.k[1] * (e ^ sh.m[1])) >> 7) ^ sh.m[1];
        uint32_t ub = ((sh.k[2] * (e ^ sh.m[2])) >> 7) ^ sh.m[2];
        if constexpr (kPolar) {
          const std::array<uint32_t, 3>& i = tints[t];
          ur = ((i[0] * (ur ^ 255u)) >> 8) ^ 255u;
          ug = ((i[1] * (ug ^ 255u)) >> 8) ^ 255u;
          ub = ((i[2] * (ub ^ 255u)) >> 8) ^ 255u;
        }
        if constexpr (kPopulated) {
          if (static_cast<int32_t>(hgt) >= first && static_cast<int32_t>(hgt) <= last) {
            const uint32_t city = DrawAbove(st, limit) ? lights[x] : 0u;
            ur = std::min(ur + city, 255u);
            ug = std::min(ug + city, 255u);
            ub = std::min(ub + city, 255u);
          }
        }
        out[3 * x] = static_cast<uint8_t>(ur);
        out[3 * x + 1] = static_cast<uint8_t>(ug);
        out[3 * x + 2] = static_cast<uint8_t>(ub);
        if constexpr (kPolar) climates[x] = static_cast<uint8_t>(t);
      }
      state = st;
    };

    for (int32_t y = y_begin; y < y_end; ++y) {
      const size_t row = static_cast<size_t>(y) * width;
      const uint8_t* heights = height.data() + row;
      const uint8_t* embosses = emboss.data() + row;
      const uint8_t* lights = cities.data() + row;
      const uint8_t* noises = noise.data() + row;
      uint8_t* climates = climate_direct ? climate->Data() + row : nullptr;
      if (is_populated && !ordered) state = row_states[static_cast<size_t>(y)];
      if (is_polar) {
        // The latitude band depends on y only (0 north, 1.5 equator, 3 south);
        // it is not clamped.
        const float lat = Remap(static_cast<float>(y), 0.0f, static_cast<float>(H - 1), 0.0f, 3.0f);
        const int32_t band = lat < 1.5f ? platform::TruncToInt(Remap(lat, caps, 1.5f + caps, 255.0f, 0.0f))
                                        : platform::TruncToInt(Remap(lat, 1.5f - caps, 3.0f - caps, 0.0f, 255.0f));
        band_bytes = true;
        for (size_t c = 0; c < 256; ++c) {
          band_light[c] = BlendLinearLight(band, static_cast<int32_t>(c));
          const auto a = static_cast<uint32_t>(band_light[c]);
          band_bytes = band_bytes && a < 256u;
          band_m[c] = a < 128u ? 0u : 255u;
          band_k[c] = a ^ band_m[c];
        }
      }
      uint8_t* out = pixmap->Row(y);
      if (use_bytes && (!is_polar || (climates && band_bytes && albedo_bytes))) {
        if (is_polar && is_populated) {
          byte_row.operator()<true, true>(heights, embosses, lights, noises, climates, out);
        } else if (is_polar) {
          byte_row.operator()<true, false>(heights, embosses, lights, noises, climates, out);
        } else if (is_populated) {
          byte_row.operator()<false, true>(heights, embosses, lights, noises, climates, out);
        } else {
          byte_row.operator()<false, false>(heights, embosses, lights, noises, climates, out);
        }
        continue;
      }
      int32_t t = 0;
      for (int32_t x = 0; x < width; ++x) {
        const int32_t hgt = heights[x];
        const int32_t e = embosses[x];
        if (is_polar) {
          const int32_t c = climates ? climates[x] : PeekBank2D(climate, x, y, width, 0);
          const int32_t n_value = noises[x];
          if (band_bytes) {
            const uint32_t m = band_m[static_cast<size_t>(c)];
            const uint32_t light = ((band_k[static_cast<size_t>(c)] * (static_cast<uint32_t>(hgt) ^ m)) >> 7) ^ m;
            // ColorBurn(light, n): 0 for n = 0, else Max(0, 255 - ((255 - light) << 8) div n).
            const auto q = static_cast<int32_t>((uint64_t{(255u - light) << 8} * reciprocal[n_value]) >> 32);
            t = n_value == 0 ? 0 : std::max(0, 255 - q);
          } else {
            t = BlendHardLight(band_light[static_cast<size_t>(c)], hgt);
            t = static_cast<uint32_t>(t) < 256u ? burnt[static_cast<size_t>(t) << 8 | static_cast<size_t>(n_value)]
                                                : BlendColorBurn(t, n_value);
          }
          t = Clamp255(BlendMultiply(t, albedos[c]));
        }
        int32_t r, g, b;
        if (use_bytes) {
          const Shade& s = shades[hgt];
          const auto ue = static_cast<uint32_t>(e);
          uint32_t ur = ((s.k[0] * (ue ^ s.m[0])) >> 7) ^ s.m[0];
          uint32_t ug = ((s.k[1] * (ue ^ s.m[1])) >> 7) ^ s.m[1];
          uint32_t ub = ((s.k[2] * (ue ^ s.m[2])) >> 7) ^ s.m[2];
          if (is_polar) {
            const std::array<uint32_t, 3>& i = inverse[t];
            ur = ((i[0] * (ur ^ 255u)) >> 8) ^ 255u;
            ug = ((i[1] * (ug ^ 255u)) >> 8) ^ 255u;
            ub = ((i[2] * (ub ^ 255u)) >> 8) ^ 255u;
          }
          r = static_cast<int32_t>(ur);
          g = static_cast<int32_t>(ug);
          b = static_cast<int32_t>(ub);
        } else {
          r = BlendHardLight(pr[hgt], e);
          g = BlendHardLight(pg[hgt], e);
          b = BlendHardLight(pb[hgt], e);
          if (is_polar) {
            r = BlendScreen(cr[t], r);
            g = BlendScreen(cg[t], g);
            b = BlendScreen(cb[t], b);
          }
        }
        if (is_populated && lo <= hgt && hgt <= hi) {
          // No branch on the draw itself: adding 0 changes nothing once
          // clamped.
          const int32_t city = DrawAbove(state, above) ? lights[x] : 0;
          r = BlendLinearDodge(r, city);
          g = BlendLinearDodge(g, city);
          b = BlendLinearDodge(b, city);
        }
        out[3 * x] = static_cast<uint8_t>(Clamp255(r));
        out[3 * x + 1] = static_cast<uint8_t>(Clamp255(g));
        out[3 * x + 2] = static_cast<uint8_t>(Clamp255(b));
        if (is_polar) {
          if (climates) {
            climates[x] = static_cast<uint8_t>(t);
          } else {
            PokeBank2D(climate, t, x, y, width);
          }
        }
      }
    }
    if (ordered) carried_state = state;
  };
  if (in_order) {
    do_rows(0, H);
    if (populated) end_state = carried_state;
  } else {
    ParallelFor(H, do_rows);
  }
  platform::SetRndState(end_state);
  ColorMap = pixmap;
  return 0;
}

int32_t TPlanet::CreateNightmap() {
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = TakePixmap(NightMap, W, H, platform::kFormatRGB888);
  if (!pixmap) return 0;
  const MapView height(HeightMap, n), climate(ClimateMap, n), cities(CitiesMap, n);
  const double threshold = 1.0f - Population;
  const int32_t min_range = PopulationMinRange, max_range = PopulationMaxRange;
  const std::array<const int32_t*, 3> city_ramp = {CitiesR.data(), CitiesG.data(), CitiesB.data()};
  const std::array<const int32_t*, 3> planet_ramp = {PlanetR.data(), PlanetG.data(), PlanetB.data()};
  const std::array<int32_t, 3> tint = {NightRGB[0], NightRGB[1], NightRGB[2]};
  const std::array<uint8_t, 65536>& darkness_of = DarknessTable();

  // One draw per cell in the population height range, whatever Population
  // is.
  const int32_t start_state = platform::RndState();

  if (Glowing == 1) {
    // Every pixel is replaced by the glow of its height: nothing carries
    // over and the draws are only counted.
    uint64_t draws = 0;
    for (int32_t count : CountInRange(height.data(), W, H, min_range, max_range)) {
      draws += static_cast<uint64_t>(count);
    }
    platform::SetRndState(platform::RndJump(start_state, 2 * draws));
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

  if (std::min<int32_t>(GeneratorThreads(), H) <= 1) {
    // In order, cell by cell: the draws follow each other and the three
    // channels run side by side so that their chains overlap. The darkness
    // term of a row comes first, many cells at once (bytes throughout:
    // c - Multiply(c, h) is the difference, never negative).
    int32_t state = start_state;
    int32_t vr = 0, vg = 0, vb = 0;
    const uint8_t* heights = height.data();
    const uint8_t* climates = climate.data();
    const uint8_t* lights = cities.data();
    const int32_t lo = min_range, hi = max_range, kr = tint[0], kg = tint[1], kb = tint[2];
    const int32_t *city_r = city_ramp[0], *city_g = city_ramp[1], *city_b = city_ramp[2];
    const int64_t above = DrawLimit(threshold);
    // Tints and city colours in 0..255 keep every value a byte: no clamps.
    bool bytes = InByteRange(CitiesR) && InByteRange(CitiesG) && InByteRange(CitiesB);
    for (int32_t k : tint) bytes = bytes && k >= 0 && k <= 255;
    const std::unique_ptr<uint8_t[]> dark_row = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(W));
    const auto rows = [&]<bool kBytes>() {
      uint8_t* dark = dark_row.get();
      const int32_t width = W;
      for (int32_t y = 0; y < H; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        const uint8_t* hr = heights + row;
        const uint8_t* cr = climates + row;
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t c = cr[x];
          const uint32_t a = c - ((c * hr[x]) >> 8);
          const uint32_t m = (a * c) >> 8;
          const uint32_t screen = 255u - (((255u - a) * (255u - c)) >> 8);
          dark[x] = static_cast<uint8_t>(m + ((a * (screen - m)) >> 8));
        }
        uint8_t* out = pixmap->Row(y);
        for (int32_t x = 0; x < width; ++x) {
          const size_t i = row + static_cast<size_t>(x);
          const int32_t hgt = heights[i];
          const int32_t d = dark[x];
          int32_t idx = 0;
          if (lo <= hgt && hgt <= hi) {
            const bool lit = DrawAbove(state, above);
            idx = lit && climates[i] < 128 ? BlendPinLight(lights[i], hgt) : 0;
          }
          vr = NightStep(vr, d, kr, city_r[idx]);
          vg = NightStep(vg, d, kg, city_g[idx]);
          vb = NightStep(vb, d, kb, city_b[idx]);
          if constexpr (kBytes) {
            out[3 * x] = static_cast<uint8_t>(vr);
            out[3 * x + 1] = static_cast<uint8_t>(vg);
            out[3 * x + 2] = static_cast<uint8_t>(vb);
          } else {
            out[3 * x] = static_cast<uint8_t>(Clamp255(vr));
            out[3 * x + 1] = static_cast<uint8_t>(Clamp255(vg));
            out[3 * x + 2] = static_cast<uint8_t>(Clamp255(vb));
          }
        }
      }
    };
    if (bytes) {
      rows.operator()<true>();
    } else {
      rows.operator()<false>();
    }
    platform::SetRndState(state);
    NightMap = pixmap;
    return 0;
  }

  // Per cell: the darkness term d and the city-light index, which needs the
  // cell's random draw; each row starts from the state the rows before it
  // leave. Both arrays are written whole.
  int32_t end_state = start_state;
  const std::vector<int32_t> row_states =
      RowStates(CountInRange(height.data(), W, H, min_range, max_range), start_state, end_state);
  const std::unique_ptr<uint8_t[]> darkness = std::make_unique_for_overwrite<uint8_t[]>(n);
  const std::unique_ptr<uint8_t[]> light_index = std::make_unique_for_overwrite<uint8_t[]>(n);
  const int64_t limit = DrawLimit(threshold);
  ParallelFor(H, [&](int32_t y_begin, int32_t y_end) {
    const uint8_t* heights = height.data();
    const uint8_t* climates = climate.data();
    const uint8_t* lights = cities.data();
    uint8_t* dark = darkness.get();
    uint8_t* index = light_index.get();
    for (int32_t y = y_begin; y < y_end; ++y) {
      int32_t state = row_states[static_cast<size_t>(y)];
      for (size_t i = static_cast<size_t>(y) * W; i < static_cast<size_t>(y + 1) * W; ++i) {
        const int32_t hgt = heights[i];
        const int32_t c = climates[i];
        dark[i] = darkness_of[static_cast<size_t>(c) << 8 | static_cast<size_t>(hgt)];
        int32_t idx = 0;
        if (min_range <= hgt && hgt <= max_range) {
          const bool lit = DrawAbove(state, limit);
          idx = lit && c < 128 ? BlendPinLight(lights[i], hgt) : 0;
        }
        index[i] = static_cast<uint8_t>(idx);
      }
    }
  });
  platform::SetRndState(end_state);

  // Runs channel ch of row y from pixel `from` to `to` (exclusive) starting
  // with `value`, writing the pixels; returns the last value.
  const auto run = [&](size_t ch, int32_t y, int32_t from, int32_t to, int32_t value) {
    const size_t row = static_cast<size_t>(y) * W;
    const uint8_t* d = darkness.get() + row;
    const uint8_t* idx = light_index.get() + row;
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

  if (!monotone) {
    // In order; the three channels side by side so that their chains overlap.
    int32_t vr = 0, vg = 0, vb = 0;
    for (int32_t y = 0; y < H; ++y) {
      const size_t row = static_cast<size_t>(y) * W;
      const uint8_t* d = darkness.get() + row;
      const uint8_t* idx = light_index.get() + row;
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
      const uint8_t* d = darkness.get() + row;
      const uint8_t* idx = light_index.get() + row;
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
  const int32_t W = std::max(LOD, 0), H = W / 2;
  const size_t n = static_cast<size_t>(W) * H;
  PixmapPtr pixmap = TakePixmap(NightMap, W, H, platform::kFormatRGB888);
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
