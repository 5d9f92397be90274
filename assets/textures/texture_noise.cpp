/*
 * Deterministic gradient noise built on a seeded 256-entry permutation, stored twice over in perm_
 * so that chained lookups never need wrapping. Noise (3-D) and TileNoise (2-D, periodic) hash the
 * corners of the lattice cell through perm_, take each corner gradient's dot product with the
 * offset to the point, and blend the results with the quintic Fade. Fbm, Ridged, TileFbm and
 * TileRidged sum octaves of these noises, doubling the frequency and shifting the lattice each
 * octave, then divide by the total weight. SmoothStep, Clamp01 and Mix are the scalar helpers used
 * here and by the generators.
 */
#include "texture_noise.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"
#include "asset_random.h"

namespace {

// Floor without a library call (std::floor is one on plain x86-64); the
// truncation goes through the range-checked conversion.
inline int FastFloor(double v) {
  // Truncation rounds toward zero, so a negative non-integer needs one step down. For -1.3, i is
  // -1, and since -1.3 < -1 the result is -2. For -2.0, i is -2 and stays.
  const int i = platform::TruncToInt(v);
  return v < i ? i - 1 : i;
}

// The polynomial is 6t^5 - 15t^4 + 10t^3. It is 0 at t=0 and 1 at t=1, and its first and second
// derivatives vanish at both ends, so the blend stays smooth across cell borders. Fade(0.5) is
// 0.5.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// The twelve edge directions of a cube, four of them twice, as in the
// improved-noise reference; looked up rather than branched on.
constexpr double kGrad3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                  {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                                  {1, 1, 0},  {0, -1, 1},  {-1, 1, 0}, {0, -1, -1}};

double Grad3(int hash, double x, double y, double z) {
  // hash is a perm_ entry in 0..255, and the low four bits pick one of the 16 rows.
  const double* g = kGrad3[hash & 15];
  return g[0] * x + g[1] * y + g[2] * z;
}

double Grad2(int hash, double x, double y) {
  // Eight directions of equal weight.
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      // Scaling by 1.41421356 gives the axis gradients the same length as the diagonal ones such
      // as (1,1), which is the "equal weight" above.
      return 1.41421356 * x;
    case 5:
      return -1.41421356 * x;
    case 6:
      return 1.41421356 * y;
    default:
      return -1.41421356 * y;
  }
}

// Octave offsets keep the lattices of successive octaves from lining up at
// the origin.
constexpr double kShift[12][3] = {{0.0, 0.0, 0.0},      {17.13, -3.71, 9.42}, {-5.27, 11.9, -13.3},
                                  {31.7, 7.77, 2.19},   {-23.1, -19.4, 5.53}, {3.37, 29.6, -27.8},
                                  {13.9, -31.2, 17.4},  {-37.5, 4.41, -7.93}, {41.3, 23.8, 35.1},
                                  {-11.6, -43.9, 21.7}, {47.2, -15.5, -39.4}, {-29.9, 37.3, 43.8}};

}  // namespace

