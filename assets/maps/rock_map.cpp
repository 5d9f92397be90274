#include <algorithm>
#include <cmath>

#include "generator/noise.h"
#include "map_families.h"
#include "sphere_grid.h"

namespace {

constexpr int32_t kOctaves = 6;

// A rotation per octave, so the lattices of the octaves do not line up and
// the noise's axis-aligned cells do not show as boxes.
struct Rotation {
  double m[3][3];
};

Rotation MakeRotation(double yaw, double pitch) {
  const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
  return {{{cy, sy * sp, sy * cp}, {0, cp, -sp}, {-sy, cy * sp, cy * cp}}};
}

SpherePoint Rotate(const Rotation& r, const SpherePoint& p) {
  return {r.m[0][0] * p.x + r.m[0][1] * p.y + r.m[0][2] * p.z, r.m[1][0] * p.x + r.m[1][1] * p.y + r.m[1][2] * p.z,
          r.m[2][0] * p.x + r.m[2][1] * p.y + r.m[2][2] * p.z};
}

const Rotation* OctaveRotations() {
  static const auto table = [] {
    static Rotation r[kOctaves];
    for (int32_t o = 0; o < kOctaves; ++o) r[o] = MakeRotation(0.9 + 1.7 * o, 0.4 + 1.1 * o);
    return r;
  }();
  return table;
}

// Ridged multifractal: 1 - |noise| peaks along the noise's zero lines, and
// each octave is weighted by the one before, so fine detail gathers on the
// crests and the valleys stay smooth, as on weathered rock.
double RidgedNoise(const SpherePoint& p, int32_t seed) {
  const Rotation* rotations = OctaveRotations();
  double frequency = 2.4;
  double amplitude = 1.0;
  double weight = 1.0;
  double total = 0.0;
  for (int32_t octave = 0; octave < kOctaves; ++octave) {
    const SpherePoint q = Rotate(rotations[octave], p);
    const double shift = 96.0 + octave * 23.719;
    const double n = ValueNoise3D(static_cast<float>(q.x * frequency + shift),
                                  static_cast<float>(q.y * frequency + shift * 0.73),
                                  static_cast<float>(q.z * frequency + shift * 1.29), seed);
    double ridge = 1.0 - std::fabs(n);
    ridge *= ridge;
    ridge *= weight;
    weight = std::clamp(ridge * 2.0, 0.0, 1.0);
    total += ridge * amplitude;
    amplitude *= 0.5;
    frequency *= 2.07;
  }
  return total;
}

}  // namespace

platform::BankPtr CreateRockMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  // ValueNoise3D adds the seed to every coordinate; spread the seeds over
  // its 256-cell period so neighbouring numbers are not shifted copies.
  const int32_t noiseSeed = seed * 37;
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    // Warping the point by low-frequency noise bends the crests the way
    // erosion and folding do.
    const SpherePoint warped{p.x + 0.13 * SphereNoise(p, 2.0, 1, noiseSeed + 11),
                             p.y + 0.13 * SphereNoise(p, 2.0, 1, noiseSeed + 23),
                             p.z + 0.13 * SphereNoise(p, 2.0, 1, noiseSeed + 47)};
    // The root lifts the basins out of black without flattening the crests.
    return static_cast<float>(std::pow(RidgedNoise(warped, noiseSeed), 0.7));
  });
  return FieldToBytes(field, FieldPercentile(field, 0.005), FieldPercentile(field, 0.995));
}
