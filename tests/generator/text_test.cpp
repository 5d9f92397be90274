#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "generator/ini.h"
#include "generator/planet_name.h"
#include "generator/text_helpers.h"
#include "platform/text.h"
#include "test_support.h"

namespace {

// INI text as ReadTextFile makes it: every line followed by a NUL.
std::string Ini(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* l : lines) {
    text += l;
    text += '\0';
  }
  return text;
}

TEST(IniReader, ReadTextFileEndsEveryLineWithNul) {
  gentest::ScratchDir dir;
  gentest::WriteFile("a.ini", "[S]\r\nKey=1\nLast");
  EXPECT_EQ(ReadTextFile("a.ini"), std::string("[S]\0Key=1\0Last\0", 15));
  EXPECT_EQ(ReadTextFile("missing.ini"), "");
  EXPECT_EQ(ReadIniValue("S", "Key", "d", ReadTextFile("missing.ini")), "d");
}

struct IniCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;  // with the default "clouds1"
};

TEST(IniReader, MatchingRules) {
  const IniCase cases[] = {
      {"a longer key before the short one is found first",
       Ini({"[Ice]", "CloudScaleX=2.0", "Clouds=ice1"}), "Ice", "Clouds", "2.0"},
      {"the short key first reads its own value",
       Ini({"[Ice]", "Clouds=ice1", "CloudScaleX=2.0"}), "Ice", "Clouds", "ice1"},
      {"section trimmed and case-insensitive, blanks around = and value",
       Ini({"[Ice]", "clouds   =   ice 1  "}), "  ice ", "CLOUDS", "ice 1"},
      {"a key only in the next section gives the default",
       Ini({"[Ice]", "Mask=m1", "[Rock]", "Clouds=rock1"}), "Ice", "Clouds", "clouds1"},
      {"an empty value gives the default",
       Ini({"[Ice]", "Clouds=", "Other=x"}), "Ice", "Clouds", "clouds1"},
      {"a missing section gives the default",
       Ini({"[Rock]", "Clouds=rock1"}), "Ice", "Clouds", "clouds1"},
      {"the key as a fragment of a value; the = is the next one",
       Ini({"[Ice]", "Mask=clouds", "Clouds=ice1"}), "Ice", "Clouds", "ice1"},
      {"the header's first occurrence wins",
       Ini({"[Ice]", "Clouds=a", "[Ice]", "Clouds=b"}), "Ice", "Clouds", "a"},
      {"a key without = on its line takes the next line's =",
       Ini({"[Ice]", "Clouds", "Mask=m1"}), "Ice", "Clouds", "m1"},
      {"a key with = but no line end gives the default",
       std::string("[Ice]\0Clouds=x", 14), "Ice", "Clouds", "clouds1"},
      {"values keep their case",
       Ini({"[ice]", "CLOUDS=MiXeD"}), "Ice", "clouds", "MiXeD"},
  };
  for (const IniCase& c : cases) {
    EXPECT_EQ(ReadIniValue(c.section, c.key, "clouds1", c.text), c.expected) << c.what;
  }
}

TEST(IniReader, ListSections) {
  std::vector<std::string> names;
  EXPECT_EQ(ListIniSections(Ini({"[Default]", "a=1", "[Temperate]", "[Brown Dwarf]"}), names), "3");
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[1], "Default");
  EXPECT_EQ(names[2], "Temperate");
  EXPECT_EQ(names[3], "Brown Dwarf");
}

TEST(SplitString, PiecesAndLeftovers) {
  EXPECT_EQ(SplitString("4,8,16,32,64", ","), 5);
  EXPECT_EQ(SplitString("4,8,16", ","), 3);
  EXPECT_EQ(SplitResult[1], "4");
  EXPECT_EQ(SplitResult[2], "8");
  EXPECT_EQ(SplitResult[3], "16");
  EXPECT_EQ(SplitResult[4], "32");  // kept from the earlier call
  EXPECT_EQ(SplitString("", ","), 1);
  EXPECT_EQ(SplitResult[1], "");
  EXPECT_EQ(SplitString("a,,b,", ","), 4);
  EXPECT_EQ(SplitResult[2], "");
  EXPECT_EQ(SplitResult[3], "b");
  EXPECT_EQ(SplitResult[4], "");
}

TEST(SplitString, MorePiecesThanTheTableHoldsStopAtTheEnd) {
  // 2000 pieces: the table holds 1023; nothing is written past it.
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += std::to_string(i) + (i < 2000 ? "," : "");
  EXPECT_EQ(SplitString(text, ","), kSplitResultSize - 1);
  EXPECT_EQ(SplitResult[1], "1");
  EXPECT_EQ(SplitResult[1023], "1023");
}

