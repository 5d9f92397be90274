// The rocky and icy bodies' own base-map families in the build's map data
// set: every number at every level, joining at the date line, each number
// a map of its own, and the same bytes on any thread count.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "body_maps.h"
#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "platform/random.h"

namespace {

const std::string kMaps = ORBISCAPE_BIN_DIR "/maps/";

platform::BankPtr LoadMap(int lod, const std::string& name) {
  return LoadRawBank(kMaps + std::to_string(lod) + "/" + name + ".raw", 0);
}

bool SameBytes(const platform::BankPtr& a, const platform::BankPtr& b) {
  return a && b && a->Size() == b->Size() && std::memcmp(a->Data(), b->Data(), a->Size()) == 0;
}

double MeanDifference(const platform::Bank& a, const platform::Bank& b) {
  double sum = 0;
  for (size_t i = 0; i < a.Size(); ++i) sum += std::abs(a.Data()[i] - b.Data()[i]);
  return sum / static_cast<double>(a.Size());
}

TEST(BodyMapData, EveryFamilyHasItsNumbersAtEveryLevelEachAMapOfItsOwn) {
  // A new planet draws two numbers 1..5: each must bring a new picture, and
  // the smaller levels are what mapscale makes of the 2048 map.
  for (const auto& [family, create] : BodyMapFamilies()) {
    std::vector<platform::BankPtr> maps;
    for (const std::string suffix : {"1", "2", "3", "4", "5", ""}) {
      const std::string name = family + suffix;
      SCOPED_TRACE(name);
      const platform::BankPtr full = LoadMap(2048, name);
      ASSERT_TRUE(full);
      ASSERT_EQ(full->Size(), 2048u * 1024u);
      EXPECT_TRUE(SameBytes(LoadMap(1024, name), ResizeBank(full, 2048, 1024, 0.5f)));
      EXPECT_TRUE(SameBytes(LoadMap(512, name), ResizeBank(full, 2048, 1024, 0.25f)));
      maps.push_back(LoadMap(512, name));
      // Column 0 joins the last column as smoothly as neighbours join.
      const uint8_t* c = full->Data();
      double seam = 0, neighbours = 0;
      for (int y = 0; y < 1024; ++y) {
        seam += std::abs(c[y * 2048] - c[2047 + y * 2048]);
        for (int x = 0; x < 2047; ++x) neighbours += std::abs(c[x + y * 2048] - c[x + 1 + y * 2048]);
      }
      EXPECT_LE(seam / 1024, 3.0 * neighbours / (1024.0 * 2047) + 0.5);
    }
    for (size_t i = 0; i < maps.size(); ++i) {
      for (size_t j = 0; j < i; ++j) EXPECT_GT(MeanDifference(*maps[i], *maps[j]), 12.0) << family << i << "/" << j;
    }
  }
}

TEST(BodyMapFamilies, SameBytesOnAnyThreadCountAndNullForBadArguments) {
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(1.0f);
  for (const auto& [family, create] : BodyMapFamilies()) {
    SCOPED_TRACE(family);
    SetGeneratorThreads(1);
    const platform::BankPtr serial = create(256, 3);
    SetGeneratorThreads(4);
    const platform::BankPtr threaded = create(256, 3);
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->Size(), 256u * 128u);
    EXPECT_TRUE(SameBytes(serial, threaded));
    EXPECT_EQ(create(1, 1), nullptr);
  }
  SetGeneratorThreads(0);
}

}  // namespace
