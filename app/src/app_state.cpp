/*
 * Defines, with their start values, the program-wide state that app_state.h declares.
 * FillPresetNames copies each preset's name in table order, so PresetNames[i] is list item i and
 * menu tag 1000 + i.
 */
#include "app/app_state.h"

TAppShell* AppShell = nullptr;

std::array<std::string, kPresetCount> PresetNames;
std::shared_ptr<TPlanet> CurrentPlanet;

int32_t ScreenshotWidth = 1920;
int32_t ScreenshotHeight = 1200;
int32_t CameraFov = 90;

TPivotPtr CameraPivot;
TCameraPtr MainCamera;
TPivotPtr LightPivot;
TLightPtr SunLight;
TMeshPtr SunQuad;
TPivotPtr BackgroundPivot;

TMeshPtr MinimapMap;
TMeshPtr MinimapCloudShadow;
TMeshPtr MinimapClouds;
TMeshPtr MinimapRings;

int32_t FrameCount = 0;
// Starts at 60, so the overlay shows a rate before the first full second has been counted.
int32_t FramesPerSecond = 60;
int32_t FpsClock = 0;

void FillPresetNames() {
  for (int32_t i = 0; i < kPresetCount; ++i)
    PresetNames[static_cast<size_t>(i)] = kPresets[static_cast<size_t>(i)].name;
}
