// The maps of the shipped presets and maps stay what they were: checksums of
// every map a planet update makes, recorded once, for a few presets, seeds,
// levels and both kinds of update, with the random state after each. The
// cases run one after another on one planet, so that whatever an update
// keeps from the one before (buffers, loaded files) must not show, and on
// every thread count.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/planet.h"
#include "generator/planet_scene.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

struct MapCase {
  const char* preset;
  int32_t seed, lod, new_base_maps;
  int32_t noise_type;  // -1: the preset's
  // Expected: noise, height, emboss, climate (after the colour map),
  // colour, night, ring image, and the random state after the update.
  uint64_t noise, height, emboss, climate, color, night, ring;
  int32_t rnd_after;
};

const MapCase kCases[] = {
    {"Temperate", 7, 1024, 0, -1, 0x0e2614345f1ee5cfu, 0x025acef0c6ed133fu, 0xa5f41851f79ec9f6u, 0x1ab47441b5fc49aau, 0x2abf0f90f662d50au, 0x225b5c2ab02a5d28u, 0x0303c56aa1bde483u, 296196885},
    {"Temperate", 8, 2048, 1, -1, 0xfb4e5a732bd2412eu, 0xe3a47db177a301e9u, 0xb731dd3f2be87efeu, 0x93e84ed6670ca061u, 0x699a97d0421d5fedu, 0xc8f437f2bc3c42dfu, 0xa48dca861b4c0a83u, 1436869623},
    {"Ocean", 3, 512, 1, -1, 0x3b9dfd06a1e2f090u, 0xa874f93202a4b0feu, 0x1bfbe9cbe5a440afu, 0x74864071d836aab9u, 0x5b16178d4e1bb0b1u, 0x85ee50c3340db5b6u, 0x4d7c3102c3a53283u, 386514876},
    {"Molten", 7, 1024, 0, -1, 0x0e2614345f1ee5cfu, 0x025acef0c6ed133fu, 0x07a3398aa00560d9u, 0xffc93066a5d2e12du, 0x02643ed1596e7125u, 0xd6e6c04072690b83u, 0x0303c56aa1bde483u, 4663},
    {"Brown Dwarf", 11, 512, 0, -1, 0x8a8adc5ce39f3e83u, 0x62db1688fb6898afu, 0x97ebd7a6a4f054cau, 0x51548ca3896090dfu, 0x382c85e50d0d03c7u, 0x315570f2cc44307au, 0x307bbf0c5a30d703u, 1954316963},
    {"Deathstar", 5, 1024, 1, -1, 0x562fb32303b0b3b5u, 0xb8d03ab254b680a1u, 0xc346a12d51af4a52u, 0xdf32c3132c39b442u, 0xd0f079dc4f6324fbu, 0x1f59d74adb5bfc42u, 0xef6ccff391075083u, 1452750762},
    {"Acid", 9, 512, 0, -1, 0xcc4fa48ae4f6ccc7u, 0xa13c1607914c7253u, 0x46192bd4f49db8bdu, 0x153a8f2029abf54au, 0x1122fb331ad29a66u, 0xd0c6250303d829c7u, 0x64672d1a4b709203u, 1581675419},
    {"Mars", 12, 1024, 1, 1, 0x817a648a63f95e85u, 0xabb25ac9a6b61f66u, 0x16c6fbbd731a0413u, 0xf027f31751a744fcu, 0x5a6379a8f95c8c6cu, 0xc51dd5970f72d392u, 0xd187fb5852ec3f83u, 1300526246},
    {"Temperate", 7, 1024, 0, -1, 0x0e2614345f1ee5cfu, 0x025acef0c6ed133fu, 0xa5f41851f79ec9f6u, 0x1ab47441b5fc49aau, 0x257b49055ac28559u, 0x31b900b57b6adae1u, 0x0303c56aa1bde483u, 1365838867},
};

class MapRegression : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists(ORBISCAPE_BIN_DIR "/maps/2048/plate1.raw"))
        << "the shipped maps are missing from " << ORBISCAPE_BIN_DIR;
    std::filesystem::current_path(ORBISCAPE_BIN_DIR);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    SetGeneratorThreads(0);
  }

 private:
  std::filesystem::path previous_;
};

