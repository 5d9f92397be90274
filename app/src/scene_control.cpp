/*
 * Drives the camera, the planet's spin and the field of view from polled keys and mouse.
 * CreateScene builds the pivoted camera, the light with its sun quad, the background and the
 * minimap once; then each frame UpdateCamera (which runs UpdateZoom) and UpdateRotation keep
 * rings, glow, background and sun quad following planet and camera. Option 14 chooses free flight
 * or orbiting by drag.
 */
#include "app/scene_control.h"

#include <cmath>

#include "app/app_state.h"
#include "app/minimap.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/image_layer.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "generator/quaternion_turn.h"
#include "generator/scalar.h"
#include "generator/space_background.h"
#include "platform/input_state.h"

namespace {

constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyRightShift = 161;
constexpr double kPi = 3.14159265358979323846;

float KeyValue(int key) { return platform::SystemInput().KeyDown(key) ? 1.0f : 0.0f; }

// Moves `entity` to the global position of `to`.
void MoveTo(Handle<TEntity> entity, Handle<TEntity> to) {
  PositionEntity(entity, EntityX(to, 1), EntityY(to, 1), EntityZ(to, 1), 1);
}

// The second glow is scaled to 1.04 times the planet's outline as seen from the camera and turned
// toward it, so both updates refit it after moving things.
void FitGlow(const TPlanet& planet) {
  ScaleToSilhouette(planet.PlanetGlow2.get(), MainCamera.get(), planet.Planet.get(), 1.04f);
  PointEntity(planet.PlanetGlow2, MainCamera, 0.0f);
}

}  // namespace

// A fov of 90 degrees gives tan(45) = 1, zoom 1; 60 gives about 1.73, a narrower view.
float FovToZoom(float fov) { return static_cast<float>(1.0 / std::tan(static_cast<double>(fov / 2.0f) * kPi / 180.0)); }

// The curve keeps the sign: -0.5 at power 2 gives -0.25, not 0.25.
float SignedPower(float v, float power) {
  if (v >= 0.0f) return static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(power)));
  return -static_cast<float>(std::pow(static_cast<double>(-v), static_cast<double>(power)));
}

// Each wheel step is 5 degrees, backward widening; the result is clamped to 45..135 and the middle
// button overrides it with 90. E.g. 133 and one step back give 135, not 138.
int32_t NextFov(int32_t fov, int32_t wheel_speed, bool middle_button) {
  if (wheel_speed < 0) fov += 5;
  if (wheel_speed > 0) fov -= 5;
  if (fov < 45) fov = 45;
  if (fov > 135) fov = 135;
  if (middle_button) fov = 90;
  return fov;
}

// fmod keeps the sign: 370 gives 10, -370 gives -10.
float WrapDegrees(float angle) { return std::fmod(angle, 360.0f); }

void CreateScene() {
  CameraPivot = CreatePivot(nullptr);
  LightPivot = CreatePivot(nullptr);
  MainCamera = CreateCamera(CameraPivot);
  CameraRange(MainCamera, 0.01f, 1000.0f);
  PositionEntity(MainCamera, -2.0f, -1.0f, -1.5f, 0);
  BackgroundPivot = CreateSpaceBackground(500, 0.2f, 10.0f, 40.0f, 500.0f, TBandColor{0, 0, 0, 0.0f},
                                          TBandColor{255, 192, 128, 0.5f}, TBandColor{0, 0, 0, 0.0f});
  SunLight = CreateLight(1, LightPivot);
  PositionEntity(SunLight, 0.0f, 0.0f, -50.0f, 0);
  const TTexturePtr sun = LoadTexture("textures/other/sun.png", 2);
  SunQuad = CreateQuad(SunLight.get(), 16.0f, sun.get(), 1, 1, 255, 255, 255, 1.0f);
  PositionEntity(SunQuad, 0.0f, 0.0f, 0.0f, 0);
  ShowImageLayer(SunQuad, true, sun);
  LightColor(SunLight, 255.0f, 255.0f, 255.0f);
  AmbientLight(2.0f, 4.0f, 8.0f);
  CreateMinimap(MainCamera.get());
  CenterMouse();
}

void UpdateCamera(TPlanet& planet) {
  if (!planet.Planet) return;
  platform::InputState& input = platform::SystemInput();
  const int32_t mx = input.MouseXSpeed();
  const int32_t my = input.MouseYSpeed();
  if (GetOption(14) == 0) {
    UpdateFlightCamera(planet, MainCamera.get(), 2.0f, 3.0f, 0.25f);
  } else if (input.MouseDown(1)) {
    TurnEntityQuat(CameraPivot.get(), 0.0f, static_cast<float>(-mx), 0.0f, 0);
    const float d = EntityDistance(MainCamera, planet.Planet);
    const float updown = KeyValue(kKeyUp) - KeyValue(kKeyDown);
    TranslateEntity(MainCamera, 0.0f, static_cast<float>(my) * d / 100.0f,
                    static_cast<float>(updown * 0.03f * std::sqrt(static_cast<double>(d))), 0);
    PointEntity(MainCamera, planet.Planet, 0.0f);
  }
  MoveTo(BackgroundPivot, MainCamera);
  MoveTo(CameraPivot, planet.Planet);
  MoveTo(planet.PlanetRings, planet.Planet);
  FitGlow(planet);
  UpdateZoom(MainCamera.get());
  // Option 5 mirrors the low byte of RingStatus; the rings and their toolbar button follow whether
  // it is zero.
  SetOption(5, planet.RingStatus & 255);
  if (planet.RingStatus == 0) {
    HideEntity(planet.PlanetRings);
    AppShell->SetToolbarItemPressed(kItemRings, false);
  } else {
    ShowEntity(planet.PlanetRings);
    AppShell->SetToolbarItemPressed(kItemRings, true);
  }
  PointEntity(SunQuad, MainCamera, 0.0f);
}

