#pragma once
// TPlanet: one planet - its preset values, seed and detail level, colour
// ramps, name, generation time, maps, and the engine objects that show it.
//
// This core computes everything that needs no graphics: the preset, the
// ramps, the name, the maps and the ring image. Generate, Update and
// FastUpdate hand the objects and textures that show the planet to its
// Scene (the engine's comes from the generator's scene library); a planet
// whose scene is a MapsOnlyScene builds its maps only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bank.h"
#include "platform/pixmap.h"

class PlanetScene;
class TMesh;
class TPivot;
class TTexture;

// A colour ramp channel: 257 entries indexed by a byte value (256 is only
// written).
using TRamp = std::array<int32_t, 257>;
// A colour list of a preset: red, green, blue, alpha (NightRGB: three used).
using TColorList = std::array<int32_t, 4>;

class TPlanet {
 public:
  TPlanet() = default;

  // Sets Preset and fills the preset values from the section `name` of
  // "config/presets.ini" (read anew on every call); a missing file, section
  // or key gives the built-in default. When SimpleBlend <> 0 the base-map
  // numbers become empty. update = 1 then calls Update(0). Returns 0.
  int32_t LoadPreset(const std::string& name, int32_t update);

  // Generate, Update and FastUpdate throw std::logic_error, before doing
  // anything, when Scene is null (LoadPreset with update throws from its
  // Update, the preset read already): a program that draws and forgot to
  // set it fails at its start.

  // Loads "Default", then has the Scene build its objects once. Returns 0.
  int32_t Generate();
  // Regenerates ramps, name and maps (UpdateMaps) and the ring image, then
  // has the Scene remake its textures and colours, then FastUpdate; CalcTime
  // becomes the milliseconds it took. newBaseMaps = 1 draws new base-map
  // numbers. Returns 0.
  int32_t Update(int32_t newBaseMaps);
  // Has the Scene apply the option switches. Returns 0.
  int32_t FastUpdate();

  // The map part of Update, in its order and with its random draws: new
  // base-map numbers (newBaseMaps = 1 and SimpleBlend <> 1), the three ramps
  // from "config/palette.ini", the name, the climate and city maps from
  // "maps/<LOD>/" (read into the last update's banks when only the fields
  // hold them), then the noise, height, emboss, colour and night maps.
  // Returns 0.
  int32_t UpdateMaps(int32_t newBaseMaps);

  // The map passes; each replaces its field (the colour map also rewrites
  // ClimateMap with the climate index when PolarAlbedo > 0). A map that only
  // its field holds and whose size stays is rewritten in place; one that
  // anybody else still holds keeps its contents and a new one is made. They
  // run on GeneratorThreads() threads with byte-identical results and the
  // same random draws as one thread. Missing input maps read as zeros.
  // Return 0.
  int32_t CreateNoiseMap();
  int32_t CreateHeightMap();
  int32_t CreateEmbossMap();
  int32_t CreateColormap();
  int32_t CreateNightmap();
  int32_t CreateNightmapMolten();

  // Builds a ramp from the palette section of the INI text: `steps` stops
  // "Palette1" .. (each "position,red,green,blue", position in percent),
  // mirrored unless direction = 0, positions scaled by size / 100, linear
  // segments between stops. Entries no segment reaches keep their values.
  // Nothing is written outside 0..256: a palette missing from the text leaves
  // the ramp unchanged, steps are cut to 256, a missing stop or colour value
  // counts 0 and positions off the ramp are clipped. Returns 0.
  int32_t CreateGradient(const std::string& palette, const std::string& text, int32_t steps, int32_t size,
                         int32_t direction, TRamp& red, TRamp& green, TRamp& blue);

  // The noise map's width before resampling: NoiseMapSize limited to
  // 2 .. LOD (and to 2048 for the value-noise map), so that the resampling
  // scale LOD div size is at least 1 and its steps are finite.
  int32_t EffectiveNoiseMapSize() const;

