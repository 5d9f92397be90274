// The build's presets, palettes and maps as a new planet sees them: the next
// seed must give a visibly new planet for every preset, and the planet the
// programs start with must stay the one it always was. GL-free: the maps
// only, as Update makes them before any texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "generator/noise.h"
#include "generator/planet.h"
#include "generator/planet_scene.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/random.h"

namespace {

// The presets the programs list: every section but "Default".
std::vector<std::string> PresetNames() {
  std::ifstream file(ORBISCAPE_BIN_DIR "/config/presets.ini");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      if (name != "Default") names.push_back(name);
    }
  }
  return names;
}

// Mean absolute difference of two RGB colour maps, per channel (red, green,
// blue), in levels 0..255.
std::array<double, 3> MeanDifference(const platform::Pixmap& a, const platform::Pixmap& b) {
  std::array<double, 3> sum{0, 0, 0};
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      const uint32_t p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
      for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        sum[static_cast<size_t>(c)] +=
            std::abs(static_cast<int>((p >> shift) & 255u) - static_cast<int>((q >> shift) & 255u));
      }
    }
  }
  const double cells = static_cast<double>(a.Width()) * a.Height();
  return {sum[0] / cells, sum[1] / cells, sum[2] / cells};
}

// FNV-1a over bytes, and over the pixels of an RGB pixmap (not its row
// padding).
uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t hash = 1469598103934665603ull) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t Checksum(const platform::PixmapPtr& pixmap) {
  uint64_t hash = 1469598103934665603ull;
  for (int32_t y = 0; y < pixmap->Height(); ++y) {
    hash = Fnv1a(pixmap->Row(y), static_cast<size_t>(pixmap->Width()) * 3, hash);
  }
  return hash;
}

class PresetSeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = platform::CurrentDir();
    ASSERT_TRUE(platform::ChangeDir(ORBISCAPE_BIN_DIR));
    StartRandom();
  }
  // As at program start: the random sequence from its first state, the
  // noise tables drawn from it.
  static void StartRandom() {
    platform::SetRndState(platform::kRndInitialState);
    InitNoise(0.7f);
  }
  void TearDown() override { platform::ChangeDir(old_dir_); }

  std::string old_dir_;
};

TEST_F(PresetSeeds, TheNextSeedGivesAVisiblyNewPlanetForEveryPreset) {
  // SPACE: Seed + 1 and new base maps. The colour maps of two consecutive
  // seeds must differ by a mean of at least 6 levels in each channel, for
  // two pairs of seeds, so no preset shows the same picture under a new name.
  const std::vector<std::string> names = PresetNames();
  ASSERT_EQ(names.size(), 24u);
  // The colour maps of the first pair, for a person to look at.
  const std::filesystem::path out = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "preset-seeds";
  std::filesystem::create_directories(out);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    StartRandom();
    TPlanet planet;
    planet.Scene = std::make_shared<MapsOnlyScene>();
    planet.LOD = 512;
    planet.Seed = 7;
    planet.Generate();
    planet.LoadPreset(name, 1);
    ASSERT_TRUE(planet.ColorMap);
    for (const int32_t seed : {7, 20}) {
      planet.Seed = seed;
      planet.Update(1);
      const platform::PixmapPtr first = planet.ColorMap;
      const std::string firstMaps = planet.BaseMap1 + "," + planet.BaseMap2;
      planet.Seed = seed + 1;
      planet.Update(1);
      ASSERT_TRUE(first && planet.ColorMap);
      if (seed == 7) {
        std::string file = name;
        std::replace(file.begin(), file.end(), ' ', '_');
        EXPECT_TRUE(platform::SavePixmapPNG(*first, (out / (file + "_7.png")).string(), 1));
        EXPECT_TRUE(platform::SavePixmapPNG(*planet.ColorMap, (out / (file + "_8.png")).string(), 1));
      }
      const std::array<double, 3> d = MeanDifference(*first, *planet.ColorMap);
      std::printf("%-15s seeds %2d/%2d  base maps %s / %s,%s  mean difference r %5.1f g %5.1f b %5.1f\n", name.c_str(),
                  seed, seed + 1, firstMaps.c_str(), planet.BaseMap1.c_str(), planet.BaseMap2.c_str(), d[0], d[1],
                  d[2]);
      for (int c = 0; c < 3; ++c) EXPECT_GE(d[static_cast<size_t>(c)], 6.0) << "channel " << c << " seed " << seed;
    }
  }
}

TEST_F(PresetSeeds, TheFirstPlanetOfAFreshStartStaysAsItWas) {
  // "Temperate", seed 7, level 1024, after the draws that come before it at
  // start-up: the noise tables and one for each of the five solid textures
  // that Generate makes. The data that make it must not change it.
  TPlanet planet;
  planet.Scene = std::make_shared<MapsOnlyScene>();
  planet.Seed = 7;
  planet.LOD = 1024;
  planet.Generate();
  for (int i = 0; i < 5; ++i) platform::RndDouble();
  planet.LoadPreset("Temperate", 1);
  EXPECT_EQ(planet.PlanetName, "Lave");
  ASSERT_TRUE(planet.HeightMap && planet.ColorMap && planet.NightMap);
  EXPECT_EQ(Fnv1a(planet.HeightMap->Data(), planet.HeightMap->Size()), 0x025ACEF0C6ED133Full);
  EXPECT_EQ(Checksum(planet.ColorMap), 0xED27386757FB7EE3ull);
  EXPECT_EQ(Checksum(planet.NightMap), 0xF3C8C685B5AB5156ull);
}

}  // namespace
