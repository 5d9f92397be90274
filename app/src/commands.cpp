/*
 * Turns GUI events into program actions. RunEventLoop waits for each event and hands it to
 * HandleEvent, which resizes the viewport, repaints on timer ticks, loads presets chosen in the
 * list or the menu, and runs toolbar commands. Toolbar commands flip option switches and change
 * CurrentPlanet's entities through the engine. After each one, HandleEvent calls
 * UpdateToolbarStates so the pressed states follow the switches. Menu screenshot tags post a
 * toolbar action for item 3, so the shot itself runs on a later pass of the loop.
 */
#include "app/commands.h"

#include "app/app_state.h"
#include "app/export.h"
#include "app/frame.h"
#include "app/minimap.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/image_layer.h"
#include "generator/option_switches.h"
#include "generator/show_if.h"
#include "platform/draw2d.h"
#include "platform/numeric.h"

namespace gui = platform::gui;

namespace {

// Switches of the layer items and the value at which each item is pressed.
struct TSwitchItem {
  // An item is pressed when GetOption(option) equals pressed_when: {4, 6, 1} presses Wireframe
  // while switch 6 is 1, and {5, 8, 0} presses the minimap while switch 8 is 0.
  int32_t item, option, pressed_when;
};
constexpr TSwitchItem kSwitchItems[] = {
    {4, 6, 1},  {5, 8, 0},  {7, 7, 1},  {8, 10, 0}, {12, 1, 0},  {13, 11, 0}, {14, 0, 0},
    {15, 3, 0}, {16, 2, 0}, {17, 4, 0}, {18, 5, 1}, {19, 12, 0}, {20, 13, 0},
};

// Detail levels of the items 22 to 24.
constexpr int32_t kLodItems[] = {2048, 1024, 512};
constexpr int32_t kFirstLodItem = 22;

void SetLod(TPlanet& planet, int32_t lod) {
  planet.LOD = lod;
  planet.Update(0);
  UpdateToolbarStates(planet);
}

}  // namespace

void ResetOptions() {
  for (int32_t i = 0; i <= 13; ++i) SetOption(i, 0);
  SetOption(14, 1);
}

void UpdateToolbarStates(const TPlanet& planet) {
  for (const TSwitchItem& s : kSwitchItems) {
    AppShell->SetToolbarItemPressed(s.item, GetOption(s.option) == s.pressed_when);
  }
  // Items 9 and 10 form a pair, and exactly one of them is pressed: view mode when switch 14 is 1.
  const bool view = GetOption(14) == 1;
  AppShell->SetToolbarItemPressed(9, view);
  AppShell->SetToolbarItemPressed(10, !view);
  // Only a LOD in the table touches items 22..24. LOD 1024 presses 23 and releases 22 and 24; a
  // LOD of 4096 matches none and leaves all three as they are.
  for (int32_t lod : kLodItems) {
    if (planet.LOD != lod) continue;
    for (int32_t i = 0; i < 3; ++i) AppShell->SetToolbarItemPressed(kFirstLodItem + i, kLodItems[i] == lod);
  }
}

void RunToolbarCommand(int32_t item) {
  TPlanet& planet = *CurrentPlanet;
  switch (item) {
    case 0:
      planet.Seed = platform::WrapAdd(planet.Seed, 1);
      planet.Update(1);
      break;
    case 1:
      // Switches go back to their defaults and FastUpdate applies them. Switch 8 is 0 again, so
      // the minimap shows, and the camera returns to (-2, -1, -1.5) facing the planet.
      ResetOptions();
      planet.FastUpdate();
      ShowMinimap(true);
      PositionEntity(MainCamera, -2.0f, -1.0f, -1.5f, 0);
      PointEntity(MainCamera, planet.Planet, 0.0f);
      break;
    case 2: ExportMaps(); break;
    case 3: TakeScreenshot(); break;
    case 4: ToggleOption(6); break;
    // ToggleOption returns the new value. Switch 8 at 1 means hidden, so the minimap shows when
    // the switch becomes 0.
    case 5: ShowMinimap(ToggleOption(8) != 1); break;
    case 7: ToggleOption(7); break;
    case 8: ToggleOption(10); break;
    case 9:
      SetOption(14, 1);
      PointEntity(MainCamera, planet.Planet, 0.0f);
      break;
    case 10: SetOption(14, 0); break;
    // Layer switches are inverted: 0 means shown, so the layer shows unless the toggle yields 1.
    case 12: ShowImageLayer(planet.PlanetClouds, ToggleOption(1) != 1, planet.CloudTexture); break;
    case 13: ShowImageLayer(planet.CloudShadow, ToggleOption(11) != 1, planet.CloudShadowTexture); break;
    case 14:
      // Switch 0 at 1 puts the base texture on layer 1; at 0 the planet's night texture is
      // restored.
      EntityTexture(planet.Planet, ToggleOption(0) == 1 ? planet.NightBaseTexture : planet.PlanetNightTexture, 0, 1);
      break;
    case 15: {
      const bool shown = ToggleOption(3) != 1;
      ShowImageLayer(planet.PlanetGlow1, shown, planet.AtmoTexture);
      ShowImageLayer(planet.PlanetGlow2, shown, planet.PlanetGlowTexture);
      break;
    }
    case 16: ShowIf(planet.Atmosphere, ToggleOption(2) != 1); break;
    case 17:
      // With switch 4 at 1 the planet gets FX 2 and the base mask on its layer 0 and on the
      // clouds' layer 1; at 0 it gets FX 1 and its own mask.
      if (ToggleOption(4) == 1) {
        EntityFX(planet.Planet, 2);
        EntityTexture(planet.Planet, planet.MaskBaseTexture, 0, 0);
        EntityTexture(planet.PlanetClouds, planet.MaskBaseTexture, 0, 1);
      } else {
        EntityFX(planet.Planet, 1);
        EntityTexture(planet.Planet, planet.MaskTexture, 0, 0);
        EntityTexture(planet.PlanetClouds, planet.MaskTexture, 0, 1);
      }
      break;
    case 18:
      // Rings run the other way: switch 5 at 1 shows them. RingStatus must match, because
      // UpdateCamera copies it back into switch 5 on every frame.
      if (ToggleOption(5) == 0) {
        planet.RingStatus = 0;
        HideEntity(planet.PlanetRings);
      } else {
        planet.RingStatus = 1;
        ShowEntity(planet.PlanetRings);
      }
      break;
    case 19:
      EntityTexture(planet.Planet, ToggleOption(12) == 1 ? planet.DetailBaseTexture : planet.PlanetDetailTexture, 0, 3);
      break;
    case 20: ToggleOption(13); break;
    case 22:
    case 23:
    // The item number indexes kLodItems, so item 23 gives 1024.
    case 24: SetLod(planet, kLodItems[item - kFirstLodItem]); break;
    default: break;  // 6 "Show Position", the separators 11 and 21, unknown items
  }
}

