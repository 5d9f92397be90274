// The viewer in-process on a hidden window: its start-up state, the keys,
// the camera under mouse and arrows, and the frame it shows.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/commands.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "generator/noise.h"
#include "generator/option_switches.h"
#include "generator/space_background.h"
#include "gl_required.h"
#include "platform/files.h"
#include "platform/input_state.h"
#include "platform/pixmap.h"
#include "platform/random.h"
#include "platform/test_context.h"
#include "viewer_scene.h"

namespace {

constexpr int kWidth = 1024, kHeight = 600;

// One viewer start-up for all the cases (a rebuild at 2048 is slow): the
// hidden window and the world stay for the suite.
class ViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = platform::MakeHiddenContext(kWidth, kHeight, &why_);
    if (!context_) return;
    InitEngine();
    TGlobal::width = kWidth;
    TGlobal::height = kHeight;
    if (TGlobal::GraphicsInit() != 0 || !platform::ChangeDir(ORBISCAPE_BIN_DIR)) {
      why_ = "the engine cannot be set up: " + TGlobal::last_error;
      context_.reset();
      return;
    }
    platform::SetRndState(platform::kRndInitialState);
    PrepareViewerWorld();
    CreateViewerScene();
  }
  static void TearDownTestSuite() { context_.reset(); }

  void SetUp() override {
    if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why_;
    platform::SystemInput().Reset();
  }

  static void Press(int key) {
    platform::SystemInput().KeyEvent(key, true);
    platform::SystemInput().KeyEvent(key, false);
  }

  static std::shared_ptr<platform::GraphicsWindow> context_;
  static std::string why_;
};

std::shared_ptr<platform::GraphicsWindow> ViewerTest::context_;
std::string ViewerTest::why_;

TEST_F(ViewerTest, StartsWithTheProgramsFirstPlanetAndItsScene) {
  TPlanet& p = *CurrentPlanet;
  EXPECT_EQ(p.Seed, 7);
  EXPECT_EQ(p.LOD, 1024);
  EXPECT_EQ(p.Preset, "Temperate");
  ASSERT_NE(p.ColorMap, nullptr);
  EXPECT_EQ(p.ColorMap->Width(), 1024);
  EXPECT_NE(p.PlanetTexture, nullptr);
  // No name filters: every texture has the flags it was loaded with.
  EXPECT_EQ(TTexture::filter_list.Count(), 0);
  EXPECT_EQ(StarTexture->flags, 10);
  EXPECT_EQ(MilkyWayTexture->flags, 56);
  EXPECT_EQ(p.PlanetTexture->flags, 1);
  EXPECT_EQ(p.PlanetTexture->no_mipmaps, 0);
  EXPECT_NE(NoiseValues[0], 0.0f);
  for (int i = 0; i < kOptionCount; ++i) {
    if (i != 5) {
      EXPECT_EQ(GetOption(i), 0) << i;
    }
  }

  EXPECT_EQ(GetParent(MainCamera).get(), CameraPivot.get());
  EXPECT_EQ(MainCamera->range_near, 0.01f);
  EXPECT_EQ(MainCamera->range_far, 1000.0f);
  EXPECT_EQ(SunLight->light_type, 1);
  EXPECT_NEAR(EntityZ(SunLight, 0), -50.0f, 1e-4f);
  EXPECT_NEAR(TGlobal::ambient_b, 8.0f / 255.0f, 1e-6f);
  EXPECT_EQ(CountChildren(BackgroundPivot), 3);
  EXPECT_EQ(MilkyWayTexture->blend, 5);
  EXPECT_EQ(StarfieldTexture->u_scale, 1.0f / 1.5f);
}

