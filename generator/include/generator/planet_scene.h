#pragma once
// What shows a planet: the objects and textures made from its maps. TPlanet's
// Generate, Update and FastUpdate (generator core) do the GL-free work
// themselves and hand the rest to the planet's scene; the engine's scene is
// supplied by the generator's scene library (EnginePlanetScene). A planet
// with a MapsOnlyScene computes its preset, ramps, name, maps and ring image
// only, in the same order and with the same random draws up to the textures;
// a planet with no scene at all refuses to generate or update (TPlanet), so
// that a program that forgot to give it one ends at once instead of drawing
// an empty world.

#include <cstdint>

class TPlanet;

class PlanetScene {
 public:
  virtual ~PlanetScene() = default;

  // Generate's part after LoadPreset("Default", 0): makes the planet's
  // objects and fixed textures, once. Returns 0.
  virtual int32_t Build(TPlanet& planet) = 0;
  // Update's part after the maps (UpdateMaps) and the ring image (Ringmap):
  // the textures made from them and from the preset's images, the ring mesh
  // and the objects' colours. Returns 0.
  virtual int32_t Refresh(TPlanet& planet) = 0;
  // FastUpdate: applies the option switches to the objects. Returns 0.
  virtual int32_t ApplySwitches(TPlanet& planet) = 0;
};

// The scene of a planet that is only computed, never shown (the tools, the
// benchmarks and tests of the maps): makes and changes nothing.
class MapsOnlyScene final : public PlanetScene {
 public:
  int32_t Build(TPlanet&) override { return 0; }
  int32_t Refresh(TPlanet&) override { return 0; }
  int32_t ApplySwitches(TPlanet&) override { return 0; }
};
