// The main program's world on a hidden OpenGL context with the build's
// data: the start-up's planet and scene, what one frame shows (planet,
// minimap, overlay), the commands that rebuild the planet, and the
// screenshot's picture.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/commands.h"
#include "app/export.h"
#include "app/frame.h"
#include "app/overlay.h"
#include "app/startup.h"
#include "app_test_support.h"
#include "generator/space_background.h"
#include "gl_required.h"
#include "platform/draw2d.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/test_context.h"
#include "temp_folder.h"

namespace gui = platform::gui;

namespace {

constexpr int kWidth = 846, kHeight = 560;

class WorldGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    context_ = platform::MakeHiddenContext(context_width_, context_height_, &why, context_flags_);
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
  // back buffer), read back over the whole canvas.
  platform::PixmapPtr Frame() {
    PaintFrame();
    return platform::GrabPixmap(0, 0, TGlobal::width, TGlobal::height);
  }

  // The canvas pane takes a new size and the window tells the loop, as a
  // resize of the main window does; the canvas stays in the hidden
  // window's bottom-left corner.
  void Resize(int width, int height) {
    shell_.canvas_pane_client_width = width;
    shell_.canvas_pane_client_height = height;
    HandleEvent({gui::kEventWindowSize, shell_.WindowSource(), 0});
  }

  // The pixels that differ between two frames of one size.
  template <class Fn>
  static void ForDifferences(const platform::Pixmap& a, const platform::Pixmap& b, Fn fn) {
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) fn(x, y, a.ReadPixel(x, y) != b.ReadPixel(x, y));
    }
  }

  // Size of the hidden window: the largest canvas a test uses.
  int context_width_ = kWidth, context_height_ = kHeight;
  int context_flags_ = platform::kGraphicsDefaultFlags;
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

TEST_F(WorldGlTest, AfterAResizeTheOverlayLinesStand15PixelsApart) {
  SetOption(13, 1);
  // A screenshot leaves the 2D layer's resolution at the canvas size of its
  // time; then the window grows or shrinks.
  struct Case {
    int from_w, from_h, to_w, to_h;
  } cases[] = {{423, 280, kWidth, kHeight}, {kWidth, kHeight, 423, 280}, {600, 400, 600, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from_w << " x " << c.from_h << " -> " << c.to_w << " x " << c.to_h);
    Resize(c.from_w, c.from_h);
    platform::SetVirtualResolution(c.from_w, c.from_h);
    Resize(c.to_w, c.to_h);
    const platform::PixmapPtr with = Frame();
    RunToolbarCommand(8);
    const platform::PixmapPtr without = Frame();
    RunToolbarCommand(8);
    ASSERT_TRUE(with && without);
    // Line n's 16-pixel cell spans rows 5 + 15 n .. 20 + 15 n from x = 5;
    // its glyphs' topmost row lies the same distance below the cell's top
    // in every line.
    int top[kOverlayLineCount], first_row = INT32_MAX, last_row = -1, first_column = INT32_MAX;
    std::fill(std::begin(top), std::end(top), INT32_MAX);
    ForDifferences(*with, *without, [&](int x, int y, bool differs) {
      if (!differs) return;
      first_row = std::min(first_row, y);
      last_row = std::max(last_row, y);
      first_column = std::min(first_column, x);
      const int n = (y - 5) / 15;
      if (y >= 5 && n < kOverlayLineCount) top[n] = std::min(top[n], y);
    });
    EXPECT_GE(first_row, 5);
    EXPECT_LT(last_row, 5 + 15 * 10 + 16);
    EXPECT_GE(first_column, 5);
    ASSERT_NE(top[0], INT32_MAX);
    for (int n = 1; n < kOverlayLineCount; ++n) EXPECT_EQ(top[n] - top[0], 15 * n) << "line " << n;
  }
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

// A frame with an alpha channel, as the canvas's offscreen frame has, into
// which a screenshot is drawn; the files go to a folder of the test.
class ScreenshotGlTest : public WorldGlTest {
 protected:
  ScreenshotGlTest() { context_flags_ |= platform::kGraphicsAlphaBuffer; }

  void SetUp() override {
    WorldGlTest::SetUp();
    if (!context_) return;
    shell_.offscreen = true;
    folder_ = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / ("app_screenshot_gl_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(platform::ChangeDir(folder_.string()));
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    WorldGlTest::TearDown();
  }

  std::filesystem::path folder_;
};

TEST_F(ScreenshotGlTest, AScreenshotIsOpaqueEverywhereAndTheStatusBarNamesItsFile) {
  // The clouds are blended over the planet, which leaves the frame's alpha
  // below 255 in their shape; the picture of the screen has none of that.
  ScreenshotWidth = 640;
  ScreenshotHeight = 480;
  platform::SetRndState(platform::kRndInitialState);
  const int32_t r = platform::Rand(1, 9999);
  platform::SetRndState(platform::kRndInitialState);
  TakeScreenshot();
  const std::string path = ScreenshotFileName(*CurrentPlanet, 640, 480, r);
  const platform::PixmapPtr shot = platform::LoadPixmap(path);
  ASSERT_NE(shot, nullptr) << path;
  ASSERT_EQ(shot->Width(), 640);
  ASSERT_EQ(shot->Height(), 480);
  int see_through = 0, ocean = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t argb = shot->ReadPixel(x, y);
      see_through += (argb >> 24) != 255u;
      ocean += Ocean(argb);
    }
  }
  EXPECT_EQ(see_through, 0);
  EXPECT_GT(ocean, 1000) << "the planet is in the picture";
  ASSERT_FALSE(shell_.statuses.empty());
  EXPECT_EQ(shell_.statuses.back(), "Saved " + path);
}

