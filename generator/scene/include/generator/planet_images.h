#pragma once
// The image files that a planet's scene loads, for decoding them ahead on
// worker threads (TImageCache::Prefetch) while a program does its other
// start-up work.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "generator/planet.h"

// The files EnginePlanetScene loads with their flags: the ring shadow, glow
// and atmosphere images of Build, then the mask, detail, cloud (none for
// "none") and ring images of an update with the planet's preset values.
std::vector<std::pair<std::string, int32_t>> PlanetImageFiles(const TPlanet& planet);

// Starts decoding the images of a first planet of preset `preset`, and
// `extra` besides (the program's sky textures), each with `added_flags`
// ORed in (the flags the program's name filters will add). Reads the
// preset from "config/presets.ini" of the current folder. Returns the
// number of files started.
int32_t PrefetchStartImages(const std::string& preset, std::vector<std::pair<std::string, int32_t>> extra,
                            int32_t added_flags);
