// The preset and palette files as the build copies them: every preset of
// the list with every key readable as written, naming only textures, maps
// and palettes that exist.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator/ini.h"
#include "platform/files.h"
#include "platform/pixmap.h"

namespace {

// Every path in these tests is taken relative to the build's binary folder, so the tests read the
// copies the build made. The macro must be a string literal, because it is joined to "/" by
// literal concatenation.
const std::string kBin = ORBISCAPE_BIN_DIR "/";

// The presets the programs list, and "Default", which Generate reads.
const char* const kPresets[] = {"Default",    "Acid",        "Arid",           "Desert",     "Enceladus",
                                "Frozen",     "Ganymede",    "Mars",           "Molten",     "Moon",
                                "Ocean",      "Temperate",   "TransNeptunian", "Venus",      "Volcano",
                                "Jupiter",    "Saturn",      "Uranus",         "Neptune",    "Brown Dwarf",
                                "Blue Giant", "Brown Giant", "Cyan Giant",     "Grey Giant", "Deathstar"};

// The 51 keys in the order LoadPreset reads them.
const char* const kKeys[] = {"BaseMapStyle1",
                             "BaseMapStyle2",
                             "BaseMap1",
                             "BaseMap2",
                             "ClimateStyle",
                             "CityStyle",
                             "Clouds",
                             "Mask",
                             "Ring",
                             "PlanetPalette",
                             "CityPalette",
                             "ClimatePalette",
                             "NoiseMapSize",
                             "NoiseMapScale",
                             "NoiseMapDetail",
                             "NoiseMapOctaves",
                             "NoiseType",
                             "Brightness",
                             "Detail1",
                             "Detail2",
                             "Glowing",
                             "MoltenNightSide",
                             "SimpleBlend",
                             "Population",
                             "PopulationMinRange",
                             "PopulationMaxRange",
                             "PolarCaps",
                             "PolarAlbedo",
                             "RingStatus",
                             "RingsDetail",
                             "RingsInnerRadius",
                             "RingsOuterRadius",
                             "PlanetRotation",
                             "CloudRotation",
                             "PlanetRotationSpeed",
                             "CloudRotationSpeed",
                             "CloudScaleX",
                             "CloudScaleY",
                             "CloudShadowOffsetX",
                             "CloudShadowOffsetY",
                             "Shininess",
                             "PlanetDetail",
                             "DetailTexture",
                             "DetailScaleX",
                             "DetailScaleY",
                             "CloudsRGBA",
                             "CloudShadowRGBA",
                             "AtmoRGBA",
                             "GlowRGBA",
                             "RingsRGBA",
                             "NightRGB"};

using Section = std::map<std::string, std::string>;

// The key = value lines of every section, read plainly line by line.
std::map<std::string, Section> ReadSections(const std::string& path) {
  // If the file cannot be opened, the loop reads nothing and the result is an empty map. Lines
  // before the first header are skipped. A later duplicate key replaces the earlier one.
  std::map<std::string, Section> sections;
  std::ifstream in(path);
  std::string line, current;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return lets files saved with CRLF line ends give the same
    // section names, keys and values as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The name is the text between '[' and the first ']'. For "[Brown Dwarf]", find gives 12, so
      // substr(1, 11) yields "Brown Dwarf", blank included.
      current = line.substr(1, line.find(']') - 1);
      // This creates the section even if no key follows it, so an empty section still counts in
      // the size checks.
      sections[current];
      continue;
    }
    const size_t eq = line.find('=');
    // The line is split at the first '=', and both sides are kept exactly as written. "Ring=ring1"
    // gives key "Ring" and value "ring1". A space around '=' would become part of the key or the
    // value.
    if (eq != std::string::npos && !current.empty()) sections[current][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return sections;
}

// This splits at commas. "10,20,30,51" gives four pieces, and an empty text gives none. A trailing
// comma adds no empty piece, because getline fails once nothing is left, but a leading comma
// yields an empty first piece.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> pieces;
  std::stringstream in(text);
  std::string piece;
  while (std::getline(in, piece, ',')) pieces.push_back(piece);
  return pieces;
}

// Only a regular file counts. A folder or any other file type under the same name counts as
// missing.
bool Exists(const std::string& path) { return platform::FileType(kBin + path) == platform::kFileRegular; }

