/*
 * Builds a byte height map of width by width div 2 cells from fractal noise sampled on a sphere,
 * then stretches its contrast in a second pass. The first pass splits the columns over ParallelFor
 * workers; each worker keeps its own lowest and highest value and merges them into shared extremes
 * under a mutex, which the second pass then reads. With a progress callback, the columns go in
 * blocks of 64 and the callback runs between blocks on the calling thread. The second pass splits
 * the rows over the workers and rewrites each byte in place.
 */
#include "plate_map.h"

#include <algorithm>
#include <mutex>

#include "generator/blend.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/scalar.h"
#include "platform/numeric.h"

namespace {

// Columns computed ahead of the progress calls: small enough that the
// progress display keeps moving, large enough to keep the threads busy.
constexpr int32_t kColumnsPerBlock = 64;

}  // namespace

platform::BankPtr CreatePlateMap(int32_t width, int32_t height, float range, float radius, int32_t scale,
                                 int32_t seed, int32_t octaves, int32_t xOffset, int32_t yOffset,
                                 const PlateProgress& progress) {
  if (width < 1) return nullptr;
  // The map's height comes from width alone; `height` only spreads the colatitude. For width 2048
  // the map is 2048 x 1024 cells.
  const int32_t mapHeight = width / 2;
  auto map = std::make_shared<platform::Bank>(static_cast<size_t>(width) * static_cast<size_t>(mapHeight));
  // Rows past the map's own height would wrap onto other rows.
  const int32_t rows = std::clamp(height, 0, mapHeight);
  uint8_t* cells = map->Data();
  const float size = static_cast<float>(scale);

  int32_t low = 255;
  int32_t high = 0;
  std::mutex extremes;

  auto columns = [&](int32_t begin, int32_t end) {
    int32_t localLow = 255;
    int32_t localHigh = 0;
    for (int32_t x = begin; x < end; ++x) {
      // The +0.5 samples each column's middle: for width 2048, x 0 gives 0.088 degrees. Column
      // width would land on 360 degrees again, so the map wraps in x.
      const float longitude = (static_cast<float>(x + xOffset) + 0.5f) * 360.0f / static_cast<float>(width);
      const double cosLongitude = CosDeg(longitude);
      const double sinLongitude = SinDeg(longitude);
      for (int32_t y = 0; y < rows; ++y) {
        const float colatitude = (static_cast<float>(y + yOffset) + 0.5f) * 180.0f / static_cast<float>(height);
        const double sinColatitude = SinDeg(colatitude);
        // Adding the radius moves the sphere into positive coordinates, 0 to 5 for radius 2.5.
        const float px = static_cast<float>(radius + radius * sinColatitude * cosLongitude);
        const float py = static_cast<float>(radius + radius * CosDeg(colatitude));
        const float pz = static_cast<float>(radius + radius * sinColatitude * sinLongitude);
        const float v = FractalNoise(px * size, py * size, pz * size, size, seed, 0, octaves);
        // With range 1, a noise value of 0 remaps to 127.5, which truncates to 127.
        const int32_t n = ClampInt(platform::TruncToInt(Remap(v, -range, range, 0.0f, 255.0f)), 0, 255);
        localLow = std::min(localLow, n);
        localHigh = std::max(localHigh, n);
        cells[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)] =
            static_cast<uint8_t>(n);
      }
    }
    // The lock is taken once per call, after all of its columns, not once per cell.
    std::lock_guard<std::mutex> lock(extremes);
    low = std::min(low, localLow);
    high = std::max(high, localHigh);
  };

  if (!progress) {
    ParallelFor(width, columns);
  } else {
    for (int32_t block = 0; block < width; block += kColumnsPerBlock) {
      const int32_t end = std::min(width, block + kColumnsPerBlock);
      ParallelFor(end - block, [&](int32_t begin, int32_t stop) { columns(block + begin, block + stop); });
      // The callback sees each column of a block only after the whole block is done. A false
      // return drops the map, and its later blocks are never computed.
      for (int32_t x = block; x < end; ++x) {
        if (!progress(x)) return nullptr;
      }
    }
  }

  // Contrast stretch with plateaus: the used range onto 64..192, and the
  // steep line through (128, 96) and (160, 255) lifting the highs to 255.
  const bool flat = low == high;
  const float fromLow = static_cast<float>(low);
  const float fromHigh = static_cast<float>(high);
  ParallelFor(rows, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      uint8_t* row = cells + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int32_t x = 0; x < width; ++x) {
        const float p = row[x];
        // With low 100 and high 200, a byte of 150 becomes 128.
        const int32_t a = flat ? 128 : platform::TruncToInt(Remap(p, fromLow, fromHigh, 64.0f, 192.0f));
        // This line gives 96 at 128 and -43 at 100; for 200 it gives 453. The clamp below keeps
        // the blended result in the range 0 to 255.
        const int32_t b = platform::TruncToInt(Remap(p, 128.0f, 160.0f, 96.0f, 255.0f));
        row[x] = static_cast<uint8_t>(ClampInt(BlendLighten(a, b), 0, 255));
      }
    }
  });
  return map;
}
