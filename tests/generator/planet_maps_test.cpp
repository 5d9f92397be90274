#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "generator/blend.h"
#include "generator/byte_map.h"
#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/planet.h"
#include "generator/planet_scene.h"
#include "generator/ring_pixmap.h"
#include "platform/debug_log.h"
#include "platform/random.h"
#include "reference_maps.h"
#include "test_support.h"

namespace {

using platform::Bank;
using platform::BankPtr;
using platform::PixmapPtr;

constexpr int kLod = 512;
constexpr int kW = 512, kH = 256;

// Integer-only patterns, so the fixture maps are the same on every machine.
uint8_t Hash(int x, int y, int k) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(k) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<uint8_t>(h);
}

std::vector<uint8_t> Pattern(int k) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int v = 0;
      switch (k) {
        case 1: v = (x + 2 * y + (Hash(x / 16, y / 16, 1) >> 2)) & 255; break;      // plate
        case 2: v = (Hash(x / 4, y / 4, 2) + Hash(x, y, 3) / 8) & 255; break;      // rock
        case 3: v = std::min(255, y * 255 / (kH - 1) / 2 + Hash(x / 8, y / 8, 4) / 3); break;  // climate
        case 4: v = Hash(x, y, 5) > 200 ? Hash(x, y, 6) : 0; break;               // cities
      }
      bytes[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(v);
    }
  }
  return bytes;
}

const char* const kPalettes[] = {
    "[Earth]", "GradientSteps=5", "GradientDirection=0", "Palette1=0,10,20,90", "Palette2=45,30,80,180",
    "Palette3=50,200,190,120", "Palette4=75,60,120,40", "Palette5=100,250,250,250",
    "[Lights]", "GradientSteps=3", "GradientDirection=0", "Palette1=0,0,0,0", "Palette2=40,120,60,10",
    "Palette3=100,255,230,150",
    "[Ice]", "GradientSteps=2", "GradientDirection=1", "Palette1=0,255,255,255", "Palette2=100,0,0,0",
    "[Hot]", "GradientSteps=2", "GradientDirection=0", "Palette1=0,300,-20,0", "Palette2=100,500,100,999"};

// A planet world in a scratch folder: config/ and maps/512/.
class PlanetWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    gentest::WriteFile("config/palette.ini", gentest::CrLf({std::begin(kPalettes), std::end(kPalettes)}));
    gentest::WriteFile("config/presets.ini", gentest::CrLf({
        "[Earth]", "BaseMapStyle1=plate", "BaseMapStyle2=rock", "BaseMap1=1", "BaseMap2=4",
        "ClimateStyle=climate1", "CityStyle=cities1", "PlanetPalette=Earth", "CityPalette=Lights",
        "ClimatePalette=Ice", "NoiseMapSize=64", "Population=0.4", "PopulationMinRange=100",
        "PopulationMaxRange=220", "PolarCaps=0.25", "PolarAlbedo=224", "NightRGB=90,60,30"}));
    gentest::WriteBytes("maps/512/plate1.raw", Pattern(1));
    gentest::WriteBytes("maps/512/rock4.raw", Pattern(2));
    gentest::WriteBytes("maps/512/climate1.raw", Pattern(3));
    gentest::WriteBytes("maps/512/cities1.raw", Pattern(4));
    platform::SetRndState(platform::kRndInitialState);
    InitNoise(0.7f);
    ClearValueNoiseGrids();
  }
  void TearDown() override { SetGeneratorThreads(0); }

  TPlanet Earth() {
    TPlanet p;
    p.Seed = 7;
    p.LOD = kLod;
    p.LoadPreset("Earth", 0);
    return p;
  }

  gentest::ScratchDir dir_;
};

struct Snapshot {
  uint64_t noise, height, emboss, climate, colour, night;
  int32_t rnd_state;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const TPlanet& p) {
  return {gentest::Checksum(p.NoiseMap),  gentest::Checksum(p.HeightMap), gentest::Checksum(p.EmbossMap),
          gentest::Checksum(p.ClimateMap), gentest::Checksum(p.ColorMap), gentest::Checksum(p.NightMap),
          platform::RndState()};
}

