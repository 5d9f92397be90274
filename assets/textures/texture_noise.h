#pragma once
// Deterministic noise for the texture generators: improved-Perlin gradient
// noise over a permutation made from a fixed seed, with fractal sums. Kept
// apart from the planet generator's noise tables, whose random draws the
// planets depend on, so that the textures come out byte for byte the same
// on every build.

#include <array>
#include <cstdint>

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

class TextureNoise {
 public:
  // The permutation is shuffled from `seed`; different seeds give
  // unrelated noise.
  explicit TextureNoise(uint64_t seed);

  // Gradient noise, 0 at lattice points, about -1..1.
  double Noise(double x, double y, double z) const;
  double Noise(Vec3 p) const { return Noise(p.x, p.y, p.z); }
  // 2-D gradient noise whose lattice repeats every `period` cells in x and
  // y (period 1..256), for textures that tile.
  double TileNoise(double x, double y, int period) const;

  // Sum of `octaves` octaves, each twice as fine and `gain` times as
  // strong, divided by the sum of the weights: about -1..1 (rarely beyond
  // +-0.7 with many octaves).
  double Fbm(Vec3 p, int octaves, double gain = 0.5) const;
  // Ridged sum: 1 - |noise| per octave, squared, weighted by the octave
  // before; 0..1 with thin bright ridges.
  double Ridged(Vec3 p, int octaves, double gain = 0.5) const;
  // Fbm of TileNoise; the lattice period doubles with each octave, so the
  // sum repeats every `period` units of x and y.
  double TileFbm(double x, double y, int period, int octaves, double gain = 0.5) const;
  double TileRidged(double x, double y, int period, int octaves, double gain = 0.5) const;

 private:
  std::array<uint8_t, 512> perm_{};
};

// Smooth Hermite step of v between edge0 and edge1, clamped to 0..1.
double SmoothStep(double edge0, double edge1, double v);
double Clamp01(double v);
double Mix(double a, double b, double t);
