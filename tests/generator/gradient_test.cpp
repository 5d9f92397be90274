#include <gtest/gtest.h>

#include <string>

#include "generator/planet.h"

namespace {

std::string Ini(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\0';
  }
  return text;
}

struct Ramps {
  TRamp r{}, g{}, b{};
};

Ramps Build(const std::string& text, int steps, int direction, const Ramps& start = {}) {
  TPlanet planet;
  Ramps ramps = start;
  planet.CreateGradient("P", text, steps, 256, direction, ramps.r, ramps.g, ramps.b);
  return ramps;
}

TEST(Gradient, TwoStopsAscending) {
  // Slot 0 (black at 0) to slot 1 (red at 0) is a point segment; then red to
  // blue over 0 .. 256 with dr = -255 / 256 per index:
  // R[128] = Int(255 - 0.99609375 * 128) = Int(127.5) = 127.
  const Ramps ramp = Build(Ini({"[P]", "Palette1=0,255,0,0", "Palette2=100,0,0,255"}), 2, 0);
  EXPECT_EQ(ramp.r[0], 255);
  EXPECT_EQ(ramp.b[0], 0);
  EXPECT_EQ(ramp.r[128], 127);
  EXPECT_EQ(ramp.b[128], 127);  // Int(0 + 0.99609375 * 128)
  EXPECT_EQ(ramp.r[256], 0);
  EXPECT_EQ(ramp.b[256], 255);
  EXPECT_EQ(ramp.g[77], 0);
}

TEST(Gradient, MirroredDirectionSwapsTheEnds) {
  // Slot 1 takes the last entry at 100 - 100 = 0, slot 2 the first at 100.
  const Ramps ramp = Build(Ini({"[P]", "Palette1=0,255,0,0", "Palette2=100,0,0,255"}), 2, 1);
  EXPECT_EQ(ramp.b[0], 255);
  EXPECT_EQ(ramp.r[0], 0);
  EXPECT_EQ(ramp.r[256], 255);
  EXPECT_EQ(ramp.b[256], 0);
}

TEST(Gradient, SingleStopFadesFromBlackAndLeavesTheRest) {
  Ramps start;
  start.r.fill(9);
  // Black at 0 to (200, 100, 50) at Int(50 * 256 / 100) = 128.
  const Ramps ramp = Build(Ini({"[P]", "Palette1=50,200,100,50"}), 1, 0, start);
  EXPECT_EQ(ramp.r[0], 0);
  EXPECT_EQ(ramp.r[64], 100);  // Int(0 + 200 / 128 * 64)
  EXPECT_EQ(ramp.r[128], 200);
  EXPECT_EQ(ramp.g[128], 100);
  EXPECT_EQ(ramp.r[129], 9);
  EXPECT_EQ(ramp.r[256], 9);
}

TEST(Gradient, PositionsMapToIndices) {
  // 33 -> Int(33 * 256 / 100) = Int(84.48) = 84; 66 -> Int(168.96) = 168.
  const Ramps ramp =
      Build(Ini({"[P]", "Palette1=0,0,0,0", "Palette2=33,10,0,0", "Palette3=66,20,0,0", "Palette4=100,30,0,0"}),
            4, 0);
  EXPECT_EQ(ramp.r[84], 10);
  EXPECT_EQ(ramp.r[168], 20);
  EXPECT_EQ(ramp.r[256], 30);
  // The fraction of a position is dropped: 33.9 is 33.
  const Ramps cut =
      Build(Ini({"[P]", "Palette1=0,0,0,0", "Palette2=33.9,10,0,0", "Palette3=100,30,0,0"}), 3, 0);
  EXPECT_EQ(cut.r[84], 10);
}

TEST(Gradient, MissingPaletteLeavesTheRampUnchanged) {
  // With no section every stop would read "255": position 255, mirrored
  // -155, far outside the ramp.
  Ramps start;
  start.r.fill(5);
  start.g.fill(6);
  start.b.fill(7);
  const Ramps ramp = Build(Ini({"[Other]", "Palette1=0,1,2,3"}), 9, 1, start);
  EXPECT_EQ(ramp.r, start.r);
  EXPECT_EQ(ramp.g, start.g);
  EXPECT_EQ(ramp.b, start.b);
  EXPECT_EQ(Build("", 9, 1, start).r, start.r);
}

TEST(Gradient, MissingStopsAndWildPositionsStayInsideTheRamp) {
  Ramps start;
  start.r.fill(3);
  // Steps 9, only two entries: the others read "255" (position 255, no
  // colour: black). Mirrored they sit at -155; unmirrored beyond 256.
  const std::string text = Ini({"[P]", "Palette1=0,100,100,100", "Palette2=100,200,200,200"});
  const Ramps mirrored = Build(text, 9, 1, start);
  const Ramps straight = Build(text, 9, 0, start);
  for (int i = 0; i <= 256; ++i) {
    EXPECT_GE(mirrored.r[static_cast<size_t>(i)], 0);
    EXPECT_LE(mirrored.r[static_cast<size_t>(i)], 255);
  }
  EXPECT_EQ(straight.r[0], 100);
  EXPECT_EQ(straight.r[256], 0);  // the missing third stop's black at 256

  // Positions below 0 and above 100, a huge one, and more steps than the
  // stop table holds: nothing outside 0..256 is written (ASan watches).
  const Ramps wild = Build(Ini({"[P]", "Palette1=-500,10,10,10", "Palette2=1e12,20,20,20",
                                "Palette3=150,30,30,30", "Palette4=-1e12,40,40,40"}),
                           4, 0);
  (void)wild;
  const Ramps many = Build(Ini({"[P]", "Palette1=0,1,1,1"}), 100000, 0);
  EXPECT_EQ(many.r[0], 1);
  const Ramps negative = Build(Ini({"[P]", "Palette1=0,1,1,1"}), -5, 0, start);
  EXPECT_EQ(negative.r, start.r);
}

TEST(Gradient, PointSegmentTakesItsEndColour) {
  // Stops 2 and 3 share position 100: the last segment has length 0 and
  // would divide 0 by 0; the entry takes the last stop's colour.
  const Ramps ramp =
      Build(Ini({"[P]", "Palette1=0,0,0,0", "Palette2=100,50,50,50", "Palette3=100,90,90,90"}), 3, 0);
  EXPECT_EQ(ramp.r[256], 90);
  EXPECT_EQ(ramp.r[255], 49);  // Int(0 + 50 / 256 * 255) = Int(49.8)
}

}  // namespace
