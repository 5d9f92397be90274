#pragma once
// Base-map families of their own for the giant types: one band-and-storm
// generator, one style per type. Each family is numbered 1..5 plus the
// unnumbered map, as the others are. InitNoise must have run.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bank.h"

struct GiantStyle {
  uint64_t salt;                      // sets the family apart from the others
  double cycles_min, cycles_max;      // belt waves from pole to pole
  double overtone;                    // weight of a finer wave that makes the belts unequal
  double swell;                       // weight of a slow wave: one hemisphere unlike the other
  double sharpness;                   // how hard the belt edges are
  double meander;                     // how far the belts bend ...
  double meander_frequency;           // ... and over what length
  double wobble;                      // fine wiggle of the edges
  double streaks;                     // zonal streaks along the belts
  double turbulence;                  // isotropic mottling ...
  double turbulence_frequency;        // ... and its size
  int32_t spots_min, spots_max;       // oval storms
  double dark_spots;                  // share of dark ones
  double polar_start;                 // latitude (0..1) where the polar haze begins
  double polar_level;                 // how far each pole's haze strays from the belts' middle
  double phase_start;                 // where the belts' phase starts, 0..1 of a turn
};

struct GiantFamily {
  std::string name;
  GiantStyle style;
};

// The bytes of a w x h field resampled bilinearly to 2w x 2h, wrapping
// east-west, the field's 0.5 % and 99.5 % points mapped to 0 and 255: these
// families are smooth at the scale of a cell, so they are computed at half
// the width.
platform::BankPtr DoubledFieldToBytes(const std::vector<float>& field, int32_t w, int32_t h);

// The map of the style for one seed (1..5, and 6 for the unnumbered map).
// Null unless width is a positive multiple of 4.
platform::BankPtr CreateGiantStyleMap(int32_t width, int32_t seed, const GiantStyle& style);

// The giant families the map data set holds, by file name.
const std::vector<GiantFamily>& GiantFamilies();

// Venus' cloud deck: chevrons along the equator, polar collars and vortices.
// Null unless width is a positive multiple of 4.
platform::BankPtr CreateHazeMap(int32_t width, int32_t seed);

// Every map of these families (the giants' and "haze"), by file name without
// ".raw", each with the function that makes it at the given width.
std::vector<std::pair<std::string, std::function<platform::BankPtr()>>> GiantMapJobs(int32_t width);