// Inputs as UpdateMaps prepares them, then the passes one way or the other.
Snapshot RunPasses(TPlanet p, bool optimised, int threads, int32_t rnd_start = platform::kRndInitialState) {
  SetGeneratorThreads(threads);
  platform::SetRndState(rnd_start);
  ClearValueNoiseGrids();
  p.UpdateMaps(0);  // ramps, name, climate and city maps, passes
  if (optimised) return Take(p);
  // Again from the same start, with the plain passes.
  platform::SetRndState(rnd_start);
  ClearValueNoiseGrids();
  p.ClimateMap = LoadRawBank("maps/512/" + p.ClimateStyle + ".raw", 0);
  if (!p.ClimateMap) p.ClimateMap = std::make_shared<Bank>(static_cast<size_t>(kW) * kH);
  p.CitiesMap = LoadRawBank("maps/512/" + p.CityStyle + ".raw", 0);
  if (!p.CitiesMap) p.CitiesMap = std::make_shared<Bank>(static_cast<size_t>(kW) * kH);
  reference::CreateNoiseMap(p);
  reference::CreateHeightMap(p);
  reference::CreateEmbossMap(p);
  reference::CreateColormap(p);
  if (p.MoltenNightSide == 1) {
    reference::CreateNightmapMolten(p);
  } else {
    reference::CreateNightmap(p);
  }
  return Take(p);
}