TEST_F(ScreenshotGlTest, AShotWithNoFolderToGoToSaysWhyOnceAndDrawsItsNumberAllTheSame) {
  // In a current folder that is gone, output/ cannot be made, whoever runs
  // the test.
  std::filesystem::create_directory("gone");
  ASSERT_TRUE(platform::ChangeDir("gone"));
  std::filesystem::remove(folder_ / "gone");
  ScreenshotWidth = 640;
  ScreenshotHeight = 480;
  const int32_t start = platform::RndState();
  platform::Rand(1, 9999);
  const int32_t next = platform::Rand(1, 9999);
  platform::SetRndState(start);
  ::testing::internal::CaptureStderr();
  TakeScreenshot();
  const std::string line = "ERROR: Cannot create output/: No such file or directory";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + "\n");
  ASSERT_FALSE(shell_.statuses.empty());
  EXPECT_EQ(shell_.statuses.back(), line);
  // The next planets come from the same sequence as after a shot.
  EXPECT_EQ(platform::Rand(1, 9999), next);
  EXPECT_EQ(TGlobal::width, shell_.canvas_pane_client_width);
  EXPECT_EQ(TGlobal::height, shell_.canvas_pane_client_height);
}

TEST_F(ScreenshotGlTest, AShotWhoseNameIsTakenKeepsThatFileAndTheNextPlanetIsTheSameEitherWay) {
  // The shot's number repeats from run to run: here an earlier run's shot
  // has its name. RETURN, SPACE and E, with that name free and taken.
  ScreenshotWidth = 640;
  ScreenshotHeight = 480;
  const int32_t start = platform::RndState();
  const std::string planet_name = CurrentPlanet->PlanetName;
  const int32_t r = platform::Rand(1, 9999);
  const std::string earlier = "an earlier run's screenshot";
  std::map<std::string, std::string> maps[2];
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "name taken" : "name free");
    std::filesystem::remove_all("output");
    std::filesystem::create_directory("output");
    platform::SetRndState(start);
    CurrentPlanet->Seed = 7;
    CurrentPlanet->PlanetName = planet_name;
    const std::string first = ScreenshotFileName(*CurrentPlanet, 640, 480, r);
    if (taken) std::ofstream(first, std::ios::binary) << earlier;
    RunToolbarCommand(kItemScreenshot);
    const std::string shot = taken ? ScreenshotFileName(*CurrentPlanet, 640, 480, r, 1) : first;
    ASSERT_FALSE(shell_.statuses.empty());
    EXPECT_EQ(shell_.statuses.back(), "Saved " + shot);
    const platform::PixmapPtr picture = platform::LoadPixmap(shot);
    ASSERT_NE(picture, nullptr) << shot;
    EXPECT_EQ(picture->Width(), 640);
    if (taken) {
      EXPECT_EQ(ReadText(first), earlier);
    }
    RunToolbarCommand(kItemNewPlanet);
    RunToolbarCommand(kItemSaveTextures);
    for (const TExportMap& m : kExportMaps) {
      const std::string bytes = ReadText(FilePrefix(*CurrentPlanet) + m.file);
      EXPECT_FALSE(bytes.empty()) << m.file;
      maps[taken][m.file] = bytes;
    }
  }
  EXPECT_EQ(ScreenshotFileName(*CurrentPlanet, 640, 480, r, 1).substr(FilePrefix(*CurrentPlanet).size()),
            "Screenshot_640x480_" + std::to_string(r) + "-2.png");
  EXPECT_TRUE(maps[0] == maps[1]) << "the next planet's maps differ when the shot's name was taken";
}

// A window as wide as the widest canvas the minimap must serve.
class WideCanvasGlTest : public WorldGlTest {
 protected:
  WideCanvasGlTest() {
    context_width_ = 3840;
    context_height_ = 2160;
  }
};

TEST_F(WideCanvasGlTest, TheMinimapKeepsItsSizeAndPlaceFrom45To135DegreesOnCanvasesUpTo3840) {
  SetOption(13, 1);     // no rotation: frames repeat exactly
  RunToolbarCommand(8);  // no overlay
  struct Case {
    int width, height, fov;
    bool big;
  } cases[] = {{1024, 640, 45, false},  {1900, 1150, 80, false}, {1900, 1150, 135, false},
               {3840, 1080, 45, false}, {3840, 1080, 90, false}, {3840, 2160, 45, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.fov << (c.big ? " big" : ""));
    Resize(c.width, c.height);
    CameraFov = c.fov;
    SetOption(7, c.big ? 1 : 0);
    const platform::PixmapPtr with = Frame();
    RunToolbarCommand(5);  // minimap off
    const platform::PixmapPtr without = Frame();
    RunToolbarCommand(5);  // and on again
    ASSERT_TRUE(with && without);
    // The maps 320 x 160 and the strip 320 x 16 at the top right; big: the
    // canvas's width and w div 2 x 2 + (w div 2 div 16) x 2 rows below the top.
    const int half = c.width / 2 / 2;
    const int rect_w = c.big ? c.width : 320, rect_h = c.big ? 2 * half + 2 * (half / 16) : 176;
    int inside = 0, outside = 0;
    ForDifferences(*with, *without, [&](int x, int y, bool differs) {
      if (x >= c.width - rect_w && y < rect_h) {
        inside += differs;
      } else {
        outside += differs;
      }
    });
    EXPECT_GT(inside, rect_w * rect_h / 2);
    EXPECT_EQ(outside, 0);
  }
  // What the camera shows of the planet is left as it was.
  EXPECT_FLOAT_EQ(MainCamera->range_near, 0.01f);
  EXPECT_FLOAT_EQ(MainCamera->range_far, 1000.0f);
}

}  // namespace
