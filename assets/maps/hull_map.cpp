#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "asset_random.h"
#include "map_families.h"
#include "platform/numeric.h"
#include "sphere_grid.h"

// Armour of a battle station: rings of large plates running round the
// sphere, about as wide as they are tall, on seams shared from ring to ring, each of its own shade, gathered
// into larger sectors of a common tone, with a little grime. The fine
// panelling lies over it in the station's cloud and detail images.

namespace {

// A fixed shade in -1 .. 1 for a plate or sector.
double Shade(uint64_t seed, int32_t ring, int32_t column) {
  AssetRandom random(seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(ring)) << 32) ^
                     static_cast<uint64_t>(static_cast<uint32_t>(column)) * 0x9E3779B1ull);
  return random.Uniform(-1.0, 1.0);
}

struct Plating {
  int32_t rings;  // from pole to pole
  uint64_t seed;
  // Rings of the coarser layout whose column count a ring takes: the plates
  // of several rings then stand on the same seams, as armour does, instead
  // of each ring shifting against the next like courses of bricks.
  int32_t column_rings;

  // The shade of the plate at (latitude -90..90, longitude 0..1 of a turn).
  double ShadeAt(double latitude, double turn) const {
    const int32_t ring = std::clamp(platform::FloorToInt((90.0 - latitude) / 180.0 * rings), 0, rings - 1);
    const int32_t outer = std::clamp(platform::FloorToInt((90.0 - latitude) / 180.0 * column_rings), 0, column_rings - 1);
    const double middle = 90.0 - (outer + 0.5) * 180.0 / column_rings;
    // Near-square plates: fewer columns toward the poles, never fewer than four.
    const int32_t columns =
        std::max(4, platform::TruncToInt(2.0 * rings * std::cos(middle * std::numbers::pi / 180.0) + 0.5));
    // Column 0 straddles the map's left and right edges, so they join.
    const int32_t column = platform::FloorToInt(turn * columns + 0.5) % columns;
    return Shade(seed, ring, column);
  }
};

}  // namespace

platform::BankPtr CreateHullMap(int32_t width, int32_t seed) {
  if (width < 2) return nullptr;
  AssetRandom random(0x4011D000u + static_cast<uint64_t>(seed));
  const int32_t plate_rings = 12 + 2 * platform::TruncToInt(random.Uniform() * 5);
  const uint64_t plate_seed = random.Next();
  const int32_t sector_rings = 5 + platform::TruncToInt(random.Uniform() * 4);
  const Plating plates{plate_rings, plate_seed, sector_rings};
  const Plating sectors{sector_rings, random.Next(), sector_rings};
  const int32_t noiseSeed = seed * 37 + 29;
  const SphereGrid grid(width);
  const std::vector<float> field = FillField(grid, [&](const SpherePoint& p, int32_t x, int32_t y) {
    const double latitude = grid.Latitude(y);
    const double turn = (x + 0.5) / grid.Width();
    const double sector = sectors.ShadeAt(latitude, turn);
    const double plate = plates.ShadeAt(latitude, turn);
    const double grime = 0.2 * SphereNoise(p, 8.0, 2, noiseSeed);
    return static_cast<float>(0.55 * sector + 0.4 * plate + grime);
  });
  return FieldToBytes(field, FieldPercentile(field, 0.005), FieldPercentile(field, 0.995));
}
