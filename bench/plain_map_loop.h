#pragma once
// The yardstick of the map build: the per-pixel passes of a planet update
// (height, emboss, colour, night) written the simplest way, one plain loop
// per pass over buffers allocated once, on one thread, with the blend
// formulas evaluated per pixel and the random draws taken from the global
// generator. It reads no files while it runs and makes neither the noise map
// nor the ring image, which the map build does besides.

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "generator/planet.h"

struct PlainMaps {
  int32_t width = 0, height = 0;
  // Inputs: the planet's noise map and the base, climate and city maps of
  // its preset and level, as the update reads them.
  std::vector<uint8_t> noise, base1, base2, climate_in, cities;
  // Outputs: byte maps, and RGB pixmaps of 3 bytes a pixel.
  std::vector<uint8_t> heights, emboss, climate, color, night;
};

// Buffers for the planet's level with the inputs filled from its NoiseMap
// (UpdateMaps must have run) and from the map files under "maps/<LOD>/" of
// the current folder (a missing file reads as zeros).
PlainMaps PreparePlainMaps(const TPlanet& planet);

// The four passes for a planet whose preset uses the noise map
// (SimpleBlend <> 1) and the normal night side (MoltenNightSide <> 1).
void RunPlainMapLoop(const TPlanet& planet, PlainMaps& maps);

// Empty when the plain loop's results equal the planet's maps byte for byte
// (run it from the random state UpdateMaps started with), else what differs.
std::string ComparePlainMaps(const TPlanet& planet, const PlainMaps& maps);

// The benchmark body: runs the planet's map update once from the current
// random state, checks that the plain loop gives the same maps (an error for
// the benchmark if not), then times the plain loop alone.
void TimePlainMapLoop(benchmark::State& state, TPlanet& planet);
