#pragma once
// The base, climate and city maps of the map data set (besides the plate
// maps, which come from plategen's own function). Every map is a byte map of
// width x (width div 2) cells sampled on the sphere, so column 0 joins the
// last column without a seam. All are deterministic: the same arguments give
// the same bytes, whatever the thread count. InitNoise must have run.

#include <cstdint>

#include "platform/bank.h"

// Rock-like relief: ridged, eroded fractal noise, sharp crests over smoother
// valleys, stretched to use the whole byte range. Null when width < 2.
platform::BankPtr CreateRockMap(int32_t width, int32_t seed);

// Climate bands for the colour map's climate ramp: high values (cold) toward
// the poles, low ones (warm) at the equator, about 128 in the middle
// latitudes, with noisy band edges. Variants: 1 smooth bands, 2 stepped
// zones, 3 a colder north than south with wavy edges. Null when width < 2
// or for another variant.
platform::BankPtr CreateClimateMap(int32_t width, int32_t variant);

// City density: clustered bright blobs (a core with satellite towns) on a
// dark ground, 0 away from any settlement. Variants: 1 many mid-sized
// regions, 2 a few large sprawling ones, 3 scattered small towns. Null when
// width < 2 or for another variant.
platform::BankPtr CreateCitiesMap(int32_t width, int32_t variant);
