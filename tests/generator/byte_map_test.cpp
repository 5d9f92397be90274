#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generator/byte_map.h"
#include "generator/parallel.h"
#include "platform/debug_log.h"
#include "test_support.h"

namespace {

using platform::Bank;
using platform::BankPtr;

BankPtr MakeBank(const std::vector<uint8_t>& bytes) {
  auto bank = std::make_shared<Bank>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), bank->Data());
  return bank;
}

TEST(ByteMap, PeekAndPokeWrapModuloTheBankSize) {
  auto bank = std::make_shared<Bank>(100);
  bank->Data()[20] = 77;
  EXPECT_EQ(PeekBank2D(bank, 120, 0, 200, 0), 77);  // 120 mod 100
  EXPECT_EQ(PeekBank2D(bank, 0, 1, 20, 0), 77);     // 0 + 1 * 20
  EXPECT_EQ(PeekBank2D(bank, 10, 0, 20, 10), 77);   // offset added

  PokeBank2D(bank, 0x1FF, 5, 2, 40);  // low 8 bits at 85
  EXPECT_EQ(bank->Data()[85], 0xFF);
  PokeBank2D(bank, 9, 30, 1, 90);  // 120 mod 100
  EXPECT_EQ(bank->Data()[20], 9);
}

TEST(ByteMap, EmptyNullAndNegativeOffsetsAreSafe) {
  // The formula takes the offset modulo the size: 0 bytes would divide by
  // zero; a negative offset would read before the bank.
  auto empty = std::make_shared<Bank>(0);
  EXPECT_EQ(PeekBank2D(empty, 3, 4, 10, 0), 0);
  PokeBank2D(empty, 1, 3, 4, 10);
  EXPECT_EQ(PeekBank2D(BankPtr(), 0, 0, 1, 0), 0);
  PokeBank2D(BankPtr(), 1, 0, 0, 1);

  auto bank = MakeBank({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(PeekBank2D(bank, -1, 0, 10, 0), 10);  // -1 mod 10 taken as 9
  EXPECT_EQ(PeekBank2D(bank, 0, -1, 3, 0), 8);    // -3 -> 7
}

TEST(ByteMap, SampleBilinearReadsMissingNeighboursAsBlack) {
  // 4 x 2 map:  10  20  30  40
  //             50  60  70  80
  auto bank = MakeBank({10, 20, 30, 40, 50, 60, 70, 80});
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 0.0f, 0.0f), 10);
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 3.0f, 1.0f), 80);  // the last cell
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 0.5f, 0.0f), 15);  // (10 + 20) / 2
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 1.0f, 0.5f), 40);  // (20 + 60) / 2
  // Centre of the four cells 20, 30, 60, 70: 45.
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 1.5f, 0.5f), 45);
  // At width - 0.5 the right neighbour is missing: Int(40 / 2).
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 3.5f, 0.0f), 20);
  // 0.25 of the way to a missing neighbour: 40 * 0.75.
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 3.25f, 0.0f), 30);
  // Below the last row the lower neighbours are missing: Int(80 / 2).
  EXPECT_EQ(SampleBilinear(bank, 4, 2, 3.0f, 1.5f), 40);
}

TEST(ByteMap, ResizeBankIsCornerAligned) {
  // A 2 x 2 map to 4 x 4 (scale 2): rx = ry = 3, samples at 0, 1/3, 2/3, 1.
  //   0   90
  //  30  120
  auto bank = MakeBank({0, 90, 30, 120});
  BankPtr big = ResizeBank(bank, 2, 2, 2.0f);
  ASSERT_EQ(big->Size(), 16u);
  const std::vector<uint8_t> expected = {
      0,  30, 60,  90,   // row 0: Int(90 * t), t = 0, 1/3, 2/3, 1
      10, 40, 70,  100,  // row 1: top row + Int(30 / 3) each (floats may cut one)
      20, 50, 80,  110,  //
      30, 60, 90,  120,
  };
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(big->Data()[i], expected[i], 1) << i;
  }
  // The corners land exactly on the source corners.
  EXPECT_EQ(big->Data()[0], 0);
  EXPECT_EQ(big->Data()[3], 90);
  EXPECT_EQ(big->Data()[12], 30);

  // Scale 1 reproduces the source; the source is unchanged.
  BankPtr same = ResizeBank(bank, 2, 2, 1.0f);
  ASSERT_EQ(same->Size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(same->Data(), same->Data() + 4), std::vector<uint8_t>({0, 90, 30, 120}));
  EXPECT_EQ(bank->Data()[1], 90);
}

