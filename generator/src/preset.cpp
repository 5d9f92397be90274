/*
 * Loads a named preset from config/presets.ini into a TPlanet. Each field is read by ReadIniValue
 * under the preset name with a built-in default text, then converted to a string, int, float or
 * four-int colour list. A colour list starts from its default's numbers, and the preset's pieces
 * overwrite as many of them as it gives. A non-zero SimpleBlend empties both base maps afterwards,
 * and update 1 then refreshes the planet.
 */
#include <algorithm>

#include "generator/ini.h"
#include "generator/planet.h"
#include "generator/text_helpers.h"
#include "platform/numeric.h"
#include "platform/text.h"

namespace {

// The ints of a built-in default list, 0 where it has fewer than four
// (NightRGB's fourth element). Split locally: the global table is left to
// the preset's own lists.
TColorList DefaultList(const std::string& text) {
  TColorList list{};
  size_t k = 0, start = 0;
  // The k bound stops a default with more than four pieces from writing past the list.
  while (k < list.size()) {
    const size_t comma = text.find(',', start);
    list[k++] = platform::TextToInt(text.substr(start, comma - start));
    // With no comma left, comma is npos and substr takes the rest of the text. The break then ends
    // the loop. So "4,8,16" fills 4, 8 and 16 and leaves the fourth element at 0.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return list;
}

// A preset's colour list: four ints from the comma-separated pieces; a list
// with fewer pieces keeps the default's elements for the rest, one with more
// ignores the rest.
TColorList ParseList(const std::string& value, const std::string& def) {
  TColorList list = DefaultList(def);
  // SplitString fills the shared SplitResult from index 1 and returns the piece count, so piece k
  // sits at SplitResult[k + 1]. An empty value still counts as one piece, so the first element is
  // always overwritten.
  const int32_t pieces = SplitString(value, ",");
  // For example, "10,20" over the default "64,128,255,128" gives 10, 20, 255, 128.
  for (int32_t k = 0; k < std::min<int32_t>(pieces, 4); ++k) {
    list[static_cast<size_t>(k)] = platform::TextToInt(SplitResult[static_cast<size_t>(k) + 1]);
  }
  return list;
}

}  // namespace

// The file is read once, and every key below is looked up in that text. Always returns 0.
int32_t TPlanet::LoadPreset(const std::string& name, int32_t update) {
  const std::string text = ReadConfigFile("config/presets.ini");
  Preset = name;

  const auto str = [&](const char* key, const char* def) { return ReadIniValue(name, key, def, text); };
  const auto to_int = [&](const char* key, const char* def) { return platform::TextToInt(str(key, def)); };
  const auto to_float = [&](const char* key, const char* def) { return platform::TextToFloat(str(key, def)); };
  // The default text goes both to the lookup and to ParseList, which keeps the default's elements
  // where the preset value gives fewer pieces.
  const auto to_list = [&](const char* key, const char* def) { return ParseList(str(key, def), def); };

  // The order of the keys is the order of the reads.
  BaseMapStyle1 = str("BaseMapStyle1", "plate");
  BaseMapStyle2 = str("BaseMapStyle2", "rock");
  BaseMap1 = str("BaseMap1", "1");
  BaseMap2 = str("BaseMap2", "4");
  ClimateStyle = str("ClimateStyle", "climate1");
  CityStyle = str("CityStyle", "cities1");
  Clouds = str("Clouds", "clouds1");
  Mask = str("Mask", "mask3");
  Ring = str("Ring", "ring1");
  PlanetPalette = str("PlanetPalette", "Temperate");
  CityPalette = str("CityPalette", "Cities1");
  ClimatePalette = str("ClimatePalette", "Polar1");
  NoiseMapSize = to_int("NoiseMapSize", "64");
  NoiseMapScale = to_float("NoiseMapScale", "2.00000000");
  NoiseMapDetail = to_int("NoiseMapDetail", "1024");
  NoiseMapOctaves = to_int("NoiseMapOctaves", "7");
  NoiseType = to_int("NoiseType", "0");
  Brightness = to_int("Brightness", "128");
  Detail1 = to_int("Detail1", "32");
  Detail2 = to_int("Detail2", "0");
  Glowing = to_int("Glowing", "0");
  MoltenNightSide = to_int("MoltenNightSide", "0");
  SimpleBlend = to_int("SimpleBlend", "0");
  Population = to_float("Population", "0.000000000");
  PopulationMinRange = to_int("PopulationMinRange", "128");
  PopulationMaxRange = to_int("PopulationMaxRange", "255");
  Polarcaps = to_float("PolarCaps", "0.250000000");
  PolarAlbedo = to_int("PolarAlbedo", "224");
  RingStatus = to_int("RingStatus", "0");
  RingsDetail = to_int("RingsDetail", "2");
  RingsInnerRadius = to_float("RingsInnerRadius", "1.00000000");
  RingsOuterRadius = to_float("RingsOuterRadius", "2.50000000");
  PlanetRotation = to_float("PlanetRotation", "0.000000000");
  CloudRotation = to_float("CloudRotation", "0.000000000");
  PlanetRotationSpeed = to_float("PlanetRotationSpeed", "0.0199999996");
  CloudRotationSpeed = to_float("CloudRotationSpeed", "0.0250000004");
  CloudScaleX = to_float("CloudScaleX", "1.00000000");
  CloudScaleY = to_float("CloudScaleY", "1.00000000");
  CloudShadowOffsetX = to_float("CloudShadowOffsetX", "-2.00000000");
  CloudShadowOffsetY = to_float("CloudShadowOffsetY", "-2.00000000");
  Shininess = to_float("Shininess", "0.500000000");
  // PlanetDetail is read as a float and then truncated, so a preset may write it with a fraction.
  PlanetDetail = platform::TruncToInt(to_float("PlanetDetail", "32"));
  DetailTexture = str("DetailTexture", "terra");
  DetailScaleX = to_float("DetailScaleX", "0.500000000");
  DetailScaleY = to_float("DetailScaleY", "1.00000000");
  CloudsRGBA = to_list("CloudsRGBA", "255,255,255,255");
  CloudShadowRGBA = to_list("CloudShadowRGBA", "0,0,0,255");
  AtmoRGBA = to_list("AtmoRGBA", "64,128,255,128");
  GlowRGBA = to_list("GlowRGBA", "128,192,255,255");
  RingsRGBA = to_list("RingsRGBA", "224,240,255,255");
  // This default has only three numbers, so the fourth element is 0 unless the preset gives four.
  NightRGB = to_list("NightRGB", "4,8,16");

  // This runs after the reads, so a preset's own BaseMap1 and BaseMap2 are discarded whenever
  // SimpleBlend is set.
  if (SimpleBlend != 0) {
    BaseMap1.clear();
    BaseMap2.clear();
  }
  // Any other update value only stores the settings.
  if (update == 1) Update(0);
  return 0;
}
