#pragma once
// The viewer's program-wide state, its start-up after the graphics are
// open, its scene and its per-frame steps.

#include <memory>

#include "engine/camera.h"
#include "engine/light.h"
#include "engine/pivot.h"
#include "generator/planet.h"

// Created once at start-up and kept for the run.
extern std::shared_ptr<TPlanet> CurrentPlanet;
extern TPivotPtr CameraPivot;      // follows the planet, turned by the mouse
extern TCameraPtr MainCamera;      // child of CameraPivot, looks at the planet
extern TPivotPtr BackgroundPivot;  // the space background, kept at the camera
extern TLightPtr SunLight;         // directional, from -z

// Virtual-key codes the viewer reads.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;
inline constexpr int kKey1 = 49;
inline constexpr int kKey2 = 50;
inline constexpr int kKey3 = 51;

// Starts decoding the images PrepareViewerWorld loads on worker threads, so
// that a program can open its graphics meanwhile (paths relative to the
// current directory). Returns the number of files started.
int PrefetchViewerImages();

// Start-up after the graphics are set up, in order: no texture name
// filters, the option switches (all 0), the star, star-field and milky-way
// textures, the noise tables (range 0.7), then the planet with seed 7 at
// level 1024: Generate, then the preset "Temperate" with its update.
// Paths are relative to the current directory. Returns 0.
int PrepareViewerWorld();

// The camera pivot and camera (range 0.01 to 1000, at (-2, -1, -1.5)), the
// space background, the sun light with ambient light 2, 4, 8, and the mouse
// pointer put into the middle of the graphics (its speeds read once, which
// clears them). Returns 0.
int CreateViewerScene();

// One frame's key checks, in order: Esc ends (returns false at once);
// "1", "2", "3" set the detail level 2048, 1024, 512 and rebuild; Space
// takes the next seed and rebuilds with new base maps. True to go on.
bool HandleViewerKeys(TPlanet& planet);

// The per-frame camera: the mouse's x speed turns the pivot, its y speed
// lifts the camera and Up / Down move it, the camera then looks at the
// planet; the background, pivot and rings follow; the glow billboard is
// fitted to the planet's outline and faces the camera; switch 5 and the
// rings' visibility follow RingStatus. Nothing before Generate.
void UpdateViewerCamera(TPlanet& planet);
