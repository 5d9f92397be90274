/*
 * Holds the viewer's shared planet, camera, background and light, and the steps that set them up
 * and drive them. The image prefetch can run before the graphics open. PrepareViewerWorld and
 * CreateViewerScene then fill the globals once. HandleViewerKeys and UpdateViewerCamera read those
 * globals each frame, so both set-up steps must come first.
 */
#include "viewer_scene.h"

#include <cmath>

#include "engine/commands.h"
#include "engine/global.h"
#include "generator/engine_planet_scene.h"
#include "generator/mesh_builders.h"
#include "generator/noise.h"
#include "generator/option_switches.h"
#include "generator/planet_images.h"
#include "generator/quaternion_turn.h"
#include "generator/space_background.h"
#include "platform/graphics_window.h"
#include "platform/input_state.h"
#include "platform/numeric.h"

std::shared_ptr<TPlanet> CurrentPlanet;
TPivotPtr CameraPivot;
TCameraPtr MainCamera;
TPivotPtr BackgroundPivot;
TLightPtr SunLight;

namespace {

// The viewer's start preset.
constexpr const char* kStartPreset = "Temperate";

}  // namespace

int PrefetchViewerImages() {
  return PrefetchStartImages(kStartPreset, SkyTextureFiles(), 0);  // the viewer clears the name filters
}

int PrepareViewerWorld() {
  ClearTextureFilters();
  CreateOptionFlags();
  LoadSkyTextures();
  // The noise tables are set before the planet below is generated.
  InitNoise(0.7f);

  CurrentPlanet = std::make_shared<TPlanet>();
  CurrentPlanet->Scene = std::make_shared<EnginePlanetScene>();
  CurrentPlanet->Seed = 7;
  CurrentPlanet->LOD = 1024;
  // Generate runs first; the preset is then loaded onto that planet with update flag 1.
  CurrentPlanet->Generate();
  CurrentPlanet->LoadPreset(kStartPreset, 1);
  return 0;
}

int CreateViewerScene() {
  CameraPivot = CreatePivot(nullptr);
  MainCamera = CreateCamera(CameraPivot);
  CameraRange(MainCamera, 0.01f, 1000.0f);
  PositionEntity(MainCamera, -2.0f, -1.0f, -1.5f, 0);

  BackgroundPivot =
      CreateSpaceBackground(500, 0.2f, 10.0f, 40.0f, 500.0f, TBandColor{0, 0, 0, 0.0f},
                            TBandColor{255, 192, 128, 0.5f}, TBandColor{0, 0, 0, 0.0f});

  SunLight = CreateLight(1, nullptr);
  PositionEntity(SunLight, 0.0f, 0.0f, -50.0f, 0);
  LightColor(SunLight, 255.0f, 255.0f, 255.0f);
  AmbientLight(2.0f, 4.0f, 8.0f);

  // Centring the pointer and then reading both speeds throws away the movement gathered so far.
  // Without this, the first frame's camera would turn by it.
  if (TGlobal::window) TGlobal::window->MoveMouse(TGlobal::width / 2, TGlobal::height / 2);
  platform::InputState& input = platform::SystemInput();
  input.MouseXSpeed();
  input.MouseYSpeed();
  return 0;
}

bool HandleViewerKeys(TPlanet& planet) {
  platform::InputState& input = platform::SystemInput();
  // Esc returns before the other keys are read, so their hits in that frame stay unread.
  if (input.KeyHit(kKeyEscape)) return false;
  if (input.KeyHit(kKey1)) {
    planet.LOD = 2048;
    planet.Update(0);
  }
  if (input.KeyHit(kKey2)) {
    planet.LOD = 1024;
    planet.Update(0);
  }
  if (input.KeyHit(kKey3)) {
    planet.LOD = 512;
    planet.Update(0);
  }
  if (input.KeyHit(kKeySpace)) {
    // Update(1) rebuilds with new base maps; the level keys above use Update(0).
    planet.Seed = platform::WrapAdd(planet.Seed, 1);
    planet.Update(1);
  }
  return true;
}

void UpdateViewerCamera(TPlanet& planet) {
  platform::InputState& input = platform::SystemInput();
  TMesh* sphere = planet.Planet.get();

  TurnEntityQuat(CameraPivot.get(), 0.0f, -static_cast<float>(input.MouseXSpeed()), 0.0f, 0);
  const float d = EntityDistance(MainCamera, sphere);
  const float up = input.KeyDown(kKeyUp) ? 1.0f : 0.0f;
  const float down = input.KeyDown(kKeyDown) ? 1.0f : 0.0f;
  const auto lift = static_cast<float>(input.MouseYSpeed());
  // The lift grows with the distance: at distance 4, a y speed of 10 moves the camera 0.4. Up
  // moves it along its own z by 0.03 times the square root of the distance, so 0.06 per frame at
  // distance 4.
  TranslateEntity(MainCamera, 0.0f, lift * d / 100.0f,
                  (up - down) * 0.03f * static_cast<float>(std::sqrt(static_cast<double>(d))), 0);
  PointEntity(MainCamera, sphere, 0.0f);

  // The background follows the camera's global position, so the camera never moves relative to it.
  PositionEntity(BackgroundPivot, EntityX(MainCamera, 1), EntityY(MainCamera, 1),
                 EntityZ(MainCamera, 1), 1);
  const float px = EntityX(sphere, 1), py = EntityY(sphere, 1), pz = EntityZ(sphere, 1);
  // The pivot and rings move to the planet only after the camera has moved and turned.
  PositionEntity(CameraPivot, px, py, pz, 1);
  PositionEntity(planet.PlanetRings, px, py, pz, 1);

  ScaleToSilhouette(planet.PlanetGlow2.get(), MainCamera.get(), sphere, 1.04f);
  PointEntity(planet.PlanetGlow2, MainCamera, 0.0f);

  // Switch 5 takes only the low byte of RingStatus.
  SetOption(5, planet.RingStatus & 255);
  if (planet.RingStatus == 0) {
    HideEntity(planet.PlanetRings);
  } else {
    ShowEntity(planet.PlanetRings);
  }
}
