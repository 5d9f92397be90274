#pragma once
// The plate height map: 3D fractal noise sampled on a sphere, so the map
// wraps around in x, then contrast-stretched into flat high plateaus.

#include <cstdint>
#include <functional>

#include "platform/bank.h"

// Called after each finished column x of the first pass, in column order;
// returning false abandons the map.
using PlateProgress = std::function<bool(int32_t x)>;

// A new byte map of width x (width div 2) bytes. First pass, per cell:
// n = Clamp(Int(Remap(FractalNoise(p * scale, scale, seed, 0, octaves),
// -range, range, 0, 255))) at the cell's point p on a sphere of `radius`
// shifted to positive coordinates (longitude from x + xOffset, colatitude
// from y + yOffset over `height` rows). Second pass: Lighten(Int(Remap(n,
// min, max, 64, 192)), Int(Remap(n, 128, 160, 96, 255))), clamped, where min
// and max are the first pass's extremes; a flat first pass (min = max)
// takes 128, the middle of 64..192, for the first term instead of dividing
// by zero. Rows from width div 2 on lie outside the map and are not
// computed. InitNoise must have run. The columns are computed on
// GeneratorThreads() threads; the bytes do not depend on the count.
// Null when width < 1 or when `progress` returned false.
platform::BankPtr CreatePlateMap(int32_t width, int32_t height, float range, float radius, int32_t scale,
                                 int32_t seed, int32_t octaves, int32_t xOffset, int32_t yOffset,
                                 const PlateProgress& progress = {});
