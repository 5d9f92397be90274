#pragma once
// What shows a planet: the objects and textures made from its maps. TPlanet's
// Generate, Update and FastUpdate (generator core) do the GL-free work
// themselves and hand the rest to the planet's scene; the engine's scene is
// supplied by the generator's scene library (EnginePlanetScene). A planet
// without a scene computes its preset, ramps, name, maps and ring image
// only, in the same order and with the same random draws up to the textures.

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
