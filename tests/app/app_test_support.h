/*
 * FakeShell implements TAppShell by recording each request in public vectors, maps and counters,
 * and by answering size queries from public fields. Tests can therefore set sizes first and
 * inspect what the logic asked for afterwards. AppLogicTest::SetUp starts the engine, clears what
 * an earlier test left, and installs the fake shell as AppShell. It then builds CurrentPlanet, the
 * camera, the light, the background pivots and the minimap in globals. TearDown drops those
 * globals before clearing the engine again. The static helpers read engine state back: whether a
 * mesh is hidden, which texture file sits on a brush layer, and whether the camera faces an
 * entity.
 */
#pragma once
// The main program's logic without a window: a shell that records what the
// logic asks of the window, and a planet whose engine objects exist without
// graphics (meshes and empty textures), with the camera, the minimap and
// the scene's pivots around it.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/app_state.h"
#include "app/minimap.h"
#include "engine/commands.h"
#include "engine/global.h"
#include "generator/engine_planet_scene.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "platform/input_state.h"

class FakeShell : public TAppShell {
 public:
  // Sizes the logic reads.
  int window_client_width = 1000, window_client_height = 600;
  int list_pane_width = 150;
  // SetUp copies the canvas client size into TGlobal::width and height. Changing it later reaches
  // the engine only through a size event.
  int canvas_pane_client_width = 846, canvas_pane_client_height = 560, canvas_pane_height = 560;

  // What the logic did.
  std::map<int, bool> pressed;  // toolbar items set, by item
  std::vector<int> selected_presets;
  std::vector<std::string> statuses;
  std::vector<std::string> abouts;
  std::vector<platform::gui::Event> posted;
  std::vector<std::pair<int, int>> pointer_moves;
  int focus_calls = 0, redraws = 0, flips = 0;

  // Events WaitEvent hands out, then it reports that none can come.
  std::deque<platform::gui::Event> script;

  // Each source is the address of a different private member, so the logic tells panes apart by
  // pointer identity for as long as the shell lives.
  const void* WindowSource() const override { return &window_; }
  const void* ToolbarSource() const override { return &toolbar_; }
  const void* PresetListSource() const override { return &list_; }
  const void* CanvasSource() const override { return &canvas_; }

  // Hands out the scripted events from the front and returns false once the script is used up,
  // which ends RunEventLoop.
  bool WaitEvent(platform::gui::Event* event) override {
    if (script.empty()) return false;
    *event = script.front();
    script.pop_front();
    return true;
  }
  void PostEvent(const platform::gui::Event& event) override { posted.push_back(event); }

  void SetToolbarItemPressed(int item, bool on) override { pressed[item] = on; }
  void SelectPresetItem(int index) override { selected_presets.push_back(index); }
  void SetStatusText(const std::string& text) override { statuses.push_back(text); }
  void ShowAbout(const std::string& text) override { abouts.push_back(text); }

  int WindowClientWidth() const override { return window_client_width; }
  int WindowClientHeight() const override { return window_client_height; }
  int ListPaneWidth() const override { return list_pane_width; }
  int CanvasPaneClientWidth() const override { return canvas_pane_client_width; }
  int CanvasPaneClientHeight() const override { return canvas_pane_client_height; }
  int CanvasPaneHeight() const override { return canvas_pane_height; }

  void FocusCanvas() override { ++focus_calls; }
  void RedrawCanvas() override { ++redraws; }
  // Reports success without any real context, so drawing code goes on; only the redraws and flips
  // are counted.
  bool MakeCanvasCurrent() override { return true; }
  void FlipCanvas() override { ++flips; }
  void ShowCanvas() override {}
  void HideCanvas() override {}
  void SetCanvasShape(int, int, int, int) override {}
  // Set by tests with an OpenGL context: the "offscreen frame" is the
  // context's own, which must be large enough.
  bool offscreen = false;
  bool BeginOffscreen(int, int) override { return offscreen; }
  void EndOffscreen() override {}
  void MovePointer(int x, int y) override { pointer_moves.emplace_back(x, y); }

 private:
  // Only the addresses of these chars are used, as event sources.
  char window_ = 0, toolbar_ = 0, list_ = 0, canvas_ = 0;
};

// Frees every entity and forgets every texture and filter.
inline void ResetEngineForApp() {
  // The list is copied first, so the freeing loop walks a snapshot and not entity_list itself.
  std::vector<TEntityPtr> all;
  for (const TEntityPtr& e : TEntity::entity_list) all.push_back(e);
  for (const TEntityPtr& e : all) e->FreeEntity();
  TTexture::texture_list.Clear();
  TTexture::filter_list.Clear();
}

