#pragma once
// The planet's map passes written the plain way: cell by cell through
// PeekBank2D / PokeBank2D and WritePixel, one thread, drawing from the
// global random generator as it goes. The tests compare the optimised,
// threaded passes against these byte for byte.

#include "generator/planet.h"

namespace reference {

// The value-noise map cell by cell on the global grids (ValueNoiseGrid,
// ValueNoiseLattice), one thread.
platform::BankPtr CreateValueNoiseMap(int32_t width, float detail, float scale, int32_t ox, int32_t oy, int32_t seed,
                                      int32_t tileX, int32_t tileY, int32_t smooth);

void CreateNoiseMap(TPlanet& p);
void CreateHeightMap(TPlanet& p);
void CreateEmbossMap(TPlanet& p);
void CreateColormap(TPlanet& p);
void CreateNightmap(TPlanet& p);
void CreateNightmapMolten(TPlanet& p);

}  // namespace reference