  int32_t Seed = 10;
  int32_t LOD = 512;
  std::string Preset;
  std::string BaseMapStyle1;
  std::string BaseMapStyle2;
  std::string BaseMap1;
  std::string BaseMap2;
  std::string ClimateStyle;
  std::string CityStyle;
  std::string Clouds;
  std::string Mask;
  std::string Ring;
  std::string PlanetPalette;
  std::string CityPalette;
  std::string ClimatePalette;
  int32_t NoiseMapSize = 0;
  float NoiseMapScale = 0;
  int32_t NoiseMapDetail = 0;
  int32_t NoiseMapOctaves = 0;
  int32_t NoiseType = 0;
  int32_t Brightness = 0;
  int32_t Detail1 = 0;
  int32_t Detail2 = 0;
  int32_t Glowing = 0;
  int32_t MoltenNightSide = 0;
  int32_t SimpleBlend = 0;
  float Population = 0;
  int32_t PopulationMinRange = 0;
  int32_t PopulationMaxRange = 0;
  float Polarcaps = 0;
  int32_t PolarAlbedo = 0;
  int32_t RingStatus = 0;
  int32_t RingsDetail = 0;
  float RingsInnerRadius = 0;
  float RingsOuterRadius = 0;
  std::string DetailTexture;
  float DetailScaleX = 0;
  float DetailScaleY = 0;
  float PlanetRotation = 0;
  float CloudRotation = 0;
  float PlanetRotationSpeed = 0;
  float CloudRotationSpeed = 0;
  float CloudScaleX = 0;
  float CloudScaleY = 0;
  float CloudShadowOffsetX = 0;
  float CloudShadowOffsetY = 0;
  float Shininess = 0;
  int32_t PlanetDetail = 0;
  TColorList CloudsRGBA{};
  TColorList CloudShadowRGBA{};
  TColorList AtmoRGBA{};
  TColorList GlowRGBA{};
  TColorList RingsRGBA{};
  TColorList NightRGB{};
  TRamp PlanetR{}, PlanetG{}, PlanetB{};
  TRamp CitiesR{}, CitiesG{}, CitiesB{};
  TRamp ClimateR{}, ClimateG{}, ClimateB{};
  std::string PlanetName;
  int32_t CalcTime = 0;
  // What shows the planet (a MapsOnlyScene: nothing); must be set before
  // Generate, Update or FastUpdate. Copies of a planet share it.
  std::shared_ptr<PlanetScene> Scene;
  std::shared_ptr<TMesh> Planet;
  std::shared_ptr<TMesh> CloudShadow;
  std::shared_ptr<TMesh> PlanetClouds;
  std::shared_ptr<TMesh> PlanetRings;
  std::shared_ptr<TMesh> PlanetGlow1;
  std::shared_ptr<TMesh> PlanetGlow2;
  std::shared_ptr<TMesh> Atmosphere;
  std::shared_ptr<TPivot> PlanetPivot;
  std::shared_ptr<TTexture> PlanetTexture;
  std::shared_ptr<TTexture> PlanetNightTexture;
  std::shared_ptr<TTexture> PlanetRingsTexture;
  std::shared_ptr<TTexture> PlanetDetailTexture;
  std::shared_ptr<TTexture> MaskTexture;
  std::shared_ptr<TTexture> CloudTexture;
  std::shared_ptr<TTexture> CloudShadowTexture;
  std::shared_ptr<TTexture> PlanetRingsTextureBase;
  std::shared_ptr<TTexture> PlanetRingsTextureShadow;
  std::shared_ptr<TTexture> PlanetGlowTexture;
  std::shared_ptr<TTexture> MaskBaseTexture;
  std::shared_ptr<TTexture> RingBaseTexture;
  std::shared_ptr<TTexture> PlanetBaseTexture;
  std::shared_ptr<TTexture> NightBaseTexture;
  std::shared_ptr<TTexture> DetailBaseTexture;
  std::shared_ptr<TTexture> AtmoTexture;
  platform::BankPtr ClimateMap;
  platform::BankPtr CitiesMap;
  platform::BankPtr NoiseMap;
  platform::BankPtr HeightMap;
  platform::BankPtr EmbossMap;
  platform::PixmapPtr ColorMap;
  platform::PixmapPtr NightMap;
  platform::PixmapPtr Ringmap;
};