void UpdateFlightCamera(TPlanet& planet, TCamera* camera, float power, float turn, float roll) {
  platform::InputState& input = platform::SystemInput();
  if (!input.MouseDown(1)) return;
  // Speed is the distance beyond 1.01 over 100: at distance 3.01 a key press moves 0.02 per frame,
  // 0.2 with right shift, 2 with button 2 as well.
  const float speed = (EntityDistance(camera, planet.Planet) - 1.01f) / 100.0f;
  const float forward = (KeyValue(kKeyUp) - KeyValue(kKeyDown)) * speed;
  const float rolling = (KeyValue(kKeyLeft) - KeyValue(kKeyRight)) * roll;
  float factor = 1.0f;
  if (input.KeyDown(kKeyRightShift)) factor = 10.0f;
  if (input.MouseDown(2)) factor *= 10.0f;
  // A canvas of no width or height has no centre to steer from.
  const int gw = TGlobal::width, gh = TGlobal::height;
  // The pointer steers: left edge 1, right edge -1, centre 0, top -1 to bottom 1, before the power
  // flattens small offsets (0.5 becomes 0.25 at power 2).
  float nx = gw > 0 ? Remap(static_cast<float>(input.MouseX()), 0.0f, static_cast<float>(gw), 1.0f, -1.0f) : 0.0f;
  float ny = gh > 0 ? Remap(static_cast<float>(input.MouseY()), 0.0f, static_cast<float>(gh), -1.0f, 1.0f) : 0.0f;
  ny = SignedPower(ny, power);
  nx = SignedPower(nx, power);
  RotateEntity(CameraPivot, 0.0f, 0.0f, 0.0f, 0);
  TurnEntityQuat(camera, ny * turn, nx * turn, rolling * turn, 0);
  MoveEntity(camera, 0.0f, 0.0f, forward * factor);
}

void UpdateRotation(TPlanet& planet) {
  if (!planet.Planet) return;
  // Arrow keys add to the spin only in orbit mode; option 13 freezes both angles.
  const float k = GetOption(14) == 0 ? 0.0f : KeyValue(kKeyLeft) - KeyValue(kKeyRight);
  if (GetOption(13) == 0) {
    planet.PlanetRotation = WrapDegrees(planet.PlanetRotation + planet.PlanetRotationSpeed + k);
    planet.CloudRotation = WrapDegrees(planet.CloudRotation + planet.CloudRotationSpeed + k);
  }
  // Clouds drift by the angles' difference: planet 30 and clouds 20 shift the cloud texture by
  // -10/360; the shadow adds its offset in 1024ths.
  const float difference = planet.PlanetRotation - planet.CloudRotation;
  PositionTexture(planet.MaskTexture, -planet.PlanetRotation / 360.0f, 0.0f);
  PositionTexture(planet.CloudTexture, -difference / 360.0f, 0.0f);
  PositionTexture(planet.CloudShadowTexture, -difference / 360.0f + planet.CloudShadowOffsetX / 1024.0f,
                  -planet.CloudShadowOffsetY / 1024.0f);
  RotateEntity(planet.Planet, 0.0f, planet.PlanetRotation, 0.0f, 0);
  MoveTo(planet.PlanetRings, planet.Planet);
  FitGlow(planet);
}

void UpdateZoom(TCamera* camera) {
  platform::InputState& input = platform::SystemInput();
  CameraFov = NextFov(CameraFov, input.MouseZSpeed(), input.MouseDown(3));
  CameraZoom(camera, FovToZoom(static_cast<float>(CameraFov)));
}

void CenterMouse() {
  // The canvas pane's horizontal middle: a 1000 wide window with a 150 pane gives 575, that is 150
  // + 850/2.
  const int x = AppShell->WindowClientWidth() / 2 + AppShell->ListPaneWidth() / 2;
  const int y = TGlobal::height / 2 - AppShell->WindowClientHeight() / 2 + AppShell->CanvasPaneHeight() / 2;
  AppShell->MovePointer(x, y);
  platform::InputState& input = platform::SystemInput();
  // The speeds are read and dropped so the pointer's jump is not taken as motion next frame.
  input.MouseXSpeed();
  input.MouseYSpeed();
  input.MouseZSpeed();
}