// The target's centre lies straight ahead of the camera (on its z axis).
inline void ExpectFacing(Handle<TEntity> camera, Handle<TEntity> target, float tolerance) {
  // Moves the target's origin into camera space. An x and y near zero put it on the camera's z
  // axis, and a positive z puts it in front of the camera rather than behind.
  TFormPoint(0.0f, 0.0f, 0.0f, target, camera);
  EXPECT_NEAR(TFormedX(), 0.0f, tolerance);
  EXPECT_NEAR(TFormedY(), 0.0f, tolerance);
  EXPECT_GT(TFormedZ(), 0.0f);
}

// A texture with only its file name set, which is enough for tests that tell layers apart by the
// name Layer returns.
inline TTexturePtr NamedTexture(const std::string& name) {
  auto texture = std::make_shared<TTexture>();
  texture->file = name;
  return texture;
}

class AppLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    // The engine's lists are static, so entities and textures from an earlier test are cleared
    // before this test builds its own.
    ResetEngineForApp();
    AppShell = &shell_;
    CreateOptionFlags();
    FillPresetNames();
    platform::SystemInput().Reset();
    TGlobal::width = shell_.canvas_pane_client_width;
    TGlobal::height = shell_.canvas_pane_client_height;
    CameraFov = 90;
    ScreenshotWidth = 1920;
    ScreenshotHeight = 1200;

    CurrentPlanet = std::make_shared<TPlanet>();
    TPlanet& p = *CurrentPlanet;
    p.Scene = std::make_shared<EnginePlanetScene>();
    p.Seed = 7;
    p.LOD = 1024;
    p.Preset = "Temperate";
    p.Planet = CreateSphere(8, nullptr);
    p.PlanetClouds = CreateSphere(8, p.Planet);
    p.CloudShadow = CreateSphere(8, p.Planet);
    p.Atmosphere = CreateSphere(8, p.Planet);
    p.PlanetGlow1 = CreateQuad(p.Planet.get(), 1.0f, nullptr, 0, 0, 255, 255, 255, 1.0f);
    p.PlanetGlow2 = CreateQuad(p.Planet.get(), 1.0f, nullptr, 0, 0, 255, 255, 255, 1.0f);
    p.PlanetRings = CreateRingMesh(nullptr, 8, 1.5f, 2.5f, 0, 255, 255, 255, 1.0f);
    // Each slot gets its own texture so that none is null. The seven renamed below are the ones
    // tests match by file name, for example Layer(q.Planet, 1) == "night".
    for (auto* slot : {&p.PlanetTexture, &p.PlanetNightTexture, &p.NightBaseTexture, &p.MaskTexture, &p.MaskBaseTexture,
                       &p.PlanetDetailTexture, &p.DetailBaseTexture, &p.CloudTexture, &p.CloudShadowTexture,
                       &p.PlanetRingsTextureBase, &p.PlanetRingsTexture, &p.AtmoTexture, &p.PlanetGlowTexture}) {
      *slot = NamedTexture("texture");
    }
    p.PlanetTexture->file = "planet";
    p.PlanetNightTexture->file = "night";
    p.NightBaseTexture->file = "night base";
    p.MaskTexture->file = "mask";
    p.MaskBaseTexture->file = "mask base";
    p.PlanetDetailTexture->file = "detail";
    p.DetailBaseTexture->file = "detail base";

    CameraPivot = CreatePivot(nullptr);
    LightPivot = CreatePivot(nullptr);
    MainCamera = CreateCamera(CameraPivot);
    // The camera's home is (-2, -1, -1.5). The Reset All test expects it back here, facing the
    // planet.
    PositionEntity(MainCamera, -2.0f, -1.0f, -1.5f, 0);
    BackgroundPivot = CreatePivot(nullptr);
    SunLight = CreateLight(1, LightPivot);
    SunQuad = CreateQuad(SunLight.get(), 16.0f, nullptr, 1, 1, 255, 255, 255, 1.0f);
    // Creates the minimap quads under the camera. They live in globals that TearDown sets to null.
    CreateMinimap(MainCamera.get());
  }

  void TearDown() override {
    // The globals are released before ResetEngineForApp, and the input is reset so that key state
    // does not carry over into the next test.
    AppShell = nullptr;
    CurrentPlanet.reset();
    CameraPivot.reset();
    MainCamera.reset();
    LightPivot.reset();
    SunLight.reset();
    SunQuad.reset();
    BackgroundPivot.reset();
    MinimapMap = MinimapCloudShadow = MinimapClouds = MinimapRings = nullptr;
    platform::SystemInput().Reset();
    ResetEngineForApp();
  }

  static bool Hidden(const TMeshPtr& mesh) { return mesh->Hidden() != 0; }
  // The file name of the texture on a layer of the entity's brush ("" for none).
  static std::string Layer(const TMeshPtr& mesh, int index) {
    const TTexturePtr texture = GetBrushTexture(GetEntityBrush(mesh), index);
    return texture ? texture->file : "";
  }

  // AppShell points at this member from SetUp until TearDown.
  FakeShell shell_;
};
