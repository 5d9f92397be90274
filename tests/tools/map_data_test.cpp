/*
 * Checks the built map data set and the map generators that make it. Families and MapNames build
 * the list of every file a preset can name, and LoadMap reads each one from a per-level subfolder
 * of the build's maps folder. The data tests check that each file exists at widths 2048, 1024 and
 * 512, that the smaller levels equal ResizeBank of the 2048 map, and that each map wraps in x.
 * They also check climate, cities, rock and giant-band shapes, and that numbered maps differ. The
 * generator tests first reset the random state and noise, since their expected bytes depend on
 * that start, and compare one-thread and four-thread output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "body_maps.h"
#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "giant_styles.h"
#include "map_families.h"
#include "plate_map.h"
#include "platform/random.h"
#include "temp_folder.h"

namespace {

// Levels are subfolders named by map width, so a path reads like maps/512/bands2.raw.
const std::string kMaps = ORBISCAPE_BIN_DIR "/maps/";

// Every base-map family: the shared ones and the planet types' own.
std::vector<std::string> Families() {
  std::vector<std::string> families = {"plate", "rock", "bands", "swirls", "hull"};
  for (const auto& [family, create] : BodyMapFamilies()) families.push_back(family);
  for (const GiantFamily& giant : GiantFamilies()) families.push_back(giant.name);
  families.push_back("haze");
  return families;
}

// The files the presets can name: base maps 1..5 and unnumbered, climates
// and cities.
std::vector<std::string> MapNames() {
  std::vector<std::string> names;
  for (const std::string& family : Families()) {
    names.push_back(family);
    // Each family gives six names, for example "hull" and "hull1" to "hull5".
    for (int n = 1; n <= 5; ++n) names.push_back(family + std::to_string(n));
  }
  // Climate and cities maps come only as numbers 1 to 3, with no unnumbered file.
  for (int n = 1; n <= 3; ++n) {
    names.push_back("climate" + std::to_string(n));
    names.push_back("cities" + std::to_string(n));
  }
  return names;
}

platform::BankPtr LoadMap(int lod, const std::string& name) {
  return LoadRawBank(kMaps + std::to_string(lod) + "/" + name + ".raw", 0);
}

bool SameBytes(const platform::BankPtr& a, const platform::BankPtr& b) {
  // A null bank on either side makes the comparison false instead of dereferencing it, and memcmp
  // runs only once the sizes match.
  return a && b && a->Size() == b->Size() && std::memcmp(a->Data(), b->Data(), a->Size()) == 0;
}

// The caller must keep firstRow + rows within the map. For width 2048 and 32 rows the sum is
// divided by 65536 cells.
double RowMean(const platform::Bank& map, int width, int firstRow, int rows) {
  double sum = 0;
  for (int y = firstRow; y < firstRow + rows; ++y) {
    for (int x = 0; x < width; ++x) sum += map.Data()[x + y * width];
  }
  return sum / (static_cast<double>(width) * rows);
}

TEST(MapData, EveryMapAtEveryLevelWithTheSmallerLevelsAsMapscaleMakesThem) {
  for (const std::string& name : MapNames()) {
    SCOPED_TRACE(name);
    const platform::BankPtr full = LoadMap(2048, name);
    ASSERT_TRUE(full);
    // One byte per cell: 2048 x 1024 is 2,097,152 bytes.
    ASSERT_EQ(full->Size(), 2048u * 1024u);
    // Scale 0.5 gives 1024 x 512 and scale 0.25 gives 512 x 256, which must match the stored
    // smaller levels byte for byte.
    EXPECT_TRUE(SameBytes(LoadMap(1024, name), ResizeBank(full, 2048, 1024, 0.5f)));
    EXPECT_TRUE(SameBytes(LoadMap(512, name), ResizeBank(full, 2048, 1024, 0.25f)));
  }
}

TEST(MapData, EveryMapWrapsAroundInX) {
  for (const std::string& name : MapNames()) {
    SCOPED_TRACE(name);
    const platform::BankPtr map = LoadMap(2048, name);
    ASSERT_TRUE(map);
    const uint8_t* c = map->Data();
    double seam = 0, neighbours = 0;
    for (int y = 0; y < 1024; ++y) {
      // Columns 0 and 2047 meet at the date line, so their difference is the seam step for that
      // row.
      seam += std::abs(c[y * 2048] - c[2047 + y * 2048]);
      for (int x = 0; x < 2047; ++x) neighbours += std::abs(c[x + y * 2048] - c[x + 1 + y * 2048]);
    }
    // The mean seam step may be at most three times the mean neighbour step plus 0.5. For example,
    // a neighbour mean of 2.0 allows up to 6.5. Each row has 2047 neighbour pairs.
    EXPECT_LE(seam / 1024, 3.0 * neighbours / (1024.0 * 2047) + 0.5);
  }
}

TEST(MapData, PlateMapsComeFromPlategensFunction) {
  // CreatePlateMap must reproduce the stored plate1 and plate5 exactly, and that holds only from
  // this fixed random and noise start.
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(1.0f);
  for (const int number : {1, 5}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(SameBytes(LoadMap(2048, "plate" + std::to_string(number)),
                          CreatePlateMap(2048, 1024, 1.0f, 2.5f, 1024, number, 5, 0, 0)));
  }
}

TEST(MapData, ClimateIsColdAtThePolesAndWarmAtTheEquator) {
  for (const std::string name : {"climate1", "climate2", "climate3"}) {
    SCOPED_TRACE(name);
    const platform::BankPtr map = LoadMap(2048, name);
    ASSERT_TRUE(map);
    // Rows: 0..31 near the north pole, 240..271 about 45 degrees north,
    // 496..527 at the equator, 752..783 about 45 south, 992..1023 the south pole.
    const double north = RowMean(*map, 2048, 0, 32);
    const double northMid = RowMean(*map, 2048, 240, 32);
    const double equator = RowMean(*map, 2048, 496, 32);
    const double southMid = RowMean(*map, 2048, 752, 32);
    const double south = RowMean(*map, 2048, 992, 32);
    // Higher values mean colder. Both pole bands must be above 150 and the equator below 100, and
    // the means must fall step by step toward the equator.
    EXPECT_GT(north, 150);
    EXPECT_GT(south, 150);
    EXPECT_LT(equator, 100);
    EXPECT_GT(north, northMid);
    EXPECT_GT(northMid, equator);
    EXPECT_GT(south, southMid);
    EXPECT_GT(southMid, equator);
  }
}

TEST(MapData, CitiesAreBrightSpotsOnADarkGround) {
  for (const std::string name : {"cities1", "cities2", "cities3"}) {
    SCOPED_TRACE(name);
    const platform::BankPtr map = LoadMap(2048, name);
    ASSERT_TRUE(map);
    const uint8_t* c = map->Data();
    // Dark counts only bytes equal to 0, and bright counts bytes of 160 or more.
    const size_t dark = static_cast<size_t>(std::count(c, c + map->Size(), 0));
    const size_t bright = static_cast<size_t>(std::count_if(c, c + map->Size(), [](uint8_t v) { return v >= 160; }));
    // For 2,097,152 cells, that means more than 1,258,291 dark cells and more than 2,097 bright
    // ones.
    EXPECT_GT(dark, map->Size() * 6 / 10);
    EXPECT_GT(bright, map->Size() / 1000);
    // Bytes cannot be negative, so a mean of exactly 0 means every cell in the top 64 and bottom
    // 64 rows is 0.
    EXPECT_EQ(RowMean(*map, 2048, 0, 64), 0.0);  // no settlements near the poles
    EXPECT_EQ(RowMean(*map, 2048, 960, 64), 0.0);
  }
}

TEST(MapData, RockUsesTheWholeRange) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const platform::BankPtr map = LoadMap(2048, "rock" + std::to_string(n));
    ASSERT_TRUE(map);
    // minmax_element returns iterators. The map must reach both ends of the byte range, with an
    // overall mean between 60 and 190.
    const auto [low, high] = std::minmax_element(map->Data(), map->Data() + map->Size());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, 255);
    const double mean = RowMean(*map, 2048, 0, 1024);
    EXPECT_GT(mean, 60);
    EXPECT_LT(mean, 190);
  }
}

// Averages the absolute byte difference over a's size, so b must be at least as large as a.
double MeanDifference(const platform::Bank& a, const platform::Bank& b) {
  double sum = 0;
  for (size_t i = 0; i < a.Size(); ++i) sum += std::abs(a.Data()[i] - b.Data()[i]);
  return sum / static_cast<double>(a.Size());
}

TEST(MapData, EveryNumberOfAFamilyIsAMapOfItsOwn) {
  // A new planet draws two numbers 1..5; each must bring a new picture. The
  // plate and rock maps, which every seed mixes afresh, need not.
  for (const std::string& family : Families()) {
    // Plate and rock maps are skipped here.
    if (family == "plate" || family == "rock") continue;
    SCOPED_TRACE(family);
    std::vector<platform::BankPtr> maps;
    // Indices 0 to 4 hold numbers 1 to 5 and index 5 holds the unnumbered map, so a failure
    // message saying 6 means the unnumbered one.
    for (const std::string suffix : {"1", "2", "3", "4", "5", ""}) maps.push_back(LoadMap(512, family + suffix));
    for (size_t i = 0; i < maps.size(); ++i) {
      ASSERT_TRUE(maps[i]) << family << i;
      for (size_t j = 0; j < i; ++j) {
        const double d = MeanDifference(*maps[i], *maps[j]);
        EXPECT_GT(d, 20.0) << family << " " << i + 1 << " against " << j + 1;
      }
    }
  }
}

TEST(MapData, GiantBandsRunAlongTheLatitudes) {
  // Belts and zones: a step north or south changes a cell much more than a
  // step east or west; the eddies of the swirl maps are drawn out along the
  // rows too.
  for (const std::string family : {"bands", "swirls"}) {
    for (const std::string suffix : {"1", "3", "5", ""}) {
      SCOPED_TRACE(family + suffix);
      const platform::BankPtr map = LoadMap(512, family + suffix);
      ASSERT_TRUE(map);
      double along = 0, across = 0;
      // Both loops start at 1 so that the left and upper neighbours exist. No wrap is counted.
      for (int y = 1; y < 256; ++y) {
        for (int x = 1; x < 512; ++x) {
          along += std::abs(map->Data()[x + y * 512] - map->Data()[x - 1 + y * 512]);
          across += std::abs(map->Data()[x + y * 512] - map->Data()[x + (y - 1) * 512]);
        }
      }
      // Vertical change must exceed horizontal change fourfold for bands and twofold for swirls.
      EXPECT_GT(across, (family == "bands" ? 4.0 : 2.0) * along);
    }
  }
}

TEST(MapFamilies, SameBytesOnAnyThreadCountAndNullForBadArguments) {
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(1.0f);
  using Make = platform::BankPtr (*)();
  // Captureless lambdas convert to the plain function pointer type Make.
  const Make makers[] = {
      [] { return CreateRockMap(256, 2); },    [] { return CreateClimateMap(256, 1); },
      [] { return CreateClimateMap(256, 2); }, [] { return CreateClimateMap(256, 3); },
      [] { return CreateCitiesMap(256, 1); },  [] { return CreateCitiesMap(256, 3); },
      [] { return CreateBandMap(256, 2); },    [] { return CreateSwirlMap(256, 4); },
      [] { return CreateHullMap(256, 1); },
  };
  std::vector<std::function<platform::BankPtr()>> all(std::begin(makers), std::end(makers));
  for (const auto& [family, create] : BodyMapFamilies()) {
    // The init-capture copies the creator into the lambda, so it can be called after this loop
    // ends.
    all.push_back([make = create] { return make(256, 3); });
    EXPECT_EQ(create(1, 1), nullptr) << family;
  }
  for (const GiantFamily& giant : GiantFamilies()) {
    all.push_back([&giant] { return CreateGiantStyleMap(256, 2, giant.style); });
    // Made at half width and doubled: only a multiple of 4 gives a whole map.
    for (const int32_t width : {1, 2, 6, 258}) {
      // Widths 1, 2, 6 and 258 are not multiples of 4, so each must give null.
      EXPECT_EQ(CreateGiantStyleMap(width, 1, giant.style), nullptr) << giant.name << " " << width;
    }
  }
  all.push_back([] { return CreateHazeMap(256, 4); });
  for (const int32_t width : {1, 2, 6, 258}) EXPECT_EQ(CreateHazeMap(width, 1), nullptr) << width;
  // Every maker runs once with one thread and once with four. Both results must be 256 x 128 and
  // identical.
  for (const auto& make : all) {
    SetGeneratorThreads(1);
    const platform::BankPtr serial = make();
    SetGeneratorThreads(4);
    const platform::BankPtr threaded = make();
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->Size(), 256u * 128u);
    EXPECT_TRUE(SameBytes(serial, threaded));
  }
  // The thread count is set to 0 after the loop so that later tests do not keep the setting of 4.
  SetGeneratorThreads(0);
  // Bad arguments give null: widths of 1, 0 and -3, climate number 4 outside 1 to 3, and cities
  // number 0.
  EXPECT_EQ(CreateRockMap(1, 1), nullptr);
  EXPECT_EQ(CreateClimateMap(256, 4), nullptr);
  EXPECT_EQ(CreateCitiesMap(256, 0), nullptr);
  EXPECT_EQ(CreateBandMap(1, 1), nullptr);
  EXPECT_EQ(CreateSwirlMap(0, 1), nullptr);
  EXPECT_EQ(CreateHullMap(-3, 1), nullptr);
}

}  // namespace