struct Variant {
  const char* name;
  void (*apply)(TPlanet&);
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

const Variant kVariants[] = {
    {"earth", [](TPlanet&) {}},
    {"glowing", [](TPlanet& p) { p.Glowing = 1; }},
    {"molten", [](TPlanet& p) { p.MoltenNightSide = 1; }},
    {"value noise", [](TPlanet& p) { p.NoiseType = 1; p.NoiseMapScale = 1.3f; p.NoiseMapDetail = 2; }},
    {"simple blend, no polar caps, no cities",
     [](TPlanet& p) { p.SimpleBlend = 1; p.PolarAlbedo = 0; p.Population = 0.0f; }},
    {"out-of-range tints and ramps",
     [](TPlanet& p) { p.NightRGB = {300, -5, 255, 0}; p.CityPalette = "Hot"; p.PlanetPalette = "Hot"; }},
    {"bright tint (runs meet late)", [](TPlanet& p) { p.NightRGB = {255, 255, 254, 0}; }},
    {"odd noise size", [](TPlanet& p) { p.NoiseMapSize = 60; }},
    // Climate 0 makes d = 0, and tint 255 then keeps every value: the runs
    // from 0 and 255 never meet and rows chain in order.
    {"runs never meet",
     [](TPlanet& p) { p.ClimateStyle = "nothing"; p.PolarAlbedo = 0; p.NightRGB = {255, 255, 255, 0}; }},
};

// The threaded passes give the bytes and the random state of the plain,
// one-thread formulas, for every thread count.
class PassesMatchPlainFormulas : public PlanetWorld, public ::testing::WithParamInterface<Variant> {};

TEST_P(PassesMatchPlainFormulas, ForAnyThreadCount) {
  TPlanet p = Earth();
  GetParam().apply(p);
  const Snapshot plain = RunPasses(p, false, 1);
  for (int threads : {1, 4, 8}) {
    EXPECT_TRUE(RunPasses(p, true, threads) == plain) << GetParam().name << ", " << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, PassesMatchPlainFormulas, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// A generator state set from outside the generator's range (negative) still
// draws the platform's sequence.
TEST_F(PlanetWorld, PassesMatchFromANegativeRandomState) {
  TPlanet p = Earth();
  const Snapshot plain = RunPasses(p, false, 1, -123456789);
  EXPECT_TRUE(RunPasses(p, true, 4, -123456789) == plain);
}

// Fixed-seed checksums of the whole map build (FNV-1a of each map's bytes,
// pixmaps without row padding). They equal the plain one-thread formulas of
// reference_maps.cpp (test above) for 1, 4 and 8 threads, and came out the
// same in an -O3 Release build and an -O0 AddressSanitizer build; they
// change only if a map's result changes.
TEST_F(PlanetWorld, FixedSeedChecksums) {
  SetGeneratorThreads(3);
  TPlanet p = Earth();
  p.UpdateMaps(0);
  PixmapPtr ring = CreateRingPixmap(p, 512, static_cast<float>(p.RingsDetail), 0.25f);
  EXPECT_EQ(p.PlanetName, "Lave");
  const Snapshot s = Take(p);
  EXPECT_EQ(s.noise, 0x8FCC06234D62E4E4ull);
  EXPECT_EQ(s.height, 0x7EC7EB8E6A007DEAull);
  EXPECT_EQ(s.emboss, 0x2FA8829C27A64F31ull);
  EXPECT_EQ(s.climate, 0x64BED26158388199ull);
  EXPECT_EQ(s.colour, 0xE67E664A4749591Aull);
  EXPECT_EQ(s.night, 0x09D35E9155129E14ull);
  EXPECT_EQ(gentest::Checksum(ring), 0x0303C56AA1BDE483ull);
  EXPECT_EQ(s.rnd_state, 508691740);
}

TEST_F(PlanetWorld, WholeMapPropertiesAndDraws) {
  TPlanet p = Earth();
  p.UpdateMaps(0);
  ASSERT_TRUE(p.NoiseMap && p.HeightMap && p.EmbossMap && p.ColorMap && p.NightMap);
  EXPECT_EQ(p.NoiseMap->Size(), static_cast<size_t>(kW) * kH);
  EXPECT_EQ(p.ColorMap->Width(), kW);
  EXPECT_EQ(p.ColorMap->Height(), kH);
  EXPECT_EQ(p.ColorMap->Format(), platform::kFormatRGB888);
  EXPECT_EQ(p.NightMap->Format(), platform::kFormatRGB888);
  // The height map is normalised to reach both ends.
  const uint8_t* h = p.HeightMap->Data();
  EXPECT_EQ(*std::min_element(h, h + p.HeightMap->Size()), 0);
  EXPECT_EQ(*std::max_element(h, h + p.HeightMap->Size()), 255);
  // The last emboss row is 128 everywhere.
  for (int x = 0; x < kW; ++x) EXPECT_EQ(p.EmbossMap->Data()[static_cast<size_t>(kH - 1) * kW + x], 128) << x;

  // Random draws: the colour map one per cell in the population range (as
  // Population > 0), the night map one per such cell again.
  uint64_t in_range = 0;
  for (size_t i = 0; i < p.HeightMap->Size(); ++i) in_range += (h[i] >= 100 && h[i] <= 220) ? 1 : 0;
  ASSERT_GT(in_range, 0u);
  const int32_t before = platform::RndState();
  p.ClimateMap = LoadRawBank("maps/512/climate1.raw", 0);
  p.CreateColormap();
  EXPECT_EQ(platform::RndState(), platform::RndJump(before, 2 * in_range));
  p.CreateNightmap();
  EXPECT_EQ(platform::RndState(), platform::RndJump(before, 4 * in_range));
  // Population 0: the colour map draws nothing, the night map still draws.
  p.Population = 0.0f;
  const int32_t start = platform::RndState();
  p.CreateColormap();
  EXPECT_EQ(platform::RndState(), start);
  p.CreateNightmap();
  EXPECT_EQ(platform::RndState(), platform::RndJump(start, 2 * in_range));
}

TEST_F(PlanetWorld, NoiseSeamColumnsMatchBeforeResampling) {
  // With LOD = NoiseMapSize the resampling scale is 1, which keeps the map.
  TPlanet p = Earth();
  p.LOD = 64;
  p.CreateNoiseMap();
  ASSERT_EQ(p.NoiseMap->Size(), 64u * 32u);
  int lo = 255, hi = 0;
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(p.NoiseMap->Data()[y * 64], p.NoiseMap->Data()[y * 64 + 63]) << y;
  }
  for (size_t i = 0; i < p.NoiseMap->Size(); ++i) {
    lo = std::min<int>(lo, p.NoiseMap->Data()[i]);
    hi = std::max<int>(hi, p.NoiseMap->Data()[i]);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 255);
}

TEST_F(PlanetWorld, ValueNoiseTypeInvertsTheValueNoiseMap) {
  TPlanet p = Earth();
  p.LOD = 64;
  p.NoiseType = 1;
  p.NoiseMapScale = 1.5f;
  p.NoiseMapDetail = 1;
  ClearValueNoiseGrids();
  BankPtr raw = CreateValueNoiseMap(64, 1.0f, 1.5f, 0, 0, p.Seed, 1, 0, 1);
  ClearValueNoiseGrids();
  p.CreateNoiseMap();
  ASSERT_EQ(p.NoiseMap->Size(), raw->Size());
  for (size_t i = 0; i < raw->Size(); ++i) EXPECT_EQ(p.NoiseMap->Data()[i], 255 - raw->Data()[i]) << i;
}

TEST_F(PlanetWorld, NoiseMapSizeOutsideTwoToLodIsClamped) {
  // 0 and 1 would leave no rows (and divide by zero), text reads as 0,
  // above LOD the scale LOD div size is 0: the size is held in 2 .. LOD.
  gentest::WriteFile("config/presets.ini", gentest::CrLf({"[A]", "NoiseMapSize=0", "[B]", "NoiseMapSize=1",
                                                           "[C]", "NoiseMapSize=abc", "[D]", "NoiseMapSize=4096"}));
  for (const char* name : {"A", "B", "C", "D"}) {
    TPlanet p;
    p.LOD = kLod;
    p.Seed = 7;
    p.LoadPreset(name, 0);
    p.CreateNoiseMap();
    ASSERT_TRUE(p.NoiseMap) << name;
    EXPECT_EQ(p.NoiseMap->Size(), static_cast<size_t>(kW) * kH) << name;
    EXPECT_EQ(p.EffectiveNoiseMapSize(), name[0] == 'D' ? kLod : 2) << name;
  }
}

TEST_F(PlanetWorld, ConstantMapsNormaliseToZero) {
  // Octaves 0: every noise value is Int(Remap(0, -1, 1, 0, 255)) = 127, so
  // min = max and the normalisation's 0 / 0 makes every cell 0. Constant
  // base maps do the same to the height map.
  TPlanet p = Earth();
  p.NoiseMapOctaves = 0;
  p.CreateNoiseMap();
  const uint8_t* noise = p.NoiseMap->Data();
  EXPECT_TRUE(std::all_of(noise, noise + p.NoiseMap->Size(), [](uint8_t v) { return v == 0; }));
  gentest::WriteBytes("maps/512/flat1.raw", std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 77));
  p.BaseMapStyle1 = p.BaseMapStyle2 = "flat";
  p.BaseMap1 = p.BaseMap2 = "1";
  p.CreateHeightMap();
  const uint8_t* height = p.HeightMap->Data();
  EXPECT_TRUE(std::all_of(height, height + p.HeightMap->Size(), [](uint8_t v) { return v == 0; }));
}

TEST_F(PlanetWorld, DetailLevelsWithoutCellsMakeEmptyMaps) {
  for (int lod : {0, 1, -4}) {
    TPlanet p = Earth();
    p.LOD = lod;
    p.UpdateMaps(0);
    EXPECT_EQ(p.HeightMap->Size(), 0u) << lod;
    EXPECT_EQ(p.ColorMap, nullptr) << lod;
    EXPECT_EQ(p.NightMap, nullptr) << lod;
  }
}

TEST_F(PlanetWorld, MissingMapFilesReadAsZerosAndAreLogged) {
  std::filesystem::remove_all("maps");
  std::vector<std::string> lines;
  platform::SetDebugLogEnabled(true);
  platform::SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });
  TPlanet p = Earth();
  p.UpdateMaps(0);
  platform::SetDebugLogSink({});
  platform::SetDebugLogEnabled(false);

  ASSERT_TRUE(p.HeightMap && p.ColorMap && p.NightMap);
  EXPECT_EQ(p.ClimateMap->Size(), static_cast<size_t>(kW) * kH);
  EXPECT_EQ(p.CitiesMap->Size(), static_cast<size_t>(kW) * kH);
  // One line per missing file: climate, cities, then the two base maps.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("maps/512/climate1.raw"), std::string::npos);
  EXPECT_NE(lines[1].find("maps/512/cities1.raw"), std::string::npos);
  EXPECT_NE(lines[2].find("maps/512/plate1.raw"), std::string::npos);
  EXPECT_NE(lines[3].find("maps/512/rock4.raw"), std::string::npos);
}

