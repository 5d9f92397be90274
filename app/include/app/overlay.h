#pragma once
// The information overlay (eleven text lines about the planet and the
// frame rate in the top-left corner) and the frame-rate count.

#include <array>
#include <cstdint>
#include <string>

#include "generator/planet.h"
#include "platform/clock.h"

inline constexpr int32_t kOverlayLineCount = 11;

// The overlay's lines for the planet and a frame rate: each a 19-character
// label ("Name.............: " ...) and its value.
std::array<std::string, kOverlayLineCount> OverlayLines(const TPlanet& planet, int32_t frames_per_second);

// Draws the lines with the engine's 2D text, line n at (5, 5 + 15 n).
void DrawOverlay(const TPlanet& planet);

// Counts one frame: FrameCount += 1; once `clock` has advanced 1000 ms or
// more past FpsClock, FpsClock = the clock read again, FramesPerSecond =
// FrameCount and FrameCount = 0.
void CountFrame(int32_t (*clock)() = platform::Millisecs);
