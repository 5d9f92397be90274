#pragma once
// The main program's program-wide state: created once during start-up and
// kept until the program ends. The gadgets live in the shell (AppShell).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app_shell.h"
#include "app/app_tables.h"
#include "engine/camera.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine/pivot.h"
#include "generator/planet.h"

// The window the logic talks to; set by the start-up (or a test) before any
// other function of the program runs.
extern TAppShell* AppShell;

extern std::array<std::string, kPresetCount> PresetNames;
extern std::shared_ptr<TPlanet> CurrentPlanet;

// Size of the next screenshot: 1920 x 1200 until one is chosen.
extern int32_t ScreenshotWidth;
extern int32_t ScreenshotHeight;
// Camera field of view in degrees: 90, then 45..135 in steps of 5.
extern int32_t CameraFov;

// The scene.
extern TPivotPtr CameraPivot;
extern TCameraPtr MainCamera;
extern TPivotPtr LightPivot;
extern TLightPtr SunLight;
extern TMeshPtr SunQuad;
extern TPivotPtr BackgroundPivot;

// The minimap quads.
extern TMeshPtr MinimapMap;
extern TMeshPtr MinimapCloudShadow;
extern TMeshPtr MinimapClouds;
extern TMeshPtr MinimapRings;

// The frame-rate count: frames since FpsClock, the last rate, the clock.
extern int32_t FrameCount;
extern int32_t FramesPerSecond;
extern int32_t FpsClock;

// Fills PresetNames from the preset table.
void FillPresetNames();
