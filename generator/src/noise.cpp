#include "generator/noise.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "generator/parallel.h"
#include "generator/scalar.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"

using platform::Bank;
using platform::BankPtr;

int32_t NoisePerm[513];
float NoiseValues[512];

namespace {

// The permutation of the improved-noise reference implementation (2002).
constexpr int32_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Stored y-major so that rows of the map are contiguous; indexed [x, y]
// through the accessors.
constexpr size_t kGridCells = static_cast<size_t>(kValueNoiseMaxWidth) * kValueNoiseMaxHeight;
float g_grid[kGridCells];
float g_lattice[kGridCells];

inline float& Grid(int32_t x, int32_t y) { return g_grid[static_cast<size_t>(y) * kValueNoiseMaxWidth + x]; }
inline float& Lattice(int32_t x, int32_t y) {
  return g_lattice[static_cast<size_t>(y) * kValueNoiseMaxWidth + x];
}

inline float FadeF(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float LerpF(float t, float a, float b) { return a + t * (b - a); }

// (1 - Cos(t * 180 degrees)) / 2, the product t * 180 in single precision.
inline float CosineWeight(float t) { return static_cast<float>((1.0 - CosDeg(t * 180.0f)) / 2.0); }

// Int(Floor(13 ^ n)) AND 31: 13 ^ n lies below 1 for n < 0 and beyond the
// 32-bit range for n >= 9 (truncation gives INT32_MIN); both give 0.
inline int32_t PowerShift(int32_t n) {
  static constexpr int32_t kShift[9] = {1, 13, 9, 21, 17, 29, 25, 5, 1};
  return n >= 0 && n <= 8 ? kShift[n] : 0;
}

}  // namespace

float& ValueNoiseGrid(int32_t x, int32_t y) { return Grid(x, y); }
float& ValueNoiseLattice(int32_t x, int32_t y) { return Lattice(x, y); }

void ClearValueNoiseGrids() {
  std::fill(std::begin(g_grid), std::end(g_grid), 0.0f);
  std::fill(std::begin(g_lattice), std::end(g_lattice), 0.0f);
}

int32_t InitNoise(float range) {
  const double lo = -static_cast<double>(range), hi = static_cast<double>(range);
  for (int32_t i = 0; i < 256; ++i) {
    NoisePerm[i] = kPermutation[i];
    NoisePerm[i + 256] = kPermutation[i];
    NoiseValues[i] = static_cast<float>(platform::Rnd(lo, hi));
    NoiseValues[i + 256] = static_cast<float>(platform::Rnd(lo, hi));
  }
  return 0;
}

float Fade(float t) { return FadeF(t); }

float NoiseLerp(float t, float a, float b) { return LerpF(t, a, b); }

float ValueNoise3D(float x, float y, float z, int32_t seed) {
  const float s = static_cast<float>(seed);
  x += s;
  y += s;
  z += s;
  const double fx_floor = std::floor(static_cast<double>(x));
  const double fy_floor = std::floor(static_cast<double>(y));
  const double fz_floor = std::floor(static_cast<double>(z));
  const int32_t X = platform::TruncToInt(fx_floor) & 255;
  const int32_t Y = platform::TruncToInt(fy_floor) & 255;
  const int32_t Z = platform::TruncToInt(fz_floor) & 255;
  // The fraction of a float is exact in single precision.
  const float fx = static_cast<float>(static_cast<double>(x) - fx_floor);
  const float fy = static_cast<float>(static_cast<double>(y) - fy_floor);
  const float fz = static_cast<float>(static_cast<double>(z) - fz_floor);
  const float u = FadeF(fx), v = FadeF(fy), w = FadeF(fz);

  const int32_t* P = NoisePerm;
  const float* V = NoiseValues;
  const int32_t k = P[X] + Y, k0 = P[k] + Z, k1 = P[k + 1] + Z;
  const int32_t q = P[X + 1] + Y, q0 = P[q] + Z, q1 = P[q + 1] + Z;
  return LerpF(w, LerpF(v, LerpF(u, V[k0], V[q0]), LerpF(u, V[k1], V[q1])),
               LerpF(v, LerpF(u, V[k0 + 1], V[q0 + 1]), LerpF(u, V[k1 + 1], V[q1 + 1])));
}

float FractalNoise(float x, float y, float z, float size, int32_t seed, int32_t skip, int32_t octaves) {
  if (seed == 0) seed = platform::Millisecs();
  const float s = static_cast<float>(seed);
  x += s;
  y += s;
  z += s;
  float total = 0.0f;
  const float base = size;
  for (int32_t i = 0; i < skip; ++i) size /= 2.0f;
  while (size >= 1.0f && octaves > skip) {
    total += ValueNoise3D(x / size, y / size, z / size, seed) * size;
    size /= 2.0f;
    --octaves;
  }
  return total / base;
}

float IntegerNoise(int32_t x, int32_t y, int32_t seed) {
  using platform::WrapAdd;
  using platform::WrapMul;
  int32_t n = WrapAdd(WrapAdd(x, WrapMul(57, y)), seed);
  n = platform::WrapShl(n, PowerShift(n));
  const int32_t inner = WrapAdd(WrapMul(WrapMul(n, n), 15731), 789221);
  const int32_t hash = WrapAdd(WrapMul(n, inner), 1376312589) & 2147483647;
  return static_cast<float>(1.0 - hash / 1073741824.0);
}

BankPtr CreateValueNoiseMap(int32_t width, float detail, float scale, int32_t ox, int32_t oy, int32_t seed,
                            int32_t tileX, int32_t tileY, int32_t smooth) {
  width = std::min(width, kValueNoiseMaxWidth);
  if (width < 2) return std::make_shared<Bank>(0);
  const int32_t h = width / 2;
  auto bank = std::make_shared<Bank>(static_cast<size_t>(width) * h);

  // Base layer: a one-cell hash.
  ParallelFor(h, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        Grid(x, y) = IntegerNoise(platform::WrapAdd(x, ox), platform::WrapAdd(y, oy), seed);
      }
    }
  });

  float amp = detail * scale * 16.0f;
  int32_t H = width / 2;
  float lo = 65536.0f, hi = 0.0f;
  amp = amp * scale;
  do {
    // The octave's lattice, always from the hash's corner (no offsets).
    const int32_t rows = H / 2;
    ParallelFor(rows, [&](int32_t j_begin, int32_t j_end) {
      for (int32_t j = j_begin; j < j_end; ++j) {
        for (int32_t k = 0; k < H; ++k) Lattice(k, j) = IntegerNoise(k, j, seed) * amp;
      }
    });
    // Column H and row H div 2 are not written above: they keep what earlier
    // octaves left (zero at start-up), and the tiling copies from them.
    if (tileY == 1) {
      for (int32_t m = 0; m < H; ++m) Lattice(m, 0) = Lattice(m, H / 2);
    }
    if (tileX == 1) {
      for (int32_t m = 0; m < H; ++m) Lattice(0, m) = Lattice(H, m);
    }

    // Map cells per lattice step, a float quotient: for widths that are not
    // powers of two it has a fraction, and the cell coordinates below are
    // truncated. Lattice rows j never share a map row, so rows can be split
    // among threads.
    const float cell = static_cast<float>(width) / static_cast<float>(H);
    const float step = 1.0f / cell;
    const int32_t last = platform::TruncToInt(cell - 1.0f);
    // The weights depend only on the position inside a lattice cell; ty and
    // tx grow by repeated addition as in the cell loops.
    std::vector<float> wy(static_cast<size_t>(std::max(last + 1, 0))), wx(wy.size());
    float t = 0.0f;
    for (int32_t m = 0; m <= last; ++m, t += step) wy[m] = CosineWeight(t);
    t = 0.0f;
    for (int32_t l = 0; l <= last; ++l, t += step) wx[l] = smooth != 0 ? CosineWeight(t) : t;

    std::mutex extremes_mutex;
    ParallelFor(rows, [&](int32_t j_begin, int32_t j_end) {
      float local_lo = 65536.0f, local_hi = 0.0f;
      for (int32_t j = j_begin; j < j_end; ++j) {
        for (int32_t k = 0; k < H; ++k) {
          const float c00 = Lattice(k, j), c10 = Lattice(k + 1, j);
          const float c01 = Lattice(k, j + 1), c11 = Lattice(k + 1, j + 1);
          for (int32_t m = 0; m <= last; ++m) {
            const int32_t gy = platform::TruncToInt(static_cast<float>(j) * cell + static_cast<float>(m));
            if (gy < 0 || gy >= kValueNoiseMaxHeight) continue;
            for (int32_t l = 0; l <= last; ++l) {
              const int32_t gx = platform::TruncToInt(static_cast<float>(k) * cell + static_cast<float>(l));
              if (gx < 0 || gx >= kValueNoiseMaxWidth) continue;
              float& g = Grid(gx, gy);
              const float v = g + (c00 * (1.0f - wx[l]) + c10 * wx[l]) * (1.0f - wy[m]) +
                              (c01 * (1.0f - wx[l]) + c11 * wx[l]) * wy[m];
              g = v;
              if (v < local_lo) local_lo = v;
              if (v > local_hi) local_hi = v;
            }
          }
        }
      }
      std::lock_guard lock(extremes_mutex);
      if (local_lo < lo) lo = local_lo;
      if (local_hi > hi) hi = local_hi;
    });

    H = H / 2;
    amp = amp * scale;
  } while (H > 2);

  // Normalise over the extremes of every value written. Equal extremes make
  // every cell 0, as the formula does: its 0 / 0 truncates to INT32_MIN,
  // whose low byte is stored.
  uint8_t* out = bank->Data();
  ParallelFor(h, [&](int32_t y_begin, int32_t y_end) {
    for (int32_t y = y_begin; y < y_end; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const int32_t v = lo == hi ? 0 : platform::TruncToInt(Remap(Grid(x, y), lo, hi, 0.0f, 255.0f));
        out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(v);
      }
    }
  });
  return bank;
}
