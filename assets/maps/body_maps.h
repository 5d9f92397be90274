#pragma once
// Base-map families of the rocky and icy bodies, each its own character so
// that no two types share continents. Every map is a byte map of width x
// (width div 2) cells sampled on the sphere, deterministic for the same
// arguments; each seed (map number) gives its own layout. Null when
// width < 2. InitNoise must have run.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/bank.h"

// The Moon: craters of every size, bowls with rims and ejecta, the big ones
// flat-floored with a central peak, over highlands and a few low maria.
platform::BankPtr CreateCraterMap(int32_t width, int32_t seed);

// Mars: worn craters on high ground beside smooth lowlands, a few broad
// shield volcanoes with calderas, one long canyon.
platform::BankPtr CreateBasinMap(int32_t width, int32_t seed);

// A desert: sand seas of long, bent dune ridges between rocky plateaus
// and flat pans.
platform::BankPtr CreateDuneMap(int32_t width, int32_t seed);

// Enceladus: smooth ice crossed by long, curving fractures (a trough
// between two raised lips), in families of parallel arcs, and a set of
// stripes round one pole.
platform::BankPtr CreateRiftMap(int32_t width, int32_t seed);

// Ganymede: polygons of dark, old, cratered ground and of bright ground
// furrowed by grooves, each polygon's grooves running their own way.
platform::BankPtr CreateLaneMap(int32_t width, int32_t seed);

// A body beyond Neptune: a wide smooth ice plain split into cells by soft
// troughs, beside rough, bladed uplands and dark patches.
platform::BankPtr CreatePolygonMap(int32_t width, int32_t seed);

// The families above with their file names.
std::vector<std::pair<const char*, platform::BankPtr (*)(int32_t, int32_t)>> BodyMapFamilies();