TEST_F(PlanetWorld, AMissingPaletteFileIsSaidOnceAndTheMapsStillCome) {
  std::filesystem::remove("config/palette.ini");
  // Every base map the new numbers may name, so that the palette is all
  // that is missing.
  for (const char* style : {"plate", "rock"}) {
    for (int i = 1; i <= 5; ++i) gentest::WriteBytes("maps/512/" + std::string(style) + std::to_string(i) + ".raw", Pattern(i));
  }
  TPlanet p = Earth();
  ::testing::internal::CaptureStderr();
  p.UpdateMaps(0);
  p.UpdateMaps(1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Cannot read config/palette.ini: No such file or directory, using the built-in defaults\n");
  ASSERT_TRUE(p.HeightMap && p.ColorMap && p.NightMap);
  EXPECT_EQ(p.ColorMap->Width(), kW);
}

TEST_F(PlanetWorld, NewBaseMapsDrawUnlessSimpleBlendIsOne) {
  TPlanet p = Earth();
  const int32_t start = platform::RndState();
  p.SimpleBlend = 1;
  p.BaseMap1.clear();
  p.BaseMap2.clear();
  p.Population = 0.0f;
  p.PopulationMinRange = 300;  // no night draws either
  p.UpdateMaps(1);
  EXPECT_EQ(p.BaseMap1, "");
  EXPECT_EQ(platform::RndState(), start);

  p.SimpleBlend = 2;
  platform::SetRndState(platform::kRndInitialState);
  p.UpdateMaps(1);
  // Rand(1, 5) from the initial state: 1 + Int(5 * 0.41898...) = 3.
  EXPECT_EQ(p.BaseMap1, "3");
  EXPECT_FALSE(p.BaseMap2.empty());
  EXPECT_EQ(platform::RndState(), platform::RndJump(platform::kRndInitialState, 4));
}

// Cells worked out by hand on small hand-made maps.
class HandMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    p.LOD = 8;  // 8 x 4 cells
    p.Brightness = 128;
    p.Detail1 = 32;
    p.Detail2 = 0;
    // A grey planet ramp: R = G = B = Int(0.99609375 i) (0 .. 255 over 0 .. 256).
    for (int i = 0; i <= 256; ++i) p.PlanetR[i] = p.PlanetG[i] = p.PlanetB[i] = (i * 255) / 256;
  }
  BankPtr Filled(uint8_t value) {
    auto b = std::make_shared<Bank>(32);
    std::fill(b->Data(), b->Data() + 32, value);
    return b;
  }
  TPlanet p;
  gentest::ScratchDir dir_;
};

