#include "app/startup.h"

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/commands.h"
#include "app/menus.h"
#include "app/scene_control.h"
#include "app/wx_shell.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/engine_planet_scene.h"
#include "generator/noise.h"
#include "generator/option_switches.h"
#include "generator/planet_images.h"
#include "generator/space_background.h"
#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/error_report.h"
#include "platform/gui/gui_app.h"
#include "platform/input_state.h"
#include "platform/program_start.h"

namespace gui = platform::gui;

namespace {

int Fail(TWxShell& shell, const std::string& why) {
  platform::ReportUnderProgramName(why);
  shell.Release();
  gui::GuiApp::Stop();
  AppShell = nullptr;
  return 1;
}

// An icon image that cannot be read leaves its gadgets without icons and is
// said where the user looks.
gui::IconStripPtr LoadIcons(const std::string& path) {
  std::string why;
  gui::IconStripPtr strip = gui::IconStrip::Load(path, &why);
  if (!strip) platform::ReportError("ERROR: Cannot read " + path + ": " + why);
  return strip;
}

// Read errors (images, maps, configuration) show on the status bar as well
// as on standard error (TWxShell::ShowFault: the first of each step), also
// those said before the window stands, which it keeps until then.
struct StatusBarErrors {
  explicit StatusBarErrors(TWxShell& shell) {
    platform::SetErrorSink([&shell](const std::string& line) { shell.ShowFault(line); });
  }
  ~StatusBarErrors() { platform::SetErrorSink(nullptr); }
  StatusBarErrors(const StatusBarErrors&) = delete;
  StatusBarErrors& operator=(const StatusBarErrors&) = delete;
};

std::vector<int> ToggleItems() {
  std::vector<int> items;
  for (int32_t i = 0; i < kToolbarItemCount; ++i) {
    if (kToolbar[static_cast<size_t>(i)].toggle) items.push_back(i);
  }
  return items;
}

}  // namespace

void PrepareGenerator() {
  CreateOptionFlags();
  FillPresetNames();
  InitNoise(0.7f);
  platform::SystemInput().Reset();
}

void BuildWorld() {
  LoadSkyTextures();
  ResetOptions();
  CurrentPlanet = std::make_shared<TPlanet>();
  CurrentPlanet->Scene = std::make_shared<EnginePlanetScene>();
  CurrentPlanet->Seed = 7;
  CurrentPlanet->LOD = 1024;
  CurrentPlanet->Generate();
  CurrentPlanet->LoadPreset(kStartPreset, 1);
  CreateScene();
  PointEntity(MainCamera, CurrentPlanet->Planet, 0.0f);
  UpdateToolbarStates(*CurrentPlanet);
}

