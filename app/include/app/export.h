#pragma once
// Saving what the program made: the current planet's seven maps and
// screenshots of the 3D view, as PNG files (no compression) in "output/".

#include <cstdint>
#include <string>

#include "generator/planet.h"

// "output/" + PlanetName + "_[" + Seed + "]_" + LOD + "_" + Preset + "_":
// the start of every file name of one planet state.
std::string FilePrefix(const TPlanet& planet);

// The screenshot file of a width x height shot with the random number r:
// "..._Screenshot_1920x1200_2356.png" for copy 0 (the default), and for
// copy n > 0, the name a shot takes when the ones before are taken, "-" +
// (n + 1) before the extension ("..._2356-2.png", "..._2356-3.png", ...).
std::string ScreenshotFileName(const TPlanet& planet, int32_t width, int32_t height, int32_t r, int32_t copy = 0);
// Copies of one screenshot name a shot tries before it gives up with "File
// exists".
inline constexpr int32_t kScreenshotCopies = 1000;

// One exported map: the status text shown while it is saved and the file
// name after the prefix.
struct TExportMap {
  const char* status;
  const char* file;
};
inline constexpr TExportMap kExportMaps[7] = {
    {"Saving Noisemap...", "Noisemap.png"},        {"Saving Heightmap...", "Heightmap.png"},
    {"Saving Embossmap...", "Embossmap.png"},      {"Saving Climatemap...", "Climatemap.png"},
    {"Saving Merged Colormap...", "Mergemap.png"}, {"Saving Nightmap...", "Nightmap.png"},
    {"Saving Ringmap...", "Ringmap.png"},
};

// Writes the seven maps of CurrentPlanet in table order, each after its
// status text: the byte maps as grey RGB images of LOD x LOD div 2, the
// pixmaps in their own format; a map that was not made gets no file. Each
// file is written whole or not at all: one that cannot be written leaves
// the old file (or none), gets "ERROR: Cannot write " + its path + ": " +
// the reason (the system's words, such as "No space left on device") on
// the status bar and on standard error, and the rest are still written. At
// the end the status bar says "Saved " + the number of files written + "
// maps to output/" ("map" for one), or after any failure the error of the
// first file that failed. When the folder "output" is missing and cannot be
// made, no map is tried: "ERROR: Cannot create output/: " + the system's
// reason ("Permission denied") goes to the status bar, where it stays, and
// to standard error, once.
void ExportMaps();

// Renders the view at ScreenshotWidth + 8 x ScreenshotHeight + 8 into an
// offscreen frame of the hidden canvas, without minimap, overlay or
// rotation, saves its top-left ScreenshotWidth x ScreenshotHeight pixels
// as an opaque RGB image (the frame's alpha is left out), says "Saved " +
// the file's path on the status bar, and restores the canvas, the engine's
// size and the camera's viewport. The file never replaces another: its
// number is drawn once (Rand(1, 9999)) and the shot takes the first free
// copy of that name (ScreenshotFileName). When the frame cannot be made,
// read back or written, no file is left and "ERROR: Cannot write " + the
// file's path (copy 0) + ": " + the reason goes to the status bar and to
// standard error. When the folder "output" is missing and cannot be made,
// the number is drawn all the same, no file is tried and "ERROR: Cannot
// create output/: " + the system's reason is said there instead.
void TakeScreenshot();