// Each config file is held twice, as raw text for ReadIniValue and as sections from the plain
// reader above. This lets the two readings be compared key by key.
class PresetData : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = ReadTextFile(kBin + "config/presets.ini");
    palettes_text_ = ReadTextFile(kBin + "config/palette.ini");
    sections_ = ReadSections(kBin + "config/presets.ini");
    palettes_ = ReadSections(kBin + "config/palette.ini");
    // An ASSERT in SetUp stops the test. So a missing or empty presets or palette file fails every
    // test of the fixture before any check runs.
    ASSERT_FALSE(text_.empty());
    ASSERT_FALSE(palettes_text_.empty());
  }
  // The value as LoadPreset's reader finds it.
  std::string Read(const std::string& preset, const std::string& key) const {
    // "<missing>" is the fallback value, so a key the reader cannot find shows in the failure
    // message as that text.
    return ReadIniValue(preset, key, "<missing>", text_);
  }
  std::string text_, palettes_text_;
  std::map<std::string, Section> sections_, palettes_;
};

TEST_F(PresetData, EveryPresetHasEveryKeyAndTheReaderFindsEachAsWritten) {
  // Keys are found as text fragments: a key inside a longer one ("Clouds"
  // in "CloudScaleX") must come first, or it reads the longer key's value.
  EXPECT_EQ(sections_.size(), std::size(kPresets));
  for (const char* preset : kPresets) {
    SCOPED_TRACE(preset);
    // A map key occurs at most once, so the count is 0 or 1. A preset that is absent ends the test
    // here instead of throwing in at().
    ASSERT_EQ(sections_.count(preset), 1u);
    const Section& s = sections_.at(preset);
    // Each of the 51 listed keys must also be present, so equal sizes mean no preset carries a key
    // outside the list.
    EXPECT_EQ(s.size(), std::size(kKeys));
    for (const char* key : kKeys) {
      SCOPED_TRACE(key);
      ASSERT_EQ(s.count(key), 1u);
      EXPECT_FALSE(s.at(key).empty());
      // This is where an earlier, shorter key's fragment would show. The reader's value would then
      // differ from the plainly read one.
      EXPECT_EQ(Read(preset, key), s.at(key));
    }
  }
}

TEST_F(PresetData, RockyAndIcyBodiesEachHaveADetailTileOfTheirOwn) {
  // Moons, Mars and the icy bodies show their ground up close through the
  // detail layer; each family gets a tile of its own, not a copy under
  // another name.
  const char* const bodies[] = {"Moon", "Ganymede", "Mars", "Enceladus", "Frozen", "TransNeptunian"};
  std::vector<platform::PixmapPtr> tiles;
  for (const char* a : bodies) {
    SCOPED_TRACE(a);
    const std::string name = Read(a, "DetailTexture");
    for (const char* b : bodies) {
      // The test compares pointers, not text. Both loops walk the same array, so this skips
      // exactly the body itself.
      if (a != b) {
        EXPECT_NE(name, Read(b, "DetailTexture")) << b;
      }
    }
    // Each named tile must load from the detail folder. The ASSERT stops the test before the
    // comparison loop can use an empty pointer.
    tiles.push_back(platform::LoadPixmap(kBin + "textures/detail/" + name + ".png"));
    ASSERT_TRUE(tiles.back());
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    for (size_t j = i + 1; j < tiles.size(); ++j) {
      SCOPED_TRACE(std::string(bodies[i]) + " and " + bodies[j]);
      ASSERT_EQ(tiles[i]->Width(), tiles[j]->Width());
      ASSERT_EQ(tiles[i]->Height(), tiles[j]->Height());
      // The test sums the difference of the lowest byte of each packed pixel, sampling every other
      // row and column.
      double sum = 0;
      for (int y = 0; y < tiles[i]->Height(); y += 2) {
        for (int x = 0; x < tiles[i]->Width(); x += 2) {
          sum += std::abs(static_cast<int>(tiles[i]->ReadPixel(x, y) & 255u) -
                          static_cast<int>(tiles[j]->ReadPixel(x, y) & 255u));
        }
      }
      // The mean difference per sampled pixel must exceed 8. For tiles of 64 x 64, the divisor is
      // 32 x 32 = 1024 samples, so the sum must exceed 8192.
      EXPECT_GT(sum / (tiles[i]->Width() / 2 * (tiles[i]->Height() / 2)), 8.0);
    }
  }
}