int RunOrbiscape() {
  // Faults are taken for the status bar before anything is read: the first
  // read, the presets file's for the prefetch below, says its fault once.
  TWxShell shell;
  const StatusBarErrors status_bar_errors(shell);
  platform::StartProgram();
  // The images of the sky and the first planet decode on worker threads
  // while the toolkit, the window and the canvas start; the name filter of
  // the graphics set-up will add flags 1 and 8 to every texture.
  PrefetchStartImages(kStartPreset, SkyTextureFiles(), 9);
  AppShell = &shell;

  // 1-2. The toolkit, the engine and the title.
  std::string error;
  if (!gui::GuiApp::Start(&error)) {
    platform::ReportUnderProgramName(error);
    AppShell = nullptr;
    return 1;
  }
  InitEngine();
  gui::GuiApp::SetAppTitle(kAppTitle);

  // 3-5. The generator's globals, the preset names, the noise tables; the
  // canvas feeds the polled input from the start.
  PrepareGenerator();

  // 6. The window, centred on the desktop, then maximised.
  const gui::DesktopSize desktop = gui::GuiApp::DesktopClientSize();
  shell.MainWindow =
      gui::MainWindow::Create(kAppTitle, desktop.width / 2 - 512, desktop.height / 2 - 320, 1024, 640,
                              gui::kWindowTitleBar | gui::kWindowResizable | gui::kWindowMenu | gui::kWindowStatus);
  if (!shell.MainWindow) return Fail(shell, "cannot open the main window");
  shell.MainWindow->Maximize();
  // The first fault said before the window stood (the presets file's).
  shell.ShowKeptStatus();

  // 7. The splitter: preset pane on the left, canvas pane on the right.
  shell.MainSplitter = gui::Splitter::Create(*shell.MainWindow, 0, 0, shell.MainWindow->ClientWidth(),
                                             shell.MainWindow->ClientHeight(), true);
  shell.MainSplitter->FollowParentEdges();
  shell.MainSplitter->SetSidePaneSize(150);
  shell.ListPane = &shell.MainSplitter->SidePane();
  shell.CanvasPane = &shell.MainSplitter->MainPane();

  // 8-9. The toolbar with its tips, the menu icons.
  shell.MainToolbar = gui::Toolbar::Create(*shell.MainWindow, LoadIcons("icons/toolbar.png"), ToggleItems());
  if (shell.MainToolbar) {
    std::vector<std::string> tips;
    for (const TToolbarEntry& entry : kToolbar) tips.emplace_back(entry.tip);
    shell.MainToolbar->SetTips(tips);
  }
  shell.MenuIcons = LoadIcons("icons/menu.png");

  // 10. The preset list, "Temperate" selected.
  shell.PresetList = gui::ListBox::Create(*shell.ListPane, 0, 0, 150, shell.ListPane->ClientHeight() + 1);
  shell.PresetList->SetIconStrip(shell.MenuIcons);
  shell.PresetList->FollowParentEdges();
  for (int32_t i = 0; i < kPresetCount; ++i) {
    const std::string& name = PresetNames[static_cast<size_t>(i)];
    shell.PresetList->AddItem(name, kPresets[static_cast<size_t>(i)].icon, name);
  }
  for (int32_t i = 0; i < shell.PresetList->ItemCount(); ++i) {
    if (shell.PresetList->ItemText(i) == kStartPreset) shell.PresetList->SelectItem(i);
  }

  // 11-13. The canvas, the menus, the canvas following its pane.
  shell.PlanetCanvas = gui::GlCanvas::Create(*shell.CanvasPane, 0, 0, shell.CanvasPane->ClientWidth(),
                                             shell.CanvasPane->ClientHeight() + 1, &error);
  if (!shell.PlanetCanvas) return Fail(shell, "cannot make the 3D canvas: " + error);
  CreateMenus(shell.MainWindow->WindowMenu(), shell.MenuIcons);
  shell.MainWindow->UpdateMenuBar();
  shell.PlanetCanvas->FollowParentEdges();

  // 14. The engine on the canvas's context.
  TGlobal::width = shell.CanvasPane->ClientWidth();
  TGlobal::height = shell.CanvasPane->ClientHeight();
  TGlobal::depth = 32;
  TGlobal::mode = 0;
  TGlobal::rate = 60;
  if (!shell.PlanetCanvas->MakeCurrent()) return Fail(shell, "cannot use the 3D canvas's OpenGL context");
  platform::Setup2D(TGlobal::width, TGlobal::height);
  // With a current context the set-up only fails to load extensions: the
  // engine then draws without buffer objects (and has said so).
  TGlobal::GraphicsInit();

  // 15-19. The background textures, the first planet, the scene.
  BuildWorld();

  // 20-22. Hot keys acting like toolbar clicks, the 60 Hz timer, the
  // frame-rate count.
  RegisterToolbarHotKeys(shell.ToolbarSource());
  shell.Timer = gui::GuiTimer::Create(60);
  FpsClock = platform::Millisecs();
  FrameCount = 0;
  FramesPerSecond = 60;

  // 23. The loop, until the program ends.
  const int code = RunEventLoop();
  shell.Release();
  gui::GuiApp::Stop();
  AppShell = nullptr;
  return code;
}