TEST_F(ViewerTest, TheCameraOrbitsTheLitPlanetUnderMouseAndArrows) {
  platform::InputState& input = platform::SystemInput();
  TPlanet& p = *CurrentPlanet;
  // A first frame puts the camera where the start-up left it: at
  // (-2, -1, -1.5) from the planet, facing it.
  UpdateViewerCamera(p);
  const float d = EntityDistance(MainCamera, p.Planet);
  EXPECT_NEAR(d, std::sqrt(7.25f), 1e-4f);
  const float yaw = EntityYaw(CameraPivot, 0);

  // The mouse 20 pixels right turns the pivot 20 degrees (yaw -20) and
  // 10 pixels down lifts the camera by 10 x d / 100 along the pivot's y.
  const float y_before = EntityY(MainCamera, 0);
  input.MouseMoveEvent(input.MouseX() + 20, input.MouseY() + 10);
  UpdateViewerCamera(p);
  EXPECT_NEAR(EntityYaw(CameraPivot, 0), yaw - 20.0f, 1e-3f);
  EXPECT_NEAR(EntityY(MainCamera, 0) - y_before, 10.0f * d / 100.0f, 1e-4f);

  // Up held moves the camera by 0.03 x sqrt(d) along the pivot's z, once per frame.
  const float z_before = EntityZ(MainCamera, 0);
  const float d2 = EntityDistance(MainCamera, p.Planet);
  input.KeyEvent(kKeyUp, true);
  UpdateViewerCamera(p);
  input.KeyEvent(kKeyUp, false);
  EXPECT_NEAR(EntityZ(MainCamera, 0) - z_before, 0.03f * std::sqrt(d2), 1e-4f);

  // The camera looks at the planet; the sky, pivot and rings follow.
  TFormVector(0.0f, 0.0f, 1.0f, MainCamera, nullptr);
  const float fx = TFormedX(), fy = TFormedY(), fz = TFormedZ();
  const float dx = EntityX(p.Planet, 1) - EntityX(MainCamera, 1), dy = EntityY(p.Planet, 1) - EntityY(MainCamera, 1),
              dz = EntityZ(p.Planet, 1) - EntityZ(MainCamera, 1);
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  EXPECT_NEAR(fx * dx / len + fy * dy / len + fz * dz / len, 1.0f, 1e-4f);
  EXPECT_NEAR(EntityX(BackgroundPivot, 1), EntityX(MainCamera, 1), 1e-4f);
  EXPECT_NEAR(EntityZ(BackgroundPivot, 1), EntityZ(MainCamera, 1), 1e-4f);
  // The glow billboard fits the outline: 1.04 x d / sqrt(d^2 - 1).
  const float d3 = EntityDistance(MainCamera, p.Planet);
  EXPECT_NEAR(EntityScaleX(p.PlanetGlow2, 0), 1.04f * d3 / std::sqrt(d3 * d3 - 1.0f), 1e-4f);
  EXPECT_EQ(GetOption(5), p.RingStatus & 255);
  EXPECT_EQ(p.PlanetRings->Hidden() != 0, p.RingStatus == 0);

  // What a person sees: the planet in the middle of the window, lit, with
  // the sky around it.
  UpdateViewerCamera(p);
  RenderWorld();
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  const auto sum = [&](int x, int y) {
    const uint8_t* q = &px[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return q[0] + q[1] + q[2];
  };
  EXPECT_GT(sum(kWidth / 2, kHeight / 2), 150);
  int sky = 0;
  for (int y = 0; y < kHeight; y += 4) {
    for (int x = 0; x < 150; x += 4) sky += sum(x, y) > 30;
  }
  EXPECT_GT(sky, 20) << "no stars or milky way beside the planet";
  auto shot = platform::Pixmap::Create(kWidth, kHeight, platform::kFormatRGB888);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* q = &px[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      shot->WritePixel(x, y, 0xFF000000u | (q[0] << 16) | (q[1] << 8) | q[2]);
    }
  }
  std::filesystem::create_directories(ORBISCAPE_TEST_OUT_DIR "/viewer");
  platform::SavePixmapPNG(*shot, ORBISCAPE_TEST_OUT_DIR "/viewer/frame.png", 1);
}

TEST_F(ViewerTest, KeysRebuildOncePerPressAndEscComesFirst) {
  TPlanet& p = *CurrentPlanet;
  struct Case {
    int key, lod, seed;
  } cases[] = {{kKey3, 512, 7}, {kKey3, 512, 7}, {kKeySpace, 512, 8}, {kKey2, 1024, 8}, {kKey1, 2048, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const TTexturePtr before = p.PlanetTexture;
    platform::SystemInput().KeyEvent(c.key, true);
    EXPECT_TRUE(HandleViewerKeys(p));
    EXPECT_EQ(p.LOD, c.lod);
    EXPECT_EQ(p.Seed, c.seed);
    EXPECT_NE(p.PlanetTexture, before) << "a press rebuilds, also at the same level";
    EXPECT_EQ(p.HeightMap->Size(), static_cast<size_t>(c.lod) * (c.lod / 2));
    EXPECT_EQ(p.PlanetTexture->width, c.lod);
    // Held (the key repeating), it does not act again.
    const TTexturePtr after = p.PlanetTexture;
    platform::SystemInput().KeyEvent(c.key, true);
    EXPECT_TRUE(HandleViewerKeys(p));
    EXPECT_EQ(p.PlanetTexture, after);
    platform::SystemInput().KeyEvent(c.key, false);
  }
  // Esc and Space in one frame: Esc ends before Space acts.
  Press(kKeySpace);
  Press(kKeyEscape);
  EXPECT_FALSE(HandleViewerKeys(p));
  EXPECT_EQ(p.Seed, 8);
}

}  // namespace
