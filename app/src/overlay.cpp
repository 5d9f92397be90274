/*
 * Formats the planet's facts into the fixed lines of the text overlay and draws them 15 pixels
 * apart from (5, 5); CountFrame keeps the frames-per-second figure shown on the last line.
 */
#include "app/overlay.h"

#include "app/app_state.h"
#include "engine/commands.h"
#include "generator/text_helpers.h"
#include "platform/numeric.h"

std::array<std::string, kOverlayLineCount> OverlayLines(const TPlanet& planet, int32_t frames_per_second) {
  using std::to_string;
  return {
      "Name.............: " + planet.PlanetName + " [Seed: " + to_string(planet.Seed) + "]",
      "Class............: " + planet.Preset,
      "Basemap 1........: " + planet.BaseMapStyle1 + planet.BaseMap1,
      "Basemap 2........: " + planet.BaseMapStyle2 + planet.BaseMap2,
      "Polarcaps........: " + FormatFloat(planet.Polarcaps * 100.0f, 2) + "%",
      "Cloudstyle.......: " + planet.Clouds,
      "Ringstyle........: " + planet.Ring,
      "LOD Size.........: " + to_string(planet.LOD),
      "Population.......: " + FormatFloat(planet.Population * 100.0f, 1) + "%",
      "Citystyle........: " + planet.CityStyle,
      "Calc Time [FPS]..: " + to_string(planet.CalcTime) + "ms [" + to_string(frames_per_second) + "]",
  };
}

void DrawOverlay(const TPlanet& planet) {
  const auto lines = OverlayLines(planet, FramesPerSecond);
  for (int32_t n = 0; n < kOverlayLineCount; ++n) Text(5, 5 + 15 * n, lines[static_cast<size_t>(n)]);
}

void CountFrame(int32_t (*clock)()) {
  FrameCount = platform::WrapAdd(FrameCount, 1);
  // Subtracting as unsigned keeps elapsed right when the clock wraps: FpsClock 2147483148 and a
  // clock that has wrapped to -2147483148 give 1000.
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(clock()) - static_cast<uint32_t>(FpsClock));
  if (elapsed >= 1000) {
    FpsClock = clock();
    // The figure is the count over the last window of at least 1000 ms, not scaled to exactly one
    // second.
    FramesPerSecond = FrameCount;
    FrameCount = 0;
  }
}