TEST_F(PresetData, PresetsNameOnlyTexturesAndMapsThatExist) {
  for (const char* preset : kPresets) {
    SCOPED_TRACE(preset);
    const std::string clouds = Read(preset, "Clouds");
    // "none" means the preset has no cloud layer, so no cloud texture is required.
    if (clouds != "none") {
      EXPECT_TRUE(Exists("textures/clouds/" + clouds + ".png")) << clouds;
    }
    EXPECT_TRUE(Exists("textures/masks/" + Read(preset, "Mask") + ".png"));
    EXPECT_TRUE(Exists("textures/rings/" + Read(preset, "Ring") + ".png"));
    EXPECT_TRUE(Exists("textures/detail/" + Read(preset, "DetailTexture") + ".png"));
    // The value is read with atoi, so text that is not a number counts as 0.
    const int simple = std::atoi(Read(preset, "SimpleBlend").c_str());
    // Each detail level has a map folder of its own, and every map must exist in all three.
    for (const char* lod : {"512", "1024", "2048"}) {
      const std::string folder = std::string("maps/") + lod + "/";
      EXPECT_TRUE(Exists(folder + Read(preset, "ClimateStyle") + ".raw"));
      EXPECT_TRUE(Exists(folder + Read(preset, "CityStyle") + ".raw"));
      for (const char* style : {"BaseMapStyle1", "BaseMapStyle2"}) {
        const std::string family = Read(preset, style);
        // SimpleBlend <> 0 blanks the numbers on loading; any value but 1
        // draws new numbers 1..5 for a new planet.
        if (simple != 0) {
          EXPECT_TRUE(Exists(folder + family + ".raw")) << family;
        }
        // SimpleBlend 0 needs only the numbered maps, 1 needs only the plain name, and 2 needs
        // both.
        if (simple != 1) {
          for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Exists(folder + family + std::to_string(n) + ".raw")) << family << n;
        }
      }
    }
  }
}

TEST_F(PresetData, EveryNamedPaletteRunsFromZeroToHundred) {
  for (const char* preset : kPresets) {
    for (const char* key : {"PlanetPalette", "CityPalette", "ClimatePalette"}) {
      const std::string name = Read(preset, key);
      SCOPED_TRACE(std::string(preset) + " " + key + " " + name);
      ASSERT_EQ(palettes_.count(name), 1u);
      // A palette without GradientSteps is read with 9 entries, Palette1 to Palette9.
      const int steps = std::atoi(ReadIniValue(name, "GradientSteps", "9", palettes_text_).c_str());
      ASSERT_GE(steps, 2);
      double previous = -1;
      std::vector<double> positions;
      for (int k = 1; k <= steps; ++k) {
        const std::vector<std::string> entry =
            Split(ReadIniValue(name, "Palette" + std::to_string(k), "", palettes_text_));
        // Each entry is a position followed by three colour values.
        ASSERT_EQ(entry.size(), 4u) << k;
        const double position = std::atof(entry[0].c_str());
        // Positions must rise strictly. Starting previous at -1 lets the first entry sit at 0.
        EXPECT_GT(position, previous);
        previous = position;
        positions.push_back(position);
        for (int c = 1; c <= 3; ++c) {
          const int v = std::atoi(entry[c].c_str());
          EXPECT_GE(v, 0);
          EXPECT_LE(v, 255);
        }
      }
      // Mirrored or not, the ramp is covered from index 0 to 256.
      EXPECT_EQ(positions.front(), 0.0);
      // The comparison is exact, which holds when the file writes the ends as 0 and 100.
      EXPECT_EQ(positions.back(), 100.0);
    }
  }
}

TEST_F(PresetData, ValuesLieWhereTheObjectsCanShowThem) {
  for (const char* preset : kPresets) {
    SCOPED_TRACE(preset);
    // The sphere builder takes 2..100 segments.
    const int detail = std::atoi(Read(preset, "PlanetDetail").c_str());
    EXPECT_GE(detail, 2);
    EXPECT_LE(detail, 100);
    // The noise map must fit the smallest detail level.
    const int size = std::atoi(Read(preset, "NoiseMapSize").c_str());
    EXPECT_GE(size, 2);
    EXPECT_LE(size, 512);
    // Rings stand clear of the planet and inside the ring shadow's image,
    // which spans three radii either side.
    const double inner = std::atof(Read(preset, "RingsInnerRadius").c_str());
    const double outer = std::atof(Read(preset, "RingsOuterRadius").c_str());
    EXPECT_GE(inner, 1.0);
    EXPECT_GT(outer, inner);
    // The limit of 2.9 keeps the outer edge inside the ring shadow image's three radii, with a
    // margin.
    EXPECT_LE(outer, 2.9);
    for (const char* key : {"CloudsRGBA", "CloudShadowRGBA", "AtmoRGBA", "GlowRGBA", "RingsRGBA", "NightRGB"}) {
      const std::vector<std::string> values = Split(Read(preset, key));
      // NightRGB carries three values and every other colour key carries four. A wrong count shows
      // the key in the failure message.
      EXPECT_EQ(values.size(), std::string(key) == "NightRGB" ? 3u : 4u) << key;
      for (const std::string& v : values) {
        EXPECT_GE(std::atoi(v.c_str()), 0) << key;
        EXPECT_LE(std::atoi(v.c_str()), 255) << key;
      }
    }
  }
}

}  // namespace
