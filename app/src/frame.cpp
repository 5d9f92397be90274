/*
 * Draws one frame: camera, spin and minimap updated, world rendered, frame counted, overlay drawn
 * unless option 10 is nonzero, then the canvas flipped.
 */
#include "app/frame.h"

#include "app/app_state.h"
#include "app/minimap.h"
#include "app/overlay.h"
#include "app/scene_control.h"
#include "engine/commands.h"
#include "generator/option_switches.h"

void PaintFrame() {
  if (!AppShell->MakeCanvasCurrent()) return;
  TPlanet& planet = *CurrentPlanet;
  UpdateCamera(planet);
  UpdateRotation(planet);
  UpdateMinimap(planet, 320, 160, 16);
  Wireframe(GetOption(6));
  UpdateWorld(1.0f);
  RenderWorld();
  CountFrame();
  if (GetOption(10) == 0) DrawOverlay(planet);
  AppShell->FlipCanvas();
}