TEST(ByteMap, ResizeBankBy16KeepsFirstColumnAndRow) {
  // 64 x 32 -> 1024 x 512. Source row 0 and column 0 hold 10, every other
  // cell 200: target row 0 and column 0 sample exactly there (ty = 0,
  // tx = 0), so no 200 leaks in; float rounding of the blend of two equal
  // values may take one off.
  std::vector<uint8_t> bytes(64 * 32, 200);
  for (int x = 0; x < 64; ++x) bytes[static_cast<size_t>(x)] = 10;
  for (int y = 0; y < 32; ++y) bytes[static_cast<size_t>(y) * 64] = 10;
  BankPtr big = ResizeBank(MakeBank(bytes), 64, 32, 16.0f);
  ASSERT_EQ(big->Size(), 1024u * 512u);
  for (int x = 0; x < 1024; ++x) {
    const int v = big->Data()[x];
    EXPECT_TRUE(v == 10 || v == 9) << "row 0, x " << x << ": " << v;
  }
  for (int y = 0; y < 512; ++y) {
    const int v = big->Data()[static_cast<size_t>(y) * 1024];
    EXPECT_TRUE(v == 10 || v == 9) << "column 0, y " << y << ": " << v;
  }
  // Inside, the value lies between the source values.
  EXPECT_NEAR(big->Data()[static_cast<size_t>(256) * 1024 + 512], 200, 1);
}

TEST(ByteMap, ResizeBankOfDegenerateSizesMakesNoCrash) {
  auto bank = MakeBank({7, 9});
  // width 2, height 1: ry divides by zero (height - 1); rows sample row 0.
  BankPtr wide = ResizeBank(bank, 2, 1, 4.0f);
  ASSERT_EQ(wide->Size(), 32u);  // 8 x 4
  EXPECT_EQ(wide->Data()[0], 7);
  EXPECT_EQ(wide->Data()[8], 7);
  EXPECT_EQ(ResizeBank(bank, 2, 1, 0.0f)->Size(), 0u);
  // A single row at scale 1: the ratio is 0 / 0, and the row must still
  // come back unchanged.
  BankPtr same = ResizeBank(bank, 2, 1, 1.0f);
  ASSERT_EQ(same->Size(), 2u);
  EXPECT_EQ(same->Data()[0], 7);
  EXPECT_EQ(same->Data()[1], 9);
  EXPECT_EQ(ResizeBank(BankPtr(), 2, 1, 1.0f)->Size(), 2u);  // reads as zeros
}

TEST(ByteMap, ResizeBankBelowOneColumnKeepsTheLastRowWritten) {
  // A 1 x 8 column at scale 0.5: W = 0.5, H = 4, Int(W * H) = 2 bytes;
  // x runs 0 .. Int(-0.5) = 0 and y 0 .. 3, all written at x + y * Int(W) = 0.
  // ry = 3 / 7; the last row samples y = 3 / ry = 7.0 (the float quotient
  // rounds up to 7), the bottom cell 80 with a missing lower neighbour and
  // ty = 0: Int(80). The serial order leaves that last value in byte 0,
  // whatever the thread count.
  auto bank = MakeBank({10, 20, 30, 40, 50, 60, 70, 80});
  for (int threads : {1, 4}) {
    SetGeneratorThreads(threads);
    for (int repeat = 0; repeat < 50; ++repeat) {
      BankPtr small = ResizeBank(bank, 1, 8, 0.5f);
      ASSERT_EQ(small->Size(), 2u);
      ASSERT_EQ(small->Data()[0], 80) << threads << " threads";
      ASSERT_EQ(small->Data()[1], 0);
    }
  }
  SetGeneratorThreads(0);
}

TEST(ByteMap, BankToPixmapGreyAndAlphaForms) {
  auto bank = MakeBank({0, 100, 200, 255});
  auto rgb = BankToPixmap(bank, 2, 2, 0);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->Format(), platform::kFormatRGB888);
  EXPECT_EQ(rgb->ReadPixel(1, 0), 0xFF646464u);  // RGB reads back opaque
  EXPECT_EQ(rgb->ReadPixel(0, 1), 0xFFC8C8C8u);

  auto alpha1 = BankToPixmap(bank, 2, 2, 1);
  ASSERT_TRUE(alpha1);
  EXPECT_EQ(alpha1->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(alpha1->ReadPixel(1, 1), 0x01FFFFFFu);  // alpha 1 everywhere

  auto rgba = BankToPixmapRGBA(bank, 2, 2, 0);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(rgba->ReadPixel(1, 0), 0x64646464u);  // alpha carries the grey
  EXPECT_FALSE(BankToPixmap(bank, 0, 2, 0));
}

