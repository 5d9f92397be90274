#pragma once
// The two noise generators of the planet maps: fractal value noise over a
// 3D lattice hashed through the improved-noise permutation, with lattice
// values drawn once per run from the global random generator; and the
// value-noise map built from an integer hash with cosine-interpolated
// octaves on two large float grids.

#include <cstdint>

#include "platform/bank.h"

// Permutation (entries 0..255 and again 256..511; 512 stays 0) and lattice
// values (i and i + 256 are independent values in [-range, range)).
extern int32_t NoisePerm[513];
extern float NoiseValues[512];

// The value-noise grids bound the value-noise map to 2048 x 1024 cells.
inline constexpr int32_t kValueNoiseMaxWidth = 2048;
inline constexpr int32_t kValueNoiseMaxHeight = 1024;

// Cell [x, y] of the accumulating grid and of the current octave's lattice.
// Both are zero at start-up; the lattice keeps, outside the cells an octave
// writes, what earlier octaves and calls left there. x < 2048, y < 1024.
float& ValueNoiseGrid(int32_t x, int32_t y);
float& ValueNoiseLattice(int32_t x, int32_t y);
// Sets both grids back to zero, as at start-up (for tests and tools that
// need a result independent of earlier calls).
void ClearValueNoiseGrids();

// Fills NoisePerm and NoiseValues: 512 draws of Rnd(-range, range),
// interleaved as 0, 256, 1, 257, ..., 255, 511. Returns 0.
int32_t InitNoise(float range);

// t^3 (t (6t - 15) + 10)
float Fade(float t);
// a + t (b - a): t comes first.
float NoiseLerp(float t, float a, float b);

// One octave of lattice value noise at (x + seed, y + seed, z + seed), in the
// range of NoiseValues; X, Y and Z wrap at 256.
float ValueNoise3D(float x, float y, float z, int32_t seed);

// Sum of ValueNoise3D octaves, coarsest first, sizes size, size / 2, ... while
// >= 1, at most octaves - skip of them, each weighted by its size, divided by
// the initial size. seed 0 is replaced by the millisecond clock. 0 when no
// octave runs; NaN when size is 0.
float FractalNoise(float x, float y, float z, float size, int32_t seed, int32_t skip, int32_t octaves);

// A hash of two integers and a seed into (-1, 1]; 32-bit wrapping arithmetic.
float IntegerNoise(int32_t x, int32_t y, int32_t seed);

// A new byte map of width x (width div 2) bytes: an IntegerNoise base layer
// under cosine-interpolated lattice octaves, normalised over the extremes of
// every value written. A width above 2048 is cut to 2048 (the grids' size);
// a width below 2 gives an empty bank. The lattice grid's history takes part
// in the result (see ValueNoiseLattice).
platform::BankPtr CreateValueNoiseMap(int32_t width, float detail, float scale, int32_t ox, int32_t oy,
                                      int32_t seed, int32_t tileX, int32_t tileY, int32_t smooth);
