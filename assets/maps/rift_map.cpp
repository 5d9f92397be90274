#include <algorithm>
#include <cmath>
#include <vector>

#include "body_maps.h"
#include "sphere_features.h"

// Fractured ice: long arcs of small circles, bent by noise so that none is
// ruler-straight, each a dark trough between two raised lips, in families
// of nearly parallel arcs; a set of parallel stripes round one pole; and
// between them smooth, softly cratered plains.

namespace {

struct Arc {
  SpherePoint axis;    // the circle's centre
  double level;        // cos of its angular radius
  double slope;        // sin of it: turns a step of the cosine into an angle
  SpherePoint middle;  // the arc's middle, on the circle
  double reach;        // chord half-length of the arc
  double width;        // trough half-width
};

SpherePoint Normalised(const SpherePoint& p) {
  const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  return l > 1e-9 ? SpherePoint{p.x / l, p.y / l, p.z / l} : SpherePoint{0, 1, 0};
}

// A trough with a lip either side, `off` and `width` in the same units.
double Fracture(double off, double width) {
  const double a = off / width;
  const double lip = (std::fabs(off) - 2.0 * width) / width;
  return -std::exp(-a * a) + 0.45 * std::exp(-lip * lip);
}

}  // namespace

platform::BankPtr CreateRiftMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0x41F75000u + static_cast<uint64_t>(seed));
  const int32_t noiseSeed = seed * 37 + 23;
  std::vector<Arc> arcs;
  const int32_t families = 10 + static_cast<int32_t>(random.Uniform() * 5.0);
  for (int32_t f = 0; f < families; ++f) {
    const SpherePoint axis = RandomSpherePoint(random);
    const double radius = random.Uniform(0.5, 1.4);
    const SpherePoint toward = RandomSpherePoint(random);
    // The arc's middle: the point of the circle nearest `toward`.
    const double lift = Dot(toward, axis);
    const SpherePoint flat =
        Normalised({toward.x - lift * axis.x, toward.y - lift * axis.y, toward.z - lift * axis.z});
    const SpherePoint middle = Normalised({axis.x * std::cos(radius) + flat.x * std::sin(radius),
                                           axis.y * std::cos(radius) + flat.y * std::sin(radius),
                                           axis.z * std::cos(radius) + flat.z * std::sin(radius)});
    const double reach = random.Uniform(0.7, 1.3);
    const int32_t count = 1 + static_cast<int32_t>(random.Uniform() * 4.0);
    double offset = 0.0;
    for (int32_t k = 0; k < count; ++k) {
      arcs.push_back({axis, std::cos(radius + offset), std::sin(radius + offset), middle, reach, random.Uniform(0.055, 0.085)});
      offset += random.Uniform(0.18, 0.28);
    }
  }
  // Stripes round one pole.
  const SpherePoint pole = Normalised({random.Uniform(-0.2, 0.2), -1.0, random.Uniform(-0.2, 0.2)});
  for (int32_t k = 0; k < 4; ++k) {
    const double radius = 0.25 + 0.14 * k;
    arcs.push_back({pole, std::cos(radius), std::sin(radius), pole, 9.0, 0.04});
  }
  const std::vector<float> field = FillField(SphereGrid(width), [&](const SpherePoint& p, int32_t, int32_t) {
    const SpherePoint q = WarpOnSphere(p, 0.05, 2.5, noiseSeed);
    // Fresh bright ice beside older, greyer plains, faint: the planet's own
    // noise gives the broad shading, so that a new seed looks new even on
    // the same fractures.
    double v = 0.3 * SphereNoise(p, 1.8, 5, noiseSeed + 41);
    for (const Arc& a : arcs) {
      const double s = ChordDistance(q, a.middle) / a.reach;
      if (s >= 1.0) continue;
      const double off = (Dot(q, a.axis) - a.level) / a.slope;
      if (std::fabs(off) > 4.0 * a.width) continue;
      // The arc fades out at its ends.
      v += (1.0 - s * s) * Fracture(off, a.width);
    }
    return static_cast<float>(v);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.003), FieldPercentile(field, 0.997));
}