TEST(ByteMap, RawFilesMissingEmptyAndRoundTrip) {
  gentest::ScratchDir dir;
  EXPECT_EQ(LoadRawBank("missing.raw", 0), nullptr);
  gentest::WriteBytes("empty.raw", {});
  BankPtr empty = LoadRawBank("empty.raw", 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0u);

  auto bank = MakeBank({1, 2, 3, 250});
  ASSERT_TRUE(SaveRawBank(bank, "map.raw"));
  BankPtr back = LoadRawBank("map.raw", 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<uint8_t>(back->Data(), back->Data() + back->Size()),
            std::vector<uint8_t>({1, 2, 3, 250}));
}

TEST(ByteMap, MissingOrEmptyMapFileBecomesZerosWithOneLogLine) {
  gentest::ScratchDir dir;
  std::vector<std::string> lines;
  platform::SetDebugLogEnabled(true);
  platform::SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });

  BankPtr missing = LoadMapOrZero("maps/512/nothing.raw", 512 * 256);
  gentest::WriteBytes("maps/512/empty.raw", {});
  BankPtr empty = LoadMapOrZero("maps/512/empty.raw", 512 * 256);
  gentest::WriteBytes("maps/512/short.raw", {5, 6});
  BankPtr short_map = LoadMapOrZero("maps/512/short.raw", 512 * 256);

  platform::SetDebugLogSink({});
  platform::SetDebugLogEnabled(false);

  ASSERT_TRUE(missing && empty && short_map);
  EXPECT_EQ(missing->Size(), 512u * 256u);
  EXPECT_EQ(empty->Size(), 512u * 256u);
  EXPECT_EQ(PeekBank2D(missing, 511, 255, 512, 0), 0);
  // A short file is kept and read cyclically.
  EXPECT_EQ(short_map->Size(), 2u);
  EXPECT_EQ(PeekBank2D(short_map, 3, 0, 512, 0), 6);

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("maps/512/nothing.raw"), std::string::npos);
  EXPECT_NE(lines[1].find("maps/512/empty.raw"), std::string::npos);
}

// A map file that is missing, empty, short or no regular file is said on
// standard error, naming the file and the fault, once per file and fault;
// the map goes on as before (zeros, or the short file read cyclically). A
// FIFO is refused at once, never waited on.
TEST(ByteMap, DamagedMapFilesAreSaidOnceOnStandardError) {
  // Paths of its own: a line is said once per process, and other tests of
  // this suite name missing maps of their own.
  gentest::ScratchDir dir;
  gentest::WriteBytes("maps/8/empty.raw", {});
  gentest::WriteBytes("maps/8/short.raw", {5, 6});
  gentest::WriteBytes("maps/8/whole.raw", std::vector<uint8_t>(8, 1));
  ASSERT_EQ(::mkfifo("maps/8/pipe.raw", 0600), 0);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    for (const char* name : {"nothing", "empty", "short", "pipe", "whole"}) {
      const std::string path = std::string("maps/8/") + name + ".raw";
      ASSERT_TRUE(LoadMapOrZero(path, 8));
      ASSERT_TRUE(ReloadMapOrZero(std::make_shared<Bank>(8), path, 8));
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Cannot read maps/8/nothing.raw: No such file or directory\n"
            "ERROR: Cannot read maps/8/empty.raw: empty file\n"
            "ERROR: Cannot read maps/8/short.raw: only 2 of 8 bytes\n"
            "ERROR: Cannot read maps/8/pipe.raw: not a regular file\n");
  const BankPtr pipe = ReloadMapOrZero(std::make_shared<Bank>(8), "maps/8/pipe.raw", 8);
  EXPECT_EQ(std::vector<uint8_t>(pipe->Data(), pipe->Data() + pipe->Size()), std::vector<uint8_t>(8, 0));
  // A FIFO ends the count of base maps like a gap.
  gentest::WriteBytes("maps/8/rock1.raw", {0});
  ASSERT_EQ(::mkfifo("maps/8/rock2.raw", 0600), 0);
  gentest::WriteBytes("maps/8/rock3.raw", {0});
  EXPECT_EQ(CountBaseMaps("rock", 8), 1);
}

