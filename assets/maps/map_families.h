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

// Gas-giant belts and zones: waves along the latitude with meandering
// edges and fine zonal streaks, fading to an even haze toward the poles.
// Each seed gives its own belt widths and spacing. Null when width < 2.
platform::BankPtr CreateBandMap(int32_t width, int32_t seed);

// Gas-giant weather: wind-stretched eddies and a handful of oval storms
// (one large) that twist the flow around them. Each seed places its own
// storms. Null when width < 2.
platform::BankPtr CreateSwirlMap(int32_t width, int32_t seed);

// Battle-station armour: rings of large near-square plates of varied shade
// in larger sectors. Each seed gives its own plate size and shading. Null
// when width < 2.
platform::BankPtr CreateHullMap(int32_t width, int32_t seed);