TEST_F(HandMaps, EmbossOfFlatAndRisingCells) {
  p.HeightMap = Filled(50);
  p.HeightMap->Data()[9] = 60;  // south-east neighbour of (0, 0)
  p.CreateEmbossMap();
  const uint8_t* e = p.EmbossMap->Data();
  // Flat: Int(Remap(128, 32, 223, 0, 255)) = Int(96 / 191 * 255) = Int(128.17) = 128.
  EXPECT_EQ(e[2], 128);
  // Rise of 10: Int(Remap(138, ...)) = Int(106 / 191 * 255) = Int(141.52) = 141.
  EXPECT_EQ(e[0], 141);
  // (1, 1) falls by 10 toward (2, 2): Int(86 / 191 * 255) = Int(114.8) = 114.
  EXPECT_EQ(e[9], 114);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(e[24 + x], 128);
}

TEST_F(HandMaps, SimpleBlendHeightCells) {
  // SimpleBlend 1: v = SoftLight(b2, 255 - b1); b1 = 0, so e = 255.
  // b2 0 -> 0; b2 255 -> m 254, s 255: 254 + (255 * 1) >> 8 = 254;
  // b2 100 -> m 99, s 255: 99 + (100 * 156) >> 8 = 159.
  // Normalised over 0 .. 254: 159 -> Int(159 / 254 * 255) = Int(159.63) = 159; 254 -> 255.
  std::vector<uint8_t> b2(32, 0);
  b2[1] = 255;
  b2[2] = 100;
  gentest::WriteBytes("maps/8/plain.raw", std::vector<uint8_t>(32, 0));
  gentest::WriteBytes("maps/8/bumps.raw", b2);
  p.SimpleBlend = 1;
  p.BaseMapStyle1 = "plain";
  p.BaseMapStyle2 = "bumps";
  p.CreateHeightMap();
  EXPECT_EQ(p.HeightMap->Data()[0], 0);
  EXPECT_EQ(p.HeightMap->Data()[1], 255);
  EXPECT_EQ(p.HeightMap->Data()[2], 159);
}

TEST_F(HandMaps, ColourCellWithPolarClimate) {
  p.HeightMap = Filled(200);
  p.EmbossMap = Filled(128);
  p.NoiseMap = Filled(50);
  p.ClimateMap = Filled(100);
  p.CitiesMap = Filled(0);
  p.PolarAlbedo = 224;
  p.Polarcaps = 0.25f;
  p.Population = 0.0f;
  for (int i = 0; i <= 256; ++i) p.ClimateR[i] = p.ClimateG[i] = p.ClimateB[i] = 0;
  p.ClimateR[254] = 255;
  p.CreateColormap();
  // Row 0: lat 0 < 1.5, band = Int(Remap(0, 0.25, 1.75, 255, 0)) = Int(297.5) = 297.
  // t = LinearLight(297, 100) = LinearDodge(100, 338) = 255;
  // HardLight(255, 200) = 255; ColorBurn(255, 50) = 255;
  // Multiply(255, LinearLight(224, 100) = LinearDodge(100, 192) = 255) = 254.
  EXPECT_EQ(p.ClimateMap->Data()[0], 254);
  // Colour: R[200] = 199; HardLight(199, 128) = 255 - (56 * 127) >> 7 = 200.
  // Screen(ClimateR[254] = 255, 200) = 255; green: Screen(0, 200) = 255 - (255 * 55) >> 8 = 201.
  EXPECT_EQ(p.ColorMap->ReadPixel(0, 0), 0xFFFFC9C9u);
}