// A map file longer than its level's map is no fault: its first bytes are
// the map, and nothing beyond one byte more is read, however long it is
// (a sparse file of 200 GB: before, its size was reserved and
// std::bad_alloc ended the program).
TEST(ByteMap, AMapLongerThanItsLevelGivesItsFirstBytesAndIsReadNoFurther) {
  gentest::ScratchDir dir;
  std::vector<uint8_t> nine(9);
  for (size_t i = 0; i < nine.size(); ++i) nine[i] = static_cast<uint8_t>(i + 1);
  gentest::WriteBytes("maps/8/nine.raw", nine);
  gentest::WriteBytes("maps/8/huge.raw", nine);
  std::filesystem::resize_file("maps/8/huge.raw", uint64_t{200} << 30);
  const std::vector<uint8_t> first(nine.begin(), nine.begin() + 8);
  ::testing::internal::CaptureStderr();
  for (const char* path : {"maps/8/nine.raw", "maps/8/huge.raw"}) {
    SCOPED_TRACE(path);
    for (const bool reload : {false, true}) {
      auto old = std::make_shared<Bank>(8);
      const std::weak_ptr<Bank> old_bank = old;
      const BankPtr got = reload ? ReloadMapOrZero(std::move(old), path, 8) : LoadMapOrZero(path, 8);
      ASSERT_TRUE(got);
      EXPECT_EQ(std::vector<uint8_t>(got->Data(), got->Data() + got->Size()), first);
      if (reload) {
        EXPECT_EQ(got, old_bank.lock()) << "read into the old bank";
      }
    }
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Reloading gives what loading gives; the old bank is reused only when
// nobody else holds it and the result has its size.
TEST(ByteMap, ReloadingReadsIntoTheOldBankOnlyWhenNobodyElseHoldsIt) {
  gentest::ScratchDir dir;
  gentest::WriteBytes("four.raw", {1, 2, 3, 4});
  gentest::WriteBytes("two.raw", {7, 8});
  gentest::WriteBytes("empty.raw", {});
  struct Case {
    const char* file;
    size_t old_size;
    bool shared;
    std::vector<uint8_t> bytes;
    bool same_bank;
  } cases[] = {
      {"four.raw", 4, false, {1, 2, 3, 4}, true},
      {"four.raw", 4, true, {1, 2, 3, 4}, false},   // held elsewhere
      {"four.raw", 3, false, {1, 2, 3, 4}, false},  // another size
      {"two.raw", 4, false, {7, 8}, false},         // a short file is kept as it is
      {"missing.raw", 4, false, {0, 0, 0, 0}, true},
      {"empty.raw", 4, false, {0, 0, 0, 0}, true},
      {"missing.raw", 4, true, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.old_size << (c.shared ? " shared" : ""));
    auto old = std::make_shared<Bank>(c.old_size);
    std::fill(old->Data(), old->Data() + old->Size(), uint8_t{99});
    const std::weak_ptr<Bank> old_bank = old;  // an address alone could be reused
    const BankPtr holder = c.shared ? old : nullptr;
    const BankPtr got = ReloadMapOrZero(std::move(old), c.file, 4);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::vector<uint8_t>(got->Data(), got->Data() + got->Size()), c.bytes);
    EXPECT_EQ(got == old_bank.lock(), c.same_bank);
    if (holder) {
      EXPECT_EQ(holder->PeekByte(0), 99);  // untouched
    }
  }
}

TEST(ByteMap, CountBaseMapsStopsAtTheFirstGap) {
  gentest::ScratchDir dir;
  EXPECT_EQ(CountBaseMaps("plate", 512), 0);
  gentest::WriteBytes("maps/512/plate1.raw", {0});
  gentest::WriteBytes("maps/512/plate2.raw", {0});
  gentest::WriteBytes("maps/512/plate4.raw", {0});
  EXPECT_EQ(CountBaseMaps("plate", 512), 2);
}

TEST(ByteMap, NormalFromHeightOfAFlatMapPointsUp) {
  auto bank = std::make_shared<Bank>(16);
  // Flat: dx = dy = 0, z = 1 -> (127, 127, 255) after the -1..1 mapping.
  const auto argb = static_cast<uint32_t>(NormalFromHeight(bank, 4, 1, 1, 0.0f, 1));
  EXPECT_EQ(argb >> 24, 255u);
  EXPECT_EQ((argb >> 16) & 255, 127u);
  EXPECT_EQ((argb >> 8) & 255, 127u);
  EXPECT_EQ(argb & 255, 255u);
}

}  // namespace
