// TPlanet's update: the GL-free work here, the objects and textures through
// the planet's scene.

#include "generator/planet.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "generator/ini.h"
#include "generator/byte_map.h"
#include "generator/planet_name.h"
#include "generator/planet_scene.h"
#include "generator/ring_pixmap.h"
#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/text.h"

namespace {

// A planet draws through its scene; one without is a program's mistake, said
// before any work so that it shows at the program's start.
PlanetScene& SceneOf(const TPlanet& planet, const char* caller) {
  if (!planet.Scene) {
    throw std::logic_error(std::string("TPlanet::") + caller +
                           ": the planet has no Scene (a program that draws gives it an EnginePlanetScene, "
                           "one that only computes maps a MapsOnlyScene)");
  }
  return *planet.Scene;
}

}  // namespace

int32_t TPlanet::Generate() {
  PlanetScene& scene = SceneOf(*this, "Generate");
  LoadPreset("Default", 0);
  scene.Build(*this);
  return 0;
}

int32_t TPlanet::Update(int32_t newBaseMaps) {
  PlanetScene& scene = SceneOf(*this, "Update");
  CalcTime = platform::Millisecs();
  UpdateMaps(newBaseMaps);
  // The ring image draws no random numbers: made before the textures, the
  // sequence is the same as where the rings' textures are made.
  Ringmap = nullptr;
  Ringmap = CreateRingPixmap(*this, 512, static_cast<float>(RingsDetail), 0.25f);
  scene.Refresh(*this);
  FastUpdate();
  CalcTime = platform::WrapAdd(platform::Millisecs(), -CalcTime);
  return 0;
}

int32_t TPlanet::FastUpdate() {
  SceneOf(*this, "FastUpdate").ApplySwitches(*this);
  return 0;
}

int32_t TPlanet::UpdateMaps(int32_t newBaseMaps) {
  if (newBaseMaps == 1 && SimpleBlend != 1) {
    BaseMap1 = std::to_string(platform::Rand(1, 5));
    BaseMap2 = std::to_string(platform::Rand(1, 5));
  }

  const std::string palettes = ReadConfigFile("config/palette.ini");
  const auto ramp = [&](const std::string& name, TRamp& r, TRamp& g, TRamp& b) {
    const int32_t steps = platform::TextToInt(ReadIniValue(name, "GradientSteps", "9", palettes));
    const int32_t direction = platform::TextToInt(ReadIniValue(name, "GradientDirection", "1", palettes));
    CreateGradient(name, palettes, steps, 256, direction, r, g, b);
  };
  ramp(PlanetPalette, PlanetR, PlanetG, PlanetB);
  ramp(CityPalette, CitiesR, CitiesG, CitiesB);
  ramp(ClimatePalette, ClimateR, ClimateG, ClimateB);

  SeedNameGenerator(Seed);
  PlanetName = GeneratePlanetName();

  const size_t size = LOD > 0 ? static_cast<size_t>(LOD) * static_cast<size_t>(LOD / 2) : 0;
  const std::string folder = "maps/" + std::to_string(LOD) + "/";
  // Read into the banks of the last update when nobody else holds them.
  ClimateMap = ReloadMapOrZero(std::move(ClimateMap), folder + ClimateStyle + ".raw", size);
  CitiesMap = ReloadMapOrZero(std::move(CitiesMap), folder + CityStyle + ".raw", size);

  CreateNoiseMap();
  CreateHeightMap();
  CreateEmbossMap();
  CreateColormap();
  if (MoltenNightSide == 1) {
    CreateNightmapMolten();
  } else {
    CreateNightmap();
  }
  return 0;
}
