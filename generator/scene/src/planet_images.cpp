/*
 * Lists the image files a planet's scene will load and hands them, with a program's own files, to
 * the shared image cache for decoding ahead.
 */
#include "generator/planet_images.h"

#include "engine/image_cache.h"

std::vector<std::pair<std::string, int32_t>> PlanetImageFiles(const TPlanet& p) {
  std::vector<std::pair<std::string, int32_t>> files = {
      {"textures/other/ringshadow.png", 1},
      {"textures/other/glow.png", 2},
      {"textures/other/atmo.png", 65},
      {"textures/masks/" + p.Mask + ".png", 1},
      {"textures/detail/" + p.DetailTexture + ".png", 1},
  };
  // There is no cloud file for "none": the scene makes clear solid textures instead.
  if (p.Clouds != "none") files.emplace_back("textures/clouds/" + p.Clouds + ".png", 2);
  files.emplace_back("textures/rings/" + p.Ring + ".png", 2);
  return files;
}

int32_t PrefetchStartImages(const std::string& preset, std::vector<std::pair<std::string, int32_t>> extra,
                            int32_t added_flags) {
  TPlanet planet;  // no scene: only its preset's values are read
  planet.LoadPreset(preset, 0);
  for (auto& file : PlanetImageFiles(planet)) extra.push_back(std::move(file));
  std::vector<std::pair<std::string, int>> files;
  // The program's files come first, then the planet's, and each gets the filter flags ORed in.
  for (const auto& [name, flags] : extra) files.emplace_back(name, flags | added_flags);
  return TImageCache::Shared().Prefetch(files);
}
