// TPlanet's engine methods for programs without graphics (tests,
// benchmarks): Update computes the maps and the ring image and makes no
// textures, so it also skips the random draws that textures made from
// pixmaps take. Never link this beside the scene library.

#include "generator/planet.h"
#include "generator/ring_pixmap.h"
#include "platform/clock.h"
#include "platform/numeric.h"

int32_t TPlanet::Generate() { return LoadPreset("Default", 0); }

int32_t TPlanet::Update(int32_t newBaseMaps) {
  CalcTime = platform::Millisecs();
  UpdateMaps(newBaseMaps);
  Ringmap = nullptr;
  Ringmap = CreateRingPixmap(*this, 512, static_cast<float>(RingsDetail), 0.25f);
  CalcTime = platform::WrapAdd(platform::Millisecs(), -CalcTime);
  return 0;
}

int32_t TPlanet::FastUpdate() { return 0; }