TEST_F(MapRegression, ShippedPresetsGiveTheRecordedMapsOnEveryThreadCount) {
  for (int threads : {1, 2, 3, 0}) {
    SCOPED_TRACE(testing::Message() << "threads " << threads);
    SetGeneratorThreads(threads);
    platform::SetRndState(platform::kRndInitialState);
    InitNoise(0.7f);
    ClearValueNoiseGrids();
    TPlanet planet;
    planet.Scene = std::make_shared<MapsOnlyScene>();
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const MapCase& c = kCases[i];
      SCOPED_TRACE(testing::Message() << c.preset << " seed " << c.seed << " lod " << c.lod);
      planet.Seed = c.seed;
      planet.LOD = c.lod;
      planet.LoadPreset(c.preset, 0);
      if (c.noise_type >= 0) planet.NoiseType = c.noise_type;
      platform::SetRndState(platform::kRndInitialState + static_cast<int32_t>(i));
      planet.Update(c.new_base_maps);
      const MapCase got{c.preset,
                        c.seed,
                        c.lod,
                        c.new_base_maps,
                        c.noise_type,
                        gentest::Checksum(planet.NoiseMap),
                        gentest::Checksum(planet.HeightMap),
                        gentest::Checksum(planet.EmbossMap),
                        gentest::Checksum(planet.ClimateMap),
                        gentest::Checksum(planet.ColorMap),
                        gentest::Checksum(planet.NightMap),
                        gentest::Checksum(planet.Ringmap),
                        platform::RndState()};
      char line[400];
      std::snprintf(line, sizeof line,
                    "{\"%s\", %d, %d, %d, %d, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64
                    "u, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u, %d},",
                    got.preset, got.seed, got.lod, got.new_base_maps, got.noise_type, got.noise, got.height,
                    got.emboss, got.climate, got.color, got.night, got.ring, got.rnd_after);
      EXPECT_EQ(got.noise, c.noise) << line;
      EXPECT_EQ(got.height, c.height) << line;
      EXPECT_EQ(got.emboss, c.emboss) << line;
      EXPECT_EQ(got.climate, c.climate) << line;
      EXPECT_EQ(got.color, c.color) << line;
      EXPECT_EQ(got.night, c.night) << line;
      EXPECT_EQ(got.ring, c.ring) << line;
      EXPECT_EQ(got.rnd_after, c.rnd_after) << line;
    }
  }
}

// An update rewrites the maps only its fields hold, in place; a map that
// somebody else still holds (an export, a copy of the planet) keeps what it
// showed, and the planet gets a new one.
TEST_F(MapRegression, AnUpdateRewritesOnlyTheMapsNobodyElseHolds) {
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(0.7f);
  TPlanet planet;
  planet.Scene = std::make_shared<MapsOnlyScene>();
  planet.Seed = 7;
  planet.LOD = 512;
  planet.LoadPreset("Temperate", 1);
  struct Held {
    const char* name;
    std::weak_ptr<void> object;  // an address alone could be reused
    uint64_t sum;
  };
  const auto held = [&] {
    return std::vector<Held>{{"height", planet.HeightMap, gentest::Checksum(planet.HeightMap)},
                             {"emboss", planet.EmbossMap, gentest::Checksum(planet.EmbossMap)},
                             {"climate", planet.ClimateMap, gentest::Checksum(planet.ClimateMap)},
                             {"cities", planet.CitiesMap, gentest::Checksum(planet.CitiesMap)},
                             {"colour", planet.ColorMap, gentest::Checksum(planet.ColorMap)},
                             {"night", planet.NightMap, gentest::Checksum(planet.NightMap)}};
  };

  // Nobody else holds them: the same objects come back with new contents.
  const std::vector<Held> first = held();
  planet.Update(1);
  const std::vector<Held> second = held();
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].name);
    EXPECT_FALSE(first[i].object.expired());
    EXPECT_EQ(second[i].object.lock(), first[i].object.lock());
  }
  EXPECT_NE(second[4].sum, first[4].sum);  // the colour map did change

  // Held elsewhere: untouched, and the planet has new maps.
  const TPlanet keeper = planet;
  planet.Seed = 8;
  planet.Update(1);
  const std::vector<Held> third = held();
  const std::vector<std::pair<const char*, uint64_t>> kept = {
      {"height", gentest::Checksum(keeper.HeightMap)}, {"emboss", gentest::Checksum(keeper.EmbossMap)},
      {"climate", gentest::Checksum(keeper.ClimateMap)}, {"cities", gentest::Checksum(keeper.CitiesMap)},
      {"colour", gentest::Checksum(keeper.ColorMap)}, {"night", gentest::Checksum(keeper.NightMap)}};
  for (size_t i = 0; i < second.size(); ++i) {
    SCOPED_TRACE(second[i].name);
    EXPECT_EQ(kept[i].second, second[i].sum);
    EXPECT_NE(third[i].object.lock(), second[i].object.lock());
  }
  EXPECT_NE(third[4].sum, second[4].sum);
}

}  // namespace