TEST_F(HandMaps, NightCellsCarryTheRunningColour) {
  p.HeightMap = Filled(100);
  p.ClimateMap = Filled(200);
  p.CitiesMap = Filled(0);
  p.PopulationMinRange = 101;  // no draws, no city lights
  p.NightRGB = {128, 128, 128, 0};
  p.CreateNightmap();
  // d = SoftLight(Difference(Multiply(200, 100) = 78, 200) = 122, 200):
  //   m = 24400 >> 8 = 95, s = 255 - (133 * 55) >> 8 = 227, 95 + (122 * 132) >> 8 = 157.
  // Pixel 0: Screen(157, 0) = 255 - (98 * 255) >> 8 = 158; Multiply(158, 128) = 79.
  // Pixel 1: Screen(157, 79) = 255 - (98 * 176) >> 8 = 188; Multiply(188, 128) = 94.
  EXPECT_EQ(p.NightMap->ReadPixel(0, 0), 0xFF4F4F4Fu);
  EXPECT_EQ(p.NightMap->ReadPixel(1, 0), 0xFF5E5E5Eu);
}

TEST_F(HandMaps, NightTintAbove255IsClampedPerChannel) {
  // c = 255, hgt = 0: d = SoftLight(255, 255) = 254; Screen(254, 0) = 255;
  // red Multiply(255, 300) = 298, clamped to 255 (packed unclamped it would
  // carry into alpha and leave red 42); green Multiply(255, 0) = 0.
  p.HeightMap = Filled(0);
  p.ClimateMap = Filled(255);
  p.CitiesMap = Filled(0);
  p.PopulationMinRange = 1;
  p.NightRGB = {300, 0, 16, 0};
  for (int threads : {1, 4}) {
    SetGeneratorThreads(threads);
    p.CreateNightmap();
    EXPECT_EQ(p.NightMap->ReadPixel(0, 0), 0xFFFF000Fu) << threads;  // blue: Multiply(255, 16) = 15
  }
  SetGeneratorThreads(0);
}

TEST_F(HandMaps, RingImageFadesAtBothEdges) {
  InitNoise(0.7f);
  p.Seed = 7;
  PixmapPtr ring = CreateRingPixmap(p, 512, 2.0f, 0.25f);
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->Width(), 512);
  EXPECT_EQ(ring->Height(), 32);
  EXPECT_EQ(ring->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(ring->ReadPixel(0, 0) >> 24, 0u);    // m = 0 at column 0
  EXPECT_EQ(ring->ReadPixel(511, 5) >> 24, 0u);  // and at the last column
  EXPECT_GT(ring->ReadPixel(256, 0) >> 24, 0u);
  for (int x = 0; x < 512; x += 37) {
    for (int y = 1; y < 32; ++y) ASSERT_EQ(ring->ReadPixel(x, y), ring->ReadPixel(x, 0));
  }
  EXPECT_FALSE(CreateRingPixmap(p, 0, 2.0f, 0.25f));
}

TEST_F(PlanetWorld, LoadPresetWithUpdateBuildsTheMaps) {
  TPlanet p;
  p.Scene = std::make_shared<MapsOnlyScene>();
  p.Seed = 7;
  p.LOD = kLod;
  p.Generate();
  EXPECT_EQ(p.Preset, "Default");
  p.LoadPreset("Earth", 1);
  EXPECT_TRUE(p.NoiseMap && p.HeightMap && p.EmbossMap && p.ColorMap && p.NightMap && p.Ringmap);
  EXPECT_EQ(p.PlanetName, "Lave");
  EXPECT_GE(p.CalcTime, 0);
  EXPECT_LT(p.CalcTime, 60000);  // an elapsed time, not a clock reading
}

}  // namespace