// A value, its digits after the point, and the text FormatFloat gives.
struct FloatCase {
  float value;
  int digits;
  const char* text;
};

TEST(FormatFloat, CutsTheFraction) {
  const FloatCase cases[] = {
      {12.05f, 2, "12.05"},  // 12.0500002 -> fraction 5.00002 -> "05"
      {25.0f, 2, "25.00"},
      {12.5f, 1, "12.5"},
      {0.999f, 2, "0.99"},   // cut, not rounded
      {0.25f, 2, "0.25"},
      {3.0f, 0, "3.0"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(FormatFloat(c.value, c.digits), c.text) << c.value;
}

TEST(FormatFloat, WritesANegativeValueAsItsSignAndItsMagnitude) {
  const FloatCase cases[] = {
      // Desert's PolarCaps -0.6 times 100 in float is -60.0000038: the
      // magnitude's fraction 0.0000038 x 100 cuts to "00" (flooring the
      // value gave -61 and .99).
      {-0.6f * 100.0f, 2, "-60.00"},
      {-0.45f * 100.0f, 2, "-45.00"},  // -44.9999988 rounds to the float -45
      {-0.1f * 100.0f, 2, "-10.00"},
      {-0.5f * 100.0f, 2, "-50.00"},
      {-12.05f, 2, "-12.05"},  // -12.0500002: 5.00002 -> "05"
      {-0.999f, 2, "-0.99"},   // cut toward zero, not rounded
      {-2.5f, 1, "-2.5"},
      {-0.001f, 2, "-0.00"},  // the sign stays on a magnitude that cuts to 0
      {-3.0f, 0, "-3.0"},
      {-0.0f, 2, "0.00"},  // not below zero: as before
  };
  for (const FloatCase& c : cases) EXPECT_EQ(FormatFloat(c.value, c.digits), c.text) << c.value;
}

TEST(FormatFloat, AValueBeyondAnIntOrNotFinitePrintsAsItself) {
  const FloatCase cases[] = {
      {-2147483648.0f, 2, "-2147483648.00"},  // the magnitude 2^31 is one past an int
      {2147483648.0f, 2, "2147483648.00"},
      {2147483520.0f, 2, "2147483520.00"},  // the last float below 2^31: as before
      {1e10f, 2, "10000000000.00"},
      {-1e10f, 1, "-10000000000.0"},
      {3.40282347e38f, 0, "340282346638528859811704183484516925440.0"},
      {std::numeric_limits<float>::infinity(), 2, "inf"},
      {-std::numeric_limits<float>::infinity(), 2, "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), 2, "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), 1, "nan"},
      // A preset's "PolarCaps=-1e40" is read as a float infinity, times 100.
      {platform::TextToFloat("-1e40") * 100.0f, 2, "-inf"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(FormatFloat(c.value, c.digits), c.text) << c.value;
}

TEST(PlanetNames, KnownSeeds) {
  struct Case {
    int seed;
    const char* name;
  } const cases[] = {{0, "Tibedied"}, {1, "Qube"}, {7, "Lave"}};
  for (const Case& c : cases) {
    SeedNameGenerator(c.seed);
    EXPECT_EQ(GeneratePlanetName(), c.name) << c.seed;
  }
}

TEST(PlanetNames, StateSteps) {
  // (23114 + 584 + 46931) mod 65536 = 5093.
  SeedNameGenerator(0);
  TweakNameSeed(1);
  EXPECT_EQ(NameSeed[0], 584);
  EXPECT_EQ(NameSeed[1], 46931);
  EXPECT_EQ(NameSeed[2], 5093);
  // Seed n is four steps per count from the reset state.
  SeedNameGenerator(1);
  const int32_t w[3] = {NameSeed[0], NameSeed[1], NameSeed[2]};
  SeedNameGenerator(0);
  for (int i = 0; i < 4; ++i) TweakNameSeed(1);
  EXPECT_EQ(NameSeed[0], w[0]);
  EXPECT_EQ(NameSeed[1], w[1]);
  EXPECT_EQ(NameSeed[2], w[2]);
  // A name advances the state: a second call without reseeding differs.
  SeedNameGenerator(7);
  const std::string first = GeneratePlanetName();
  EXPECT_NE(GeneratePlanetName(), first);
  // Names stay within eight letters.
  for (int seed = 0; seed < 300; ++seed) {
    SeedNameGenerator(seed);
    const std::string name = GeneratePlanetName();
    EXPECT_GE(name.size(), 2u) << seed;
    EXPECT_LE(name.size(), 8u) << seed;
  }
}

}  // namespace
