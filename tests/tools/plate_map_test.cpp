#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "generator/noise.h"
#include "generator/parallel.h"
#include "plate_map.h"
#include "platform/random.h"

namespace {

// InitNoise draws its lattice values from the global sequence: start it
// where a program starts, so every test sees plategen's noise.
void InitPlateNoise() {
  platform::SetRndState(platform::kRndInitialState);
  InitNoise(1.0f);
}

uint64_t Checksum(const platform::Bank& bank) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (size_t i = 0; i < bank.Size(); ++i) hash = (hash ^ bank.Data()[i]) * 1099511628211ull;
  return hash;
}

int Cell(const platform::Bank& map, int x, int y, int width) { return map.Data()[x + y * width]; }

class PlateMap : public ::testing::Test {
 protected:
  void SetUp() override { InitPlateNoise(); }
  void TearDown() override { SetGeneratorThreads(0); }
};

TEST_F(PlateMap, SameBytesOnEveryRunThreadCountAndWithProgress) {
  SetGeneratorThreads(1);
  const platform::BankPtr serial = CreatePlateMap(256, 128, 1.0f, 2.5f, 1024, 5, 5, 0, 0);
  ASSERT_TRUE(serial);
  ASSERT_EQ(serial->Size(), 256u * 128u);

  SetGeneratorThreads(4);
  InitPlateNoise();
  std::vector<int32_t> columns;
  const platform::BankPtr threaded = CreatePlateMap(256, 128, 1.0f, 2.5f, 1024, 5, 5, 0, 0, [&](int32_t x) {
    columns.push_back(x);
    return true;
  });
  ASSERT_TRUE(threaded);
  EXPECT_EQ(Checksum(*threaded), Checksum(*serial));
  ASSERT_EQ(columns.size(), 256u);
  for (int32_t x = 0; x < 256; ++x) EXPECT_EQ(columns[static_cast<size_t>(x)], x);

  // Another plate number is another map.
  const platform::BankPtr other = CreatePlateMap(256, 128, 1.0f, 2.5f, 1024, 4, 5, 0, 0);
  EXPECT_NE(Checksum(*other), Checksum(*serial));
}

TEST_F(PlateMap, ProgressCanAbandonTheMap) {
  int calls = 0;
  const platform::BankPtr map = CreatePlateMap(256, 128, 1.0f, 2.5f, 1024, 5, 5, 0, 0, [&](int32_t x) {
    ++calls;
    return x < 10;
  });
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(calls, 11);  // columns 0 .. 10, the last one refused
}

// With plategen's own values: the full map wraps around in x, and the
// second pass leaves 64 (the first pass's minimum) up to 255 (every first
// pass value of 160 and more).
TEST_F(PlateMap, ProgramMapWrapsAndSpansSixtyFourToTwoFiftyFive) {
  constexpr int kWidth = 2048, kHeight = 1024;
  const platform::BankPtr map = CreatePlateMap(kWidth, kHeight, 1.0f, 2.5f, 1024, 5, 5, 0, 0);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->Size(), 2097152u);

  const auto [low, high] = std::minmax_element(map->Data(), map->Data() + map->Size());
  EXPECT_EQ(*low, 64);
  EXPECT_EQ(*high, 255);

  // Columns 0 and 2047 are neighbours on the sphere: they differ no more
  // than neighbouring columns do in general, and far less than columns half
  // a turn apart.
  double seam = 0, neighbours = 0, opposite = 0;
  for (int y = 0; y < kHeight; ++y) {
    seam += std::abs(Cell(*map, 0, y, kWidth) - Cell(*map, kWidth - 1, y, kWidth));
    opposite += std::abs(Cell(*map, 0, y, kWidth) - Cell(*map, kWidth / 2, y, kWidth));
    for (int x = 0; x + 1 < kWidth; ++x) neighbours += std::abs(Cell(*map, x, y, kWidth) - Cell(*map, x + 1, y, kWidth));
  }
  seam /= kHeight;
  opposite /= kHeight;
  neighbours /= static_cast<double>(kHeight) * (kWidth - 1);
  EXPECT_LT(seam, 3.0 * neighbours + 0.5);
  EXPECT_LT(seam * 8.0, opposite);
}

TEST_F(PlateMap, FlatNoiseGivesTheMiddleOfTheStretchNotADivisionByZero) {
  // No octave: FractalNoise is 0, n = Int(Remap(0, -1, 1, 0, 255)) = 127
  // everywhere, so min = max. The stretch term takes 128; the plateau term
  // is Int(96 + (127 - 128) / 32 * 159) = Int(91.03) = 91; Lighten: 128.
  const platform::BankPtr map = CreatePlateMap(64, 32, 1.0f, 2.5f, 1024, 5, 0, 0, 0);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->Size(), 64u * 32u);
  EXPECT_TRUE(std::all_of(map->Data(), map->Data() + map->Size(), [](uint8_t v) { return v == 128; }));
}

TEST_F(PlateMap, OddSizesStayInsideTheMap) {
  EXPECT_EQ(CreatePlateMap(0, 0, 1.0f, 2.5f, 1024, 5, 5, 0, 0), nullptr);
  // More rows than width div 2: the map keeps its size, no row wraps.
  const platform::BankPtr tall = CreatePlateMap(64, 100, 1.0f, 2.5f, 1024, 5, 5, 0, 0);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->Size(), 64u * 32u);
  const platform::BankPtr one = CreatePlateMap(1, 1, 1.0f, 2.5f, 1024, 5, 5, 0, 0);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Size(), 0u);
}

}  // namespace
