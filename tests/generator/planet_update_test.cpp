// TPlanet's Generate, Update and FastUpdate hand the objects and textures
// to the planet's scene at fixed points: after the maps, with the maps and
// the ring image in place, and the switches last.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "generator/noise.h"
#include "generator/planet.h"
#include "generator/planet_scene.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

// Writes down each call and what the planet held at that moment.
class RecordingScene : public PlanetScene {
 public:
  std::vector<std::string> calls;

  int32_t Build(TPlanet& p) override {
    calls.push_back("build " + p.Preset + (p.HeightMap ? " with maps" : ""));
    return 0;
  }
  int32_t Refresh(TPlanet& p) override {
    const bool maps = p.NoiseMap && p.HeightMap && p.EmbossMap && p.ColorMap && p.NightMap && p.Ringmap;
    calls.push_back("refresh " + p.Preset + (maps ? " with maps" : " without maps"));
    // A draw of the scene's own (a texture's name) comes after the maps'.
    platform::Rnd(0.0, 1.0);
    return 0;
  }
  int32_t ApplySwitches(TPlanet& p) override {
    calls.push_back("switches " + p.Preset);
    return 0;
  }
};

TEST(PlanetUpdate, GenerateUpdateAndFastUpdateCallTheSceneInOrder) {
  gentest::ScratchDir dir;  // no files: every map reads as zeros
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(0.7f);
  auto scene = std::make_shared<RecordingScene>();
  TPlanet planet;
  planet.Seed = 7;
  planet.LOD = 512;
  planet.Scene = scene;

  planet.Generate();
  planet.LoadPreset("Earth", 1);
  planet.FastUpdate();
  EXPECT_EQ(scene->calls, (std::vector<std::string>{"build Default", "refresh Earth with maps", "switches Earth",
                                                    "switches Earth"}));

  // With a scene that shows nothing the same update makes the same maps and
  // leaves the random state where the scene's own draws would begin.
  const int32_t start = platform::RndState();
  planet.Update(1);
  const uint64_t color = gentest::Checksum(planet.ColorMap), ring = gentest::Checksum(planet.Ringmap);
  const int32_t after_scene = platform::RndState();
  TPlanet bare = planet;
  bare.Scene = std::make_shared<MapsOnlyScene>();
  platform::SetRndState(start);
  bare.Update(1);
  EXPECT_EQ(gentest::Checksum(bare.ColorMap), color);
  EXPECT_EQ(gentest::Checksum(bare.Ringmap), ring);
  EXPECT_EQ(bare.BaseMap1, planet.BaseMap1);
  EXPECT_EQ(platform::RndStep(platform::RndStep(platform::RndState())), after_scene);
  EXPECT_GE(bare.CalcTime, 0);
}

TEST(PlanetUpdate, APlanetWithoutASceneRefusesToGenerateOrUpdate) {
  // A program that draws and forgot the scene would show an empty world:
  // it fails at its start instead, before any map is made or number drawn.
  gentest::ScratchDir dir;
  InitNoise(0.7f);
  const std::pair<const char*, std::function<void(TPlanet&)>> calls[] = {
      {"Generate", [](TPlanet& p) { p.Generate(); }},
      {"Update", [](TPlanet& p) { p.Update(1); }},
      {"Update", [](TPlanet& p) { p.LoadPreset("Earth", 1); }},
      {"FastUpdate", [](TPlanet& p) { p.FastUpdate(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    TPlanet planet;
    planet.LOD = 512;
    const int32_t state = platform::RndState();
    try {
      call(planet);
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("TPlanet::") + name + ": the planet has no Scene"),
                std::string::npos)
          << e.what();
    }
    EXPECT_FALSE(planet.HeightMap);
    EXPECT_EQ(platform::RndState(), state);
  }
}

}  // namespace
