#pragma once
// The planet on the engine: the objects that show it (made once), the
// textures made from its maps and its preset's images (made on every
// update) and the display switches. Programs give their planet one before
// Generate: planet->Scene = std::make_shared<EnginePlanetScene>(). It holds
// nothing itself; every object and texture is a field of the planet. The
// engine's GL context must be current.

#include <cstdint>

#include "generator/planet.h"
#include "generator/planet_scene.h"

class EnginePlanetScene : public PlanetScene {
 public:
  // The pivot, the spheres, the ring mesh, the glow grid and the fixed and
  // solid textures, from the planet's current values. Returns 0.
  int32_t Build(TPlanet& planet) override;
  // Frees and remakes the mask, night, colour, detail, cloud and ring
  // textures, rewrites the ring mesh, sets the objects' colours. A texture
  // that cannot be loaded leaves its field null. Returns 0.
  int32_t Refresh(TPlanet& planet) override;
  // Hides and shows objects and exchanges texture layers after the option
  // switches. Returns 0.
  int32_t ApplySwitches(TPlanet& planet) override;
};
