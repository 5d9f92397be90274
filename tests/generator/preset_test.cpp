/*
 * Tests TPlanet::LoadPreset against config/presets.ini and checks the shipped config files. Each
 * file-based test writes what it needs into a fresh gentest::ScratchDir and reads the planet's
 * fields back. It covers several cases: a missing file or section gives the built-in defaults, and
 * an unreadable or damaged file also prints one stderr line. It also covers number and colour
 * conversion, key matching, and the guarantee that only preset fields change. The shipped
 * presets.ini and palette.ini are checked with an independent line parser and ReadIniValue.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "generator/ini.h"
#include "generator/planet.h"
#include "platform/text.h"
#include "test_support.h"

namespace {

// The 51 preset keys in reading order.
const char* const kPresetKeys[] = {
    "BaseMapStyle1", "BaseMapStyle2", "BaseMap1", "BaseMap2", "ClimateStyle", "CityStyle", "Clouds", "Mask",
    "Ring", "PlanetPalette", "CityPalette", "ClimatePalette", "NoiseMapSize", "NoiseMapScale", "NoiseMapDetail",
    "NoiseMapOctaves", "NoiseType", "Brightness", "Detail1", "Detail2", "Glowing", "MoltenNightSide",
    "SimpleBlend", "Population", "PopulationMinRange", "PopulationMaxRange", "PolarCaps", "PolarAlbedo",
    "RingStatus", "RingsDetail", "RingsInnerRadius", "RingsOuterRadius", "PlanetRotation", "CloudRotation",
    "PlanetRotationSpeed", "CloudRotationSpeed", "CloudScaleX", "CloudScaleY", "CloudShadowOffsetX",
    "CloudShadowOffsetY", "Shininess", "PlanetDetail", "DetailTexture", "DetailScaleX", "DetailScaleY",
    "CloudsRGBA", "CloudShadowRGBA", "AtmoRGBA", "GlowRGBA", "RingsRGBA", "NightRGB"};

// Makes one check per preset key, in the order of kPresetKeys, so a key added there needs a line
// here too; PolarCaps is read into the field spelled Polarcaps.
void ExpectBuiltInDefaults(const TPlanet& p) {
  EXPECT_EQ(p.BaseMapStyle1, "plate");
  EXPECT_EQ(p.BaseMapStyle2, "rock");
  EXPECT_EQ(p.BaseMap1, "1");
  EXPECT_EQ(p.BaseMap2, "4");
  EXPECT_EQ(p.ClimateStyle, "climate1");
  EXPECT_EQ(p.CityStyle, "cities1");
  EXPECT_EQ(p.Clouds, "clouds1");
  EXPECT_EQ(p.Mask, "mask3");
  EXPECT_EQ(p.Ring, "ring1");
  EXPECT_EQ(p.PlanetPalette, "Temperate");
  EXPECT_EQ(p.CityPalette, "Cities1");
  EXPECT_EQ(p.ClimatePalette, "Polar1");
  EXPECT_EQ(p.NoiseMapSize, 64);
  EXPECT_EQ(p.NoiseMapScale, 2.0f);
  EXPECT_EQ(p.NoiseMapDetail, 1024);
  EXPECT_EQ(p.NoiseMapOctaves, 7);
  EXPECT_EQ(p.NoiseType, 0);
  EXPECT_EQ(p.Brightness, 128);
  EXPECT_EQ(p.Detail1, 32);
  EXPECT_EQ(p.Detail2, 0);
  EXPECT_EQ(p.Glowing, 0);
  EXPECT_EQ(p.MoltenNightSide, 0);
  EXPECT_EQ(p.SimpleBlend, 0);
  EXPECT_EQ(p.Population, 0.0f);
  EXPECT_EQ(p.PopulationMinRange, 128);
  EXPECT_EQ(p.PopulationMaxRange, 255);
  EXPECT_EQ(p.Polarcaps, 0.25f);
  EXPECT_EQ(p.PolarAlbedo, 224);
  EXPECT_EQ(p.RingStatus, 0);
  EXPECT_EQ(p.RingsDetail, 2);
  EXPECT_EQ(p.RingsInnerRadius, 1.0f);
  EXPECT_EQ(p.RingsOuterRadius, 2.5f);
  EXPECT_EQ(p.PlanetRotation, 0.0f);
  EXPECT_EQ(p.CloudRotation, 0.0f);
  EXPECT_EQ(p.PlanetRotationSpeed, 0.02f);  // "0.0199999996" is the float 0.02
  EXPECT_EQ(p.CloudRotationSpeed, 0.025f);
  EXPECT_EQ(p.CloudScaleX, 1.0f);
  EXPECT_EQ(p.CloudScaleY, 1.0f);
  EXPECT_EQ(p.CloudShadowOffsetX, -2.0f);
  EXPECT_EQ(p.CloudShadowOffsetY, -2.0f);
  EXPECT_EQ(p.Shininess, 0.5f);
  EXPECT_EQ(p.PlanetDetail, 32);
  EXPECT_EQ(p.DetailTexture, "terra");
  EXPECT_EQ(p.DetailScaleX, 0.5f);
  EXPECT_EQ(p.DetailScaleY, 1.0f);
  EXPECT_EQ(p.CloudsRGBA, (TColorList{255, 255, 255, 255}));
  EXPECT_EQ(p.CloudShadowRGBA, (TColorList{0, 0, 0, 255}));
  EXPECT_EQ(p.AtmoRGBA, (TColorList{64, 128, 255, 128}));
  EXPECT_EQ(p.GlowRGBA, (TColorList{128, 192, 255, 255}));
  EXPECT_EQ(p.RingsRGBA, (TColorList{224, 240, 255, 255}));
  EXPECT_EQ(p.NightRGB, (TColorList{4, 8, 16, 0}));
}

// The preset name is stored even when nothing is found for it.
TEST(Presets, MissingFileOrSectionGivesBuiltInDefaults) {
  gentest::ScratchDir dir;
  TPlanet p;
  p.LoadPreset("Temperate", 0);  // no config/presets.ini at all
  EXPECT_EQ(p.Preset, "Temperate");
  ExpectBuiltInDefaults(p);

  // The [Other] values must not leak into the "Nowhere" lookup; only a section with the requested
  // name counts.
  gentest::WriteFile("config/presets.ini", gentest::CrLf({"[Other]", "NoiseMapSize=128", "Clouds=none"}));
  TPlanet q;
  q.LoadPreset("Nowhere", 0);
  EXPECT_EQ(q.Preset, "Nowhere");
  ExpectBuiltInDefaults(q);
}

// A sparse file of `size` bytes that starts with `head`.
void MakeSparse(const std::string& path, const std::string& head, uint64_t size) {
  gentest::WriteFile(path, head);
  // The bytes added past head read as zeros, so the file holds one section header and then nothing
  // readable.
  std::filesystem::resize_file(path, size);
}

TEST(Presets, AMissingUnreadableOrDamagedPresetFileIsSaidOnceOnStandardError) {
  // Missing, a folder or a pipe in its place (which must not block the
  // reader), random bytes, text without a section: one line each, naming
  // the file and the fault, and the built-in defaults.
  std::string noise;
  // A fixed-seed congruential sequence, with unsigned wrap-around well defined, gives the same
  // 4096 bytes on each run; x >> 24 keeps the top byte.
  uint32_t x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 24);
  }
  // kind labels the trace, make puts something at config/presets.ini, and why is the text expected
  // inside the message.
  struct Case {
    const char* kind;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"missing", [] {}, "No such file or directory"},
      {"folder", [] { std::filesystem::create_directories("config/presets.ini"); }, "Is a directory"},
      {"pipe", [] { ASSERT_EQ(::mkfifo("config/presets.ini", 0644), 0); }, "not a regular file"},
      {"random bytes", [&noise] { gentest::WriteFile("config/presets.ini", noise); }, "not a text file"},
      {"no section", [] { gentest::WriteFile("config/presets.ini", "Temperate\r\nClouds=ice1\r\n"); },
       "no [section] in it"},
      // Refused unread (sparse files: no disk space); before, the 200 GB
      // file's size was reserved and std::bad_alloc ended the program.
      {"200 GB", [] { MakeSparse("config/presets.ini", "[Temperate]\r\n", uint64_t{200} << 30); },
       "larger than 16 MiB"},
      {"a byte over 16 MiB", [] { MakeSparse("config/presets.ini", "[Temperate]\r\n", (uint64_t{16} << 20) + 1); },
       "larger than 16 MiB"},
  };
  // Each case gets its own ScratchDir, so a folder or pipe left by one case never reaches the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    gentest::ScratchDir dir;
    std::filesystem::create_directories("config");
    c.make();
    ::testing::internal::CaptureStderr();
    TPlanet p;
    // Two loads on one planet but a single expected line: the second lookup must not repeat the
    // message.
    p.LoadPreset("Temperate", 0);
    p.LoadPreset("Moon", 0);
    // The match is exact, trailing newline included, so any extra output fails the case.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("ERROR: Cannot read config/presets.ini: ") + c.why + ", using the built-in defaults\n");
    ExpectBuiltInDefaults(p);
  }
  // A file that is there, even an empty one, is no error.
  gentest::ScratchDir dir;
  // Unlike the "no section" case, empty text gives no message at all.
  gentest::WriteFile("config/presets.ini", "");
  ::testing::internal::CaptureStderr();
  TPlanet p;
  p.LoadPreset("Temperate", 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Presets, ConversionsAndMatching) {
  gentest::ScratchDir dir;
  // CloudScaleX comes before Clouds on purpose, to show that a key is found inside a longer key
  // that stands first in the section.
  gentest::WriteFile("config/presets.ini",
                     gentest::CrLf({"[Test]", "CloudScaleX=2", "Clouds=ice1", "PlanetDetail=24.9",
                                    "NoiseMapSize=64.5", "NoiseMapScale=1.5e1", "NoiseMapDetail=$100",
                                    "NoiseMapOctaves=%101", "Brightness=abc", "Population=0.35",
                                    "PopulationMinRange=-12", "NightRGB=4,8,16", "CloudsRGBA=10,20",
                                    "AtmoRGBA=1,2,3,4,5", "SimpleBlend=2", "[Next]", "Mask=never"}));
  TPlanet p;
  // Lower-case "test" still finds [Test], so section names match regardless of case.
  p.LoadPreset("test", 0);
  EXPECT_EQ(p.Clouds, "2");  // "CloudScaleX" contains "Clouds" and stands first
  EXPECT_EQ(p.CloudScaleX, 2.0f);
  EXPECT_EQ(p.PlanetDetail, 24);  // float, truncated
  // The value "64.5" is read as an int and stops at the dot, giving 64, while PlanetDetail goes
  // through a float and is truncated.
  EXPECT_EQ(p.NoiseMapSize, 64);  // int reading stops at "."
  EXPECT_EQ(p.NoiseMapScale, 15.0f);
  // A "$" prefix reads hexadecimal: $100 is 256.
  EXPECT_EQ(p.NoiseMapDetail, 256);
  // A "%" prefix reads binary: %101 is 5.
  EXPECT_EQ(p.NoiseMapOctaves, 5);
  EXPECT_EQ(p.Brightness, 0);  // not a number
  EXPECT_EQ(p.Population, 0.35f);
  EXPECT_EQ(p.PopulationMinRange, -12);
  EXPECT_EQ(p.NightRGB, (TColorList{4, 8, 16, 0}));
  EXPECT_EQ(p.CloudsRGBA, (TColorList{10, 20, 255, 255}));  // the rest from the default list
  EXPECT_EQ(p.AtmoRGBA, (TColorList{1, 2, 3, 4}));           // a fifth value is ignored
  EXPECT_EQ(p.Mask, "mask3");                                // only in the next section
  // SimpleBlend <> 0 blanks the base-map numbers.
  EXPECT_EQ(p.SimpleBlend, 2);
  EXPECT_EQ(p.BaseMap1, "");
  EXPECT_EQ(p.BaseMap2, "");
}

// With the update flag at 0 only preset fields change; seed, level of detail, rows, name and maps
// stay, and no map is built.
TEST(Presets, LoadWithoutUpdateKeepsEverythingElse) {
  gentest::ScratchDir dir;
  gentest::WriteFile("config/presets.ini", gentest::CrLf({"[A]", "NoiseMapSize=32"}));
  TPlanet p;
  p.Seed = 99;
  p.LOD = 1024;
  p.PlanetR[5] = 17;
  p.PlanetName = "Lave";
  // Any map object will do here; the check below is on pointer identity, not content.
  p.HeightMap = std::make_shared<platform::Bank>(3);
  const auto height = p.HeightMap;
  p.LoadPreset("A", 0);
  EXPECT_EQ(p.NoiseMapSize, 32);
  EXPECT_EQ(p.Seed, 99);
  EXPECT_EQ(p.LOD, 1024);
  EXPECT_EQ(p.PlanetR[5], 17);
  EXPECT_EQ(p.PlanetName, "Lave");
  EXPECT_EQ(p.HeightMap, height);
  EXPECT_EQ(p.NoiseMap, nullptr);
}

// NoiseMapSize is 0 and Preset is empty until LoadPreset runs, so the defaults come from loading,
// not from the constructor.
TEST(Presets, NewPlanetValues) {
  TPlanet p;
  EXPECT_EQ(p.Seed, 10);
  EXPECT_EQ(p.LOD, 512);
  EXPECT_EQ(p.Preset, "");
  EXPECT_EQ(p.NoiseMapSize, 0);
  EXPECT_EQ(p.PlanetR[256], 0);
  EXPECT_EQ(p.Planet, nullptr);
  EXPECT_EQ(p.ColorMap, nullptr);
}

// The shipped presets.ini: every section sets all 51 keys, and each key
// reads back exactly the value on its own line (no key shadowed by a longer
// one that stands before it).
TEST(ShippedConfig, PresetsReadBackLineByLine) {
  // The presets.ini copied under ORBISCAPE_BIN_DIR is the file shipped with the program.
  const std::string path = std::string(ORBISCAPE_BIN_DIR) + "/config/presets.ini";
  const std::string text = ReadTextFile(path);
  ASSERT_FALSE(text.empty()) << path;
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::string current;
  std::ifstream in(path);
  // A small reference parser: trim, skip blanks and ';' lines, take section names from brackets
  // and split key=value at the first '='. It gives the value on each key's own line for comparison
  // with ReadIniValue.
  for (std::string line; std::getline(in, line);) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[Temperate]" find gives 10, so the length is 9 and the result is "Temperate"; without
      // a ']' the length wraps and the rest of the line is taken.
      current = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    sections[current][platform::Trim(line.substr(0, eq))] = platform::Trim(line.substr(eq + 1));
  }
  ASSERT_TRUE(sections.count("Default"));
  ASSERT_TRUE(sections.count("Temperate"));
  for (const auto& [name, values] : sections) {
    // Equal to the size of kPresetKeys, so an extra or misspelled key fails here even if all 51
    // are present.
    EXPECT_EQ(values.size(), 51u) << name;
    for (const char* key : kPresetKeys) {
      ASSERT_TRUE(values.count(key)) << name << " lacks " << key;
      // The "<default>" fallback never matches a real value; equality shows ReadIniValue lands on
      // the key's own line rather than on an earlier key that contains it, as CloudScaleX did for
      // Clouds.
      EXPECT_EQ(ReadIniValue(name, key, "<default>", text), values.at(key)) << name << " " << key;
    }
  }
  // The start-up preset loads as an earth-like planet.
  gentest::ScratchDir dir;
  std::filesystem::create_directories("config");
  // LoadPreset reads config/presets.ini under the scratch directory, so the shipped file is copied
  // there first.
  std::filesystem::copy_file(path, "config/presets.ini");
  TPlanet p;
  p.LoadPreset("Temperate", 0);
  EXPECT_EQ(p.PlanetPalette, "Temperate");
  EXPECT_GT(p.Population, 0.0f);
  EXPECT_EQ(p.NightRGB[2], 16);
}

// The shipped palette.ini holds the three palettes the presets name, each
// with stops at 0 and 100 and colour values in 0..255.
TEST(ShippedConfig, PalettesAreComplete) {
  const std::string text = ReadTextFile(std::string(ORBISCAPE_BIN_DIR) + "/config/palette.ini");
  ASSERT_FALSE(text.empty());
  for (const char* palette : {"Temperate", "Cities1", "Polar1"}) {
    // A missing palette yields "0" steps and fails the next check.
    const int steps = platform::TextToInt(ReadIniValue(palette, "GradientSteps", "0", text));
    ASSERT_GE(steps, 2) << palette;
    std::set<int> positions;
    int previous = -1;
    // Stops are keys Palette1 to PaletteN, each holding a position and three colour values.
    for (int k = 1; k <= steps; ++k) {
      const std::string value = ReadIniValue(palette, "Palette" + std::to_string(k), "", text);
      ASSERT_FALSE(value.empty()) << palette << " " << k;
      std::vector<int> parts;
      size_t start = 0;
      for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1) {
        parts.push_back(platform::TextToInt(value.substr(start, comma - start)));
      }
      // The text after the last comma, or the whole value when there is no comma, is the final
      // part.
      parts.push_back(platform::TextToInt(value.substr(start)));
      ASSERT_EQ(parts.size(), 4u) << palette << " " << k;
      // Positions must not decrease; previous starts at -1 so a first stop at 0 passes.
      EXPECT_GE(parts[0], previous) << palette << " " << k;
      previous = parts[0];
      positions.insert(parts[0]);
      for (int c = 1; c < 4; ++c) {
        EXPECT_GE(parts[c], 0);
        EXPECT_LE(parts[c], 255);
      }
    }
    // The gradient must cover both ends, 0 and 100.
    EXPECT_TRUE(positions.count(0)) << palette;
    EXPECT_TRUE(positions.count(100)) << palette;
  }
}

}  // namespace
