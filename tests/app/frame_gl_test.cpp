// The main program's world on a hidden OpenGL context with the build's
// data: the start-up's planet and scene, what one frame shows (planet,
// minimap, overlay), and the commands that rebuild the planet.

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/frame.h"
#include "app/startup.h"
#include "app_test_support.h"
#include "generator/space_background.h"
#include "gl_required.h"
#include "platform/draw2d.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/test_context.h"

namespace gui = platform::gui;

namespace {

constexpr int kWidth = 846, kHeight = 560;

class WorldGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    context_ = platform::MakeHiddenContext(kWidth, kHeight, &why);
    if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why;
    InitEngine();
    ResetEngineForApp();
    AppShell = &shell_;
    shell_.canvas_pane_client_width = kWidth;
    shell_.canvas_pane_client_height = kHeight;
    old_dir_ = platform::CurrentDir();
    ASSERT_TRUE(platform::ChangeDir(ORBISCAPE_BIN_DIR));
    platform::SetRndState(platform::kRndInitialState);
    PrepareGenerator();
    TGlobal::width = kWidth;
    TGlobal::height = kHeight;
    ASSERT_EQ(TGlobal::GraphicsInit(), 0) << TGlobal::last_error;
    TGlobal::aa_enabled = 0;
    CameraFov = 90;
    BuildWorld();
  }

  void TearDown() override {
    if (!context_) return;
    platform::ChangeDir(old_dir_);
    AppShell = nullptr;
    CurrentPlanet.reset();
    CameraPivot.reset();
    MainCamera.reset();
    LightPivot.reset();
    SunLight.reset();
    SunQuad.reset();
    BackgroundPivot.reset();
    MinimapMap = MinimapCloudShadow = MinimapClouds = MinimapRings = nullptr;
    StarTexture = StarfieldTexture = MilkyWayTexture = nullptr;
    ResetEngineForApp();
    platform::ResetDrawSettings();
    context_.reset();
  }

  // One frame as a paint draws it (the fake shell's flip leaves it in the
  // back buffer), read back.
  platform::PixmapPtr Frame() {
    PaintFrame();
    return platform::GrabPixmap(0, 0, kWidth, kHeight);
  }

  FakeShell shell_;
  std::shared_ptr<platform::GraphicsWindow> context_;
  std::string old_dir_;
};

bool Ocean(uint32_t argb) {
  const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  return b > 100 && b > r + 40 && b > g;
}

TEST_F(WorldGlTest, StartUpBuildsTheTemperatePlanetAndTheSceneInViewMode) {
  const TPlanet& p = *CurrentPlanet;
  EXPECT_EQ(p.Seed, 7);
  EXPECT_EQ(p.LOD, 1024);
  EXPECT_EQ(p.Preset, "Temperate");
  EXPECT_EQ(p.PlanetName, "Lave");
  ASSERT_NE(p.NoiseMap, nullptr);
  EXPECT_EQ(p.NoiseMap->Size(), 1024u * 512u);
  EXPECT_EQ(GetOption(14), 1);
  EXPECT_NE(StarTexture, nullptr);
  EXPECT_NE(MilkyWayTexture, nullptr);
  ExpectFacing(MainCamera, p.Planet, 1e-3f);
  EXPECT_TRUE(shell_.pressed.at(23));
  EXPECT_TRUE(shell_.pressed.at(9));
}

TEST_F(WorldGlTest, AFrameShowsThePlanetTheMinimapTopRightAndTheOverlayTopLeft) {
  SetOption(13, 1);  // no rotation: frames repeat exactly
  const platform::PixmapPtr with = Frame();
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(shell_.flips, 1);

  // The planet fills the middle.
  int ocean = 0;
  for (int y = kHeight / 2 - 50; y < kHeight / 2 + 50; ++y) {
    for (int x = kWidth / 2 - 50; x < kWidth / 2 + 50; ++x) ocean += Ocean(with->ReadPixel(x, y)) ? 1 : 0;
  }
  EXPECT_GT(ocean, 1000);

  // Without the minimap and the overlay, only their corners change: the
  // minimap's 320 x 176 pixels at the top right (maps 320 x 160 and the
  // ring strip 320 x 16) and the overlay's text at the top left.
  RunToolbarCommand(5);
  RunToolbarCommand(8);
  const platform::PixmapPtr without = Frame();
  int inside = 0, outside = 0, text = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool differs = with->ReadPixel(x, y) != without->ReadPixel(x, y);
      const bool minimap = x >= kWidth - 320 && y < 176;
      const bool overlay = x < 300 && y < 170;
      if (minimap) {
        inside += differs;
      } else if (overlay) {
        text += differs;
      } else {
        outside += differs;
      }
    }
  }
  EXPECT_GT(inside, 320 * 176 / 2);
  EXPECT_GT(text, 1000);
  EXPECT_EQ(outside, 0);
}

TEST_F(WorldGlTest, NewPlanetAndDetailItemsRebuildThePlanet) {
  RunToolbarCommand(kItemNewPlanet);
  EXPECT_EQ(CurrentPlanet->Seed, 8);
  EXPECT_NE(CurrentPlanet->PlanetName, "Lave");
  EXPECT_EQ(CurrentPlanet->Preset, "Temperate");

  shell_.pressed.clear();
  RunToolbarCommand(24);
  EXPECT_EQ(CurrentPlanet->LOD, 512);
  EXPECT_EQ(CurrentPlanet->NoiseMap->Size(), 512u * 256u);
  EXPECT_TRUE(shell_.pressed.at(24));
  EXPECT_FALSE(shell_.pressed.at(22));
  EXPECT_FALSE(shell_.pressed.at(23));
}

TEST_F(WorldGlTest, PresetChoicesReloadThePlanetWithoutRefreshingTheToolbar) {
  shell_.pressed.clear();
  HandleEvent({gui::kEventGadgetSelect, shell_.PresetListSource(), 8});
  EXPECT_EQ(CurrentPlanet->Preset, "Moon");
  EXPECT_TRUE(shell_.selected_presets.empty());
  // The Presets menu also moves the list's selection.
  HandleEvent({gui::kEventMenuAction, nullptr, kTagFirstPreset + 18});
  EXPECT_EQ(CurrentPlanet->Preset, "Brown Dwarf");
  EXPECT_EQ(shell_.selected_presets, std::vector<int>{18});
  EXPECT_TRUE(shell_.pressed.empty());
}

}  // namespace