TLoopStep RunMenuCommand(int32_t tag) {
  if (tag == kTagExit) return TLoopStep::kEnd;
  if (tag == kTagAbout) AppShell->ShowAbout(kAboutText);
  // Tags 3..8 index kScreenshotSizes; tag 5, for example, sets 1280 x 800.
  if (tag >= kTagFirstScreenshot && tag < kTagFirstScreenshot + static_cast<int32_t>(kScreenshotSizes.size())) {
    const TScreenSize& size = kScreenshotSizes[static_cast<size_t>(tag - kTagFirstScreenshot)];
    ScreenshotWidth = size.width;
    ScreenshotHeight = size.height;
    // The shot runs later as a toolbar action, and that path also refreshes the toolbar states.
    AppShell->PostEvent({gui::kEventGadgetAction, AppShell->ToolbarSource(), kItemScreenshot});
  }
  // Only the Presets menu's tags name a preset.
  if (tag >= kTagFirstPreset && tag < kTagFirstPreset + kPresetCount) {
    const int32_t index = tag - kTagFirstPreset;
    // SelectPresetItem posts no event, so LoadPreset below runs only once.
    AppShell->SelectPresetItem(index);
    CurrentPlanet->LoadPreset(PresetNames[static_cast<size_t>(index)], 1);
  }
  return TLoopStep::kContinue;
}

TLoopStep HandleEvent(const gui::Event& event) {
  switch (event.id) {
    case gui::kEventWindowClose:
    case gui::kEventAppTerminate: return TLoopStep::kEnd;
    case gui::kEventWindowSize:
      // The engine size and the camera viewport follow the canvas pane's client area.
      TGlobal::width = AppShell->CanvasPaneClientWidth();
      TGlobal::height = AppShell->CanvasPaneClientHeight();
      CameraViewport(MainCamera, 0, 0, TGlobal::width, TGlobal::height);
      // One 2D unit per pixel of the new size, as after a screenshot: a
      // resolution left from an earlier size would stretch the overlay.
      platform::SetVirtualResolution(TGlobal::width, TGlobal::height);
      break;
    // The timer only asks for a repaint; the frame itself runs on the paint event that follows.
    case gui::kEventTimerTick: AppShell->RedrawCanvas(); break;
    case gui::kEventGadgetSelect:
      // Data outside 0..23 loads nothing.
      if (event.data >= 0 && event.data < kPresetCount) {
        CurrentPlanet->LoadPreset(PresetNames[static_cast<size_t>(event.data)], 1);
      }
      break;
    case gui::kEventGadgetPaint: PaintFrame(); break;
    case gui::kEventMenuAction: return RunMenuCommand(event.data);
    case gui::kEventGadgetAction:
      // Only actions from the toolbar, whether clicks or hot keys, run commands.
      if (event.source != AppShell->ToolbarSource()) break;
      RunToolbarCommand(event.data);
      UpdateToolbarStates(*CurrentPlanet);
      break;
    default: break;
  }
  return TLoopStep::kContinue;
}

int RunEventLoop() {
  for (;;) {
    // Focus returns to the canvas before every wait, including after clicks in the list or the
    // toolbar.
    AppShell->FocusCanvas();
    gui::Event event;
    // When no event can come any more, the loop ends as a close would, with exit code 0.
    if (!AppShell->WaitEvent(&event)) return 0;
    if (HandleEvent(event) == TLoopStep::kEnd) return 0;
  }
}
