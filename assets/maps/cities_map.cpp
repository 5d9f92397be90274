#include <algorithm>
#include <cmath>
#include <numbers>

#include "generator/parallel.h"
#include "map_families.h"
#include "asset_random.h"
#include "platform/numeric.h"
#include "sphere_grid.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kPolarCircle = 66.0 * kDegree;

// One settlement: a Gaussian spot of light on the sphere.
struct Blob {
  SpherePoint centre;
  double latitude = 0;   // radians
  double longitude = 0;  // radians, 0 .. 2 pi
  double radius = 0;     // radians
  double peak = 0;
};

struct CityStyle {
  int regions;           // clusters, each a core with satellites
  double coreRadius[2];  // degrees
  int satellites[2];
  double spread;         // degrees: typical distance of a satellite from its core
  double townRadius[2];  // degrees
  int towns;             // lone small towns anywhere
};

constexpr CityStyle kStyles[] = {
    {60, {1.5, 3.0}, {10, 30}, 4.5, {0.4, 1.0}, 400},
    {16, {3.0, 5.0}, {40, 90}, 8.0, {0.5, 1.3}, 120},
    {40, {0.8, 1.6}, {3, 10}, 2.5, {0.3, 0.7}, 2200},
};

Blob MakeBlob(double latitude, double longitude, double radius, double peak) {
  longitude = std::fmod(longitude, 2.0 * std::numbers::pi);
  if (longitude < 0) longitude += 2.0 * std::numbers::pi;
  const double ring = std::cos(latitude);
  // Same axes as SphereGrid: y up, longitude from +x toward +z.
  return {{ring * std::cos(longitude), std::sin(latitude), ring * std::sin(longitude)}, latitude, longitude, radius,
          peak};
}

// Settlements keep away from the polar regions: latitudes within about
// +-60 degrees, evenly spread over the sphere's area.
double DrawLatitude(AssetRandom& random) { return std::asin(random.Uniform(-0.86, 0.86)); }

std::vector<Blob> MakeSettlements(const CityStyle& style, uint64_t seed) {
  AssetRandom random(seed);
  std::vector<Blob> blobs;
  for (int r = 0; r < style.regions; ++r) {
    const double latitude = DrawLatitude(random);
    const double longitude = random.Uniform(0, 2.0 * std::numbers::pi);
    const double core = random.Uniform(style.coreRadius[0], style.coreRadius[1]) * kDegree;
    blobs.push_back(MakeBlob(latitude, longitude, core, random.Uniform(1.2, 2.0)));
    const int count = style.satellites[0] +
                      platform::TruncToInt(random.Uniform() * (style.satellites[1] - style.satellites[0] + 1));
    for (int s = 0; s < count; ++s) {
      // Exponential distances: most satellites hug the core, a few stray.
      const double distance = -std::log(1.0 - random.Uniform()) * style.spread * kDegree;
      const double bearing = random.Uniform(0, 2.0 * std::numbers::pi);
      const double satLatitude = latitude + distance * std::cos(bearing);
      if (std::fabs(satLatitude) > kPolarCircle) continue;  // nobody settles the polar regions
      const double satLongitude = longitude + distance * std::sin(bearing) / std::max(0.2, std::cos(latitude));
      const double radius = random.Uniform(style.townRadius[0], style.townRadius[1] * 1.6) * kDegree;
      blobs.push_back(MakeBlob(satLatitude, satLongitude, radius, random.Uniform(0.4, 1.2)));
    }
  }
  for (int t = 0; t < style.towns; ++t) {
    const double latitude = DrawLatitude(random);
    const double longitude = random.Uniform(0, 2.0 * std::numbers::pi);
    const double radius = random.Uniform(style.townRadius[0], style.townRadius[1]) * kDegree;
    blobs.push_back(MakeBlob(latitude, longitude, radius, random.Uniform(0.25, 0.8)));
  }
  return blobs;
}

}  // namespace

platform::BankPtr CreateCitiesMap(int32_t width, int32_t variant) {
  if (width < 2 || variant < 1 || variant > 3) return nullptr;
  const SphereGrid grid(width);
  const int32_t height = grid.Height();
  const CityStyle& style = kStyles[variant - 1];
  const std::vector<Blob> blobs = MakeSettlements(style, 0xC17E5000u + static_cast<uint64_t>(variant));
  constexpr double kReach = 3.0;  // radii: beyond this a blob's light is below 1/8000

  std::vector<float> light(static_cast<size_t>(width) * static_cast<size_t>(height));
  ParallelFor(height, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      const double rowLatitude = grid.Latitude(y) * kDegree;
      float* row = light.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (const Blob& blob : blobs) {
        const double reach = kReach * blob.radius;
        if (std::fabs(rowLatitude - blob.latitude) > reach) continue;
        // Columns within reach: the longitude span widens toward the poles.
        const double ring = std::cos(rowLatitude);
        int32_t first = 0;
        int32_t count = width;
        if (ring > reach) {
          const double halfSpan = std::asin(std::min(1.0, reach / ring));
          const double columnsPerRadian = width / (2.0 * std::numbers::pi);
          first = platform::FloorToInt((blob.longitude - halfSpan) * columnsPerRadian - 0.5);
          count = std::min(width, platform::FloorToInt(2.0 * halfSpan * columnsPerRadian) + 3);
        }
        const double scale = 1.0 / (blob.radius * blob.radius);
        for (int32_t i = 0; i < count; ++i) {
          const int32_t x = ((first + i) % width + width) % width;
          const SpherePoint p = grid.Point(x, y);
          const double dx = p.x - blob.centre.x;
          const double dy = p.y - blob.centre.y;
          const double dz = p.z - blob.centre.z;
          const double d2 = (dx * dx + dy * dy + dz * dz) * scale;
          if (d2 < kReach * kReach) row[x] += static_cast<float>(blob.peak * std::exp(-d2));
        }
      }
    }
  });

  // Soft saturation keeps overlapping cores from clipping into flat discs;
  // the grain breaks the light into districts.
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t x, int32_t y) {
    const float sum = light[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
    if (sum < 0.004f) return 0.0f;
    const double grain = 0.8 + 0.35 * SphereNoise(p, 30.0, 3, 41 + variant);
    return static_cast<float>(255.0 * (1.0 - std::exp(-1.6 * sum)) * grain);
  });
  return FieldToBytes(field, 0.0f, 255.0f);
}
