#pragma once
// The scene around the planet (camera pivot and camera, sun light and its
// quad, space background, minimap) and the per-frame camera: view mode
// orbits the planet while the left mouse button is held, flight mode flies
// the camera steered by the pointer's position; the wheel changes the
// field of view. Also the planet's and clouds' rotation.
//
// Input is polled from platform::SystemInput(): keys 37 Left, 38 Up,
// 39 Right, 40 Down, 161 right Shift; mouse buttons 1 left, 2 right,
// 3 middle; the pointer in canvas pixels.

#include <cstdint>

#include "engine/camera.h"
#include "generator/planet.h"

// 1 / tan(fov / 2), fov in degrees: the camera zoom of a field of view.
float FovToZoom(float fov);

// v^power for v >= 0, -(|v|^power) for v < 0.
float SignedPower(float v, float power);

// The field of view after one frame: 5 more for a wheel turned toward the
// user (speed < 0), 5 less away from him (> 0), kept within 45..135; 90
// while the middle button is held.
int32_t NextFov(int32_t fov, int32_t wheel_speed, bool middle_button);

// a mod 360 as the floating-point remainder with the sign of a.
float WrapDegrees(float angle);

// Builds the scene once at start-up (after the planet is generated).
void CreateScene();

// The per-frame camera in the mode of switch 14; also moves the background,
// the camera pivot and the rings to their places, fits the glow, applies
// the wheel zoom, copies RingStatus into switch 5 (showing or hiding the
// rings and pressing or releasing toolbar item 18) and turns the sun quad
// toward the camera. Nothing before the planet's entities exist.
void UpdateCamera(TPlanet& planet);

// Flight-mode steering while the left button is held (otherwise nothing):
// the pointer's place turns the camera (signed power `power`, at most
// `turn` degrees a frame), Left/Right roll it (`roll` x `turn`), Up/Down
// fly it along its z axis at a speed growing with the distance to the
// planet (x10 with right Shift, x10 with the right button).
void UpdateFlightCamera(TPlanet& planet, TCamera* camera, float power, float turn, float roll);

// Turns planet and clouds by their speeds (plus Left - Right in view mode)
// unless switch 13 stops them; sets the mask, cloud and cloud-shadow
// texture offsets from the angles, turns the sphere, and moves the rings
// and fits the glow.
void UpdateRotation(TPlanet& planet);

// The wheel and middle-button zoom of the camera (CameraFov).
void UpdateZoom(TCamera* camera);

// Puts the mouse pointer into the middle of the canvas and clears the
// mouse speeds.
void CenterMouse();