TextureNoise::TextureNoise(uint64_t seed) {
  std::array<uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  AssetRandom random(seed);
  // Fisher-Yates shuffle: j is drawn from 0..i, so every element is swapped at most once from the
  // top down.
  for (int i = 255; i > 0; --i) {
    const int j = static_cast<int>(random.Next() % static_cast<uint64_t>(i + 1));
    std::swap(p[i], p[j]);
  }
  // Doubling lets the hash chains in Noise index past 255. A = perm_[X] + Y reaches at most 510,
  // so A + 1 and AA + 1 reach at most 511.
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double TextureNoise::Noise(double x, double y, double z) const {
  const int ix = FastFloor(x), iy = FastFloor(y), iz = FastFloor(z);
  // & 255 wraps the lattice coordinates, so Noise repeats every 256 units. For negative cells
  // two's complement gives -1 & 255 = 255.
  const int X = ix & 255, Y = iy & 255, Z = iz & 255;
  x -= ix;
  y -= iy;
  z -= iz;
  const double u = Fade(x), v = Fade(y), w = Fade(z);
  // Nested hashing: x picks a row, y offsets it, and z offsets again, giving one hash per corner.
  const int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
  const int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
  const double x0 = Mix(Grad3(perm_[AA], x, y, z), Grad3(perm_[BA], x - 1, y, z), u);
  const double x1 = Mix(Grad3(perm_[AB], x, y - 1, z), Grad3(perm_[BB], x - 1, y - 1, z), u);
  const double x2 = Mix(Grad3(perm_[AA + 1], x, y, z - 1), Grad3(perm_[BA + 1], x - 1, y, z - 1), u);
  const double x3 = Mix(Grad3(perm_[AB + 1], x, y - 1, z - 1), Grad3(perm_[BB + 1], x - 1, y - 1, z - 1), u);
  // Trilinear blend of the eight corner values: along x with u, then along y with v, then along z
  // with w.
  return Mix(Mix(x0, x1, v), Mix(x2, x3, v), w);
}

double TextureNoise::TileNoise(double x, double y, int period) const {
  const int ix = FastFloor(x), iy = FastFloor(y);
  // The double modulo keeps cell indices non-negative. With ix = -1 and period 4, -1 % 4 is -1,
  // and (-1 + 4) % 4 gives 3.
  const int X0 = ((ix % period) + period) % period, Y0 = ((iy % period) + period) % period;
  // In the last column X1 wraps to 0, so that column blends toward column 0's gradients and the
  // edges meet.
  const int X1 = (X0 + 1) % period, Y1 = (Y0 + 1) % period;
  x -= ix;
  y -= iy;
  const double u = Fade(x), v = Fade(y);
  const int h00 = perm_[perm_[X0] + Y0], h10 = perm_[perm_[X1] + Y0];
  const int h01 = perm_[perm_[X0] + Y1], h11 = perm_[perm_[X1] + Y1];
  const double a = Mix(Grad2(h00, x, y), Grad2(h10, x - 1, y), u);
  const double b = Mix(Grad2(h01, x, y - 1), Grad2(h11, x - 1, y - 1), u);
  return Mix(a, b, v) * 0.7071;
}

double TextureNoise::Fbm(Vec3 p, int octaves, double gain) const {
  double sum = 0, weight = 0, amp = 1, f = 1;
  for (int o = 0; o < octaves; ++o) {
    const double* s = kShift[o % 12];
    sum += amp * Noise(p.x * f + s[0], p.y * f + s[1], p.z * f + s[2]);
    weight += amp;
    amp *= gain;
    f *= 2.0;
  }
  // The weighted sum is normalised to a mean of the octaves and then stretched by 1.6. Zero
  // octaves return 0.
  return weight > 0 ? sum / weight * 1.6 : 0.0;
}

double TextureNoise::Ridged(Vec3 p, int octaves, double gain) const {
  double sum = 0, weight = 0, amp = 1, f = 1, prev = 1;
  for (int o = 0; o < octaves; ++o) {
    // The + 5 gives Ridged different shifts from Fbm at the same octave.
    const double* s = kShift[(o + 5) % 12];
    double r = 1.0 - std::fabs(Noise(p.x * f + s[0], p.y * f + s[1], p.z * f + s[2]));
    r *= r;
    sum += amp * r * prev;
    // Each octave is weighted by the previous ridge value, clamped to 0..1, which keeps ridges on
    // top of ridges. The first octave uses prev = 1.
    prev = std::clamp(r * 1.5, 0.0, 1.0);
    weight += amp;
    amp *= gain;
    f *= 2.0;
  }
  return weight > 0 ? sum / weight : 0.0;
}

double TextureNoise::TileFbm(double x, double y, int period, int octaves, double gain) const {
  double sum = 0, weight = 0, amp = 1;
  int per = period;
  double f = 1;
  // Octaves stop once the period passes 256, the range TileNoise takes. Period 4 with 8 octaves
  // runs 4, 8, ..., 256: seven octaves.
  for (int o = 0; o < octaves && per <= 256; ++o) {
    const double* s = kShift[o % 12];
    // Whole-cell shifts keep the period.
    sum += amp * TileNoise(x * f + std::floor(s[0]), y * f + std::floor(s[1]), per);
    weight += amp;
    amp *= gain;
    f *= 2.0;
    // Frequency and period double together, so x * f repeats every per cells exactly when x
    // repeats every period units.
    per *= 2;
  }
  return weight > 0 ? sum / weight * 1.6 : 0.0;
}

double TextureNoise::TileRidged(double x, double y, int period, int octaves, double gain) const {
  double sum = 0, weight = 0, amp = 1, prev = 1;
  int per = period;
  double f = 1;
  for (int o = 0; o < octaves && per <= 256; ++o) {
    const double* s = kShift[(o + 5) % 12];
    double r = 1.0 - std::fabs(TileNoise(x * f + std::floor(s[0]), y * f + std::floor(s[1]), per) * 1.4);
    // If the scaled noise exceeds 1 in magnitude, r goes negative. Clamping to 0 first keeps
    // squaring from turning it bright again.
    r = std::max(r, 0.0);
    r *= r;
    sum += amp * r * prev;
    prev = std::clamp(r * 1.5, 0.0, 1.0);
    weight += amp;
    amp *= gain;
    f *= 2.0;
    per *= 2;
  }
  return weight > 0 ? sum / weight : 0.0;
}

double SmoothStep(double edge0, double edge1, double v) {
  // edge0 may exceed edge1, which gives a falling step: t is 1 at v = edge1 and 0 at v = edge0.
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// t = 0 gives a and t = 1 gives b. t is not clamped.
double Mix(double a, double b, double t) { return a + (b - a) * t; }
