// The main program's view without a window: camera maths, the per-frame
// camera and rotation, the minimap's layout and textures, the overlay's
// lines and frame count, and the export's file names and files.

#include <cmath>
#include <filesystem>

#include "app/commands.h"
#include "app/export.h"
#include "app/overlay.h"
#include "app/scene_control.h"
#include "app_test_support.h"
#include "generator/byte_map.h"
#include "platform/files.h"

namespace {

TEST(CameraMaths, ZoomOfAFieldOfViewIsOneOverTheTangentOfItsHalf) {
  EXPECT_FLOAT_EQ(FovToZoom(90.0f), 1.0f);
  EXPECT_FLOAT_EQ(FovToZoom(60.0f), 1.7320508f);    // 1 / tan 30
  EXPECT_FLOAT_EQ(FovToZoom(120.0f), 0.57735027f);  // 1 / tan 60
}

TEST(CameraMaths, SignedPowerKeepsTheSign) {
  EXPECT_FLOAT_EQ(SignedPower(0.5f, 2.0f), 0.25f);
  EXPECT_FLOAT_EQ(SignedPower(-0.5f, 2.0f), -0.25f);
  EXPECT_FLOAT_EQ(SignedPower(-1.0f, 2.0f), -1.0f);
  EXPECT_FLOAT_EQ(SignedPower(0.0f, 2.0f), 0.0f);
}

TEST(CameraMaths, WheelStepsTheFieldOfViewByFiveWithin45To135AndMiddleRestores90) {
  struct Case {
    int fov, wheel;
    bool middle;
    int expected;
  };
  const Case cases[] = {
      {90, -1, false, 95}, {90, -7, false, 95},  // one step whatever the turn
      {90, 3, false, 85},  {90, 0, false, 90},  {135, -1, false, 135}, {45, 1, false, 45},
      {50, 2, false, 45},  {70, 0, true, 90},   {130, -1, true, 90},
  };
  for (const Case& c : cases) EXPECT_EQ(NextFov(c.fov, c.wheel, c.middle), c.expected) << c.fov << " " << c.wheel;
}

TEST(CameraMaths, AnglesWrapByTheRemainderWithTheSignOfTheDividend) {
  EXPECT_FLOAT_EQ(WrapDegrees(361.0f), 1.0f);
  EXPECT_FLOAT_EQ(WrapDegrees(-361.0f), -1.0f);
  EXPECT_FLOAT_EQ(WrapDegrees(-359.5f), -359.5f);
  EXPECT_FLOAT_EQ(WrapDegrees(720.0f), 0.0f);
}

TEST(MinimapLayoutTest, SmallAndBigSizesAndPlacesOnTheCanvas) {
  // 846 x 560 canvas, 90 degrees: half sizes 160 x 80 and a strip of 8;
  // maps centred at (423 - 160, 280 - 80), strip at y = 280 - 160 - 8;
  // z = 423 x 1.
  TMinimapLayout small = MinimapLayout(846, 560, 320, 160, 16, false, 90, 1000.0f);
  EXPECT_EQ(small.w, 160);
  EXPECT_EQ(small.h, 80);
  EXPECT_EQ(small.d, 8);
  EXPECT_FLOAT_EQ(small.map_x, 263.0f);
  EXPECT_FLOAT_EQ(small.map_y, 200.0f);
  EXPECT_FLOAT_EQ(small.ring_x, 263.0f);
  EXPECT_FLOAT_EQ(small.ring_y, 112.0f);
  EXPECT_FLOAT_EQ(small.z, 423.0f);
  // Big: w = 846 div 2 = 423, h = 211, d = 13; the maps span the width.
  TMinimapLayout big = MinimapLayout(846, 560, 320, 160, 16, true, 90, 1000.0f);
  EXPECT_EQ(big.w, 423);
  EXPECT_EQ(big.h, 211);
  EXPECT_EQ(big.d, 13);
  EXPECT_FLOAT_EQ(big.map_x, 0.0f);
  EXPECT_FLOAT_EQ(big.map_y, 69.0f);
  EXPECT_FLOAT_EQ(big.ring_y, -155.0f);
  // Another field of view moves the quads out or in, not across.
  TMinimapLayout wide = MinimapLayout(846, 560, 320, 160, 16, false, 120, 1000.0f);
  EXPECT_FLOAT_EQ(wide.map_x, small.map_x);
  EXPECT_FLOAT_EQ(wide.z, 423.0f * 0.57735027f);
}

TEST(MinimapLayoutTest, KeepsItsPixelsWithinTheCameraRangeOnCanvasesUpTo3840AtEveryFieldOfView) {
  // Where the quads land on the canvas, by the camera's projection: a point
  // (x, y, z) in front of the camera shows at gw / 2 + x / z x zoom x gw / 2
  // pixels from the left and gh / 2 - y / z x zoom x gw / 2 from the top.
  // Small minimap: the maps cover [gw - 320, gw) x [0, 160), the strip the
  // 16 rows below; big: the whole width and gw div 2 div 2 x 2 rows.
  for (const int gw : {1, 846, 1024, 1900, 2560, 3840}) {
    const int gh = gw * 9 / 16 + 1;
    for (int fov = 45; fov <= 135; fov += 5) {
      for (const bool big : {false, true}) {
        SCOPED_TRACE(::testing::Message() << gw << " x " << gh << " at " << fov << (big ? " big" : " small"));
        const TMinimapLayout m = MinimapLayout(gw, gh, 320, 160, 16, big, fov, 1000.0f);
        EXPECT_LE(m.z, 500.0f);  // half the far range: never clipped
        EXPECT_GT(m.z, 0.01f);   // beyond the near plane
        const double focal = FovToZoom(static_cast<float>(fov)) * gw / 2.0;
        const auto px = [&](double x) { return gw / 2.0 + x / m.z * focal; };
        const auto py = [&](double y) { return gh / 2.0 - y / m.z * focal; };
        const double w = m.w * double{m.unit}, h = m.h * double{m.unit}, d = m.d * double{m.unit};
        const int map_w = big ? gw / 2 * 2 : 320, map_h = big ? gw / 2 / 2 * 2 : 160;
        const int strip_h = big ? gw / 2 / 2 / 16 * 2 : 16;
        EXPECT_NEAR(px(m.map_x + w), gw, 0.01);
        EXPECT_NEAR(px(m.map_x - w), gw - map_w, 0.01);
        EXPECT_NEAR(py(m.map_y + h), 0.0, 0.01);
        EXPECT_NEAR(py(m.map_y - h), map_h, 0.01);
        EXPECT_NEAR(px(m.ring_x - w), gw - map_w, 0.01);
        EXPECT_NEAR(py(m.ring_y + d), map_h, 0.01);
        EXPECT_NEAR(py(m.ring_y - d), map_h + strip_h, 0.01);
      }
    }
  }
  // Up to z = 500 nothing changes: 1000 pixels at 90 degrees stand at 500
  // with one unit per pixel; 1002 pixels move in to 500 at 500 / 501 units.
  EXPECT_FLOAT_EQ(MinimapLayout(1000, 600, 320, 160, 16, false, 90, 1000.0f).unit, 1.0f);
  const TMinimapLayout wider = MinimapLayout(1002, 600, 320, 160, 16, false, 90, 1000.0f);
  EXPECT_FLOAT_EQ(wider.z, 500.0f);
  EXPECT_FLOAT_EQ(wider.unit, 500.0f / 501.0f);
  EXPECT_FLOAT_EQ(wider.map_x, 341.0f * 500.0f / 501.0f);
  EXPECT_EQ(wider.w, 160);
}

TEST_F(AppLogicTest, MinimapMirrorsThePlanetsLayersAndTheSwitches) {
  ResetOptions();
  TPlanet& p = *CurrentPlanet;
  p.CloudShadowRGBA = {10, 20, 30, 51};
  UpdateMinimap(p, 320, 160, 16);
  EXPECT_EQ(Layer(MinimapMap, 0), "mask");
  EXPECT_EQ(Layer(MinimapMap, 1), "night");
  EXPECT_EQ(Layer(MinimapMap, 2), "planet");
  EXPECT_EQ(Layer(MinimapMap, 3), "detail");
  EXPECT_EQ(Layer(MinimapClouds, 1), "mask");
  EXPECT_NEAR(EntityScaleX(MinimapMap, 0), 160.0f, 1e-3f);
  EXPECT_NEAR(EntityScaleY(MinimapRings, 0), 8.0f, 1e-3f);
  EXPECT_NEAR(EntityX(MinimapRings, 0), 263.0f, 1e-3f);
  EXPECT_NEAR(EntityZ(MinimapMap, 0), 423.0f, 1e-3f);
  // Vertex colour of the cloud shadow: 10, 20, 30 and alpha 51 / 255.
  const TSurfacePtr shadow = GetSurface(MinimapCloudShadow, 1);
  EXPECT_NEAR(VertexRed(shadow, 0), 10.0f, 1e-3f);
  EXPECT_NEAR(VertexAlpha(shadow, 0), 0.2f, 1e-6f);

  SetOption(0, 1);
  SetOption(4, 1);
  SetOption(12, 1);
  SetOption(1, 1);
  UpdateMinimap(p, 320, 160, 16);
  EXPECT_EQ(Layer(MinimapMap, 0), "mask base");
  EXPECT_EQ(Layer(MinimapCloudShadow, 1), "mask base");
  EXPECT_EQ(Layer(MinimapMap, 1), "night base");
  EXPECT_EQ(Layer(MinimapMap, 3), "detail base");
  EXPECT_TRUE(Hidden(MinimapClouds));
  EXPECT_FALSE(Hidden(MinimapCloudShadow));

  // Minimap off: the cloud quads stay hidden even when shown elsewhere; the
  // map and ring quads keep what they had.
  SetOption(1, 0);
  SetOption(8, 1);
  ShowMinimap(true);
  UpdateMinimap(p, 320, 160, 16);
  EXPECT_TRUE(Hidden(MinimapClouds));
  EXPECT_TRUE(Hidden(MinimapCloudShadow));
  EXPECT_FALSE(Hidden(MinimapMap));
  EXPECT_FALSE(Hidden(MinimapRings));
}

TEST_F(AppLogicTest, RotationTurnsPlanetAndCloudsAndOffsetsTheirTextures) {
  TPlanet& p = *CurrentPlanet;
  ResetOptions();  // view mode
  p.PlanetRotation = 359.0f;
  p.PlanetRotationSpeed = 2.0f;
  p.CloudRotation = 10.0f;
  p.CloudRotationSpeed = -0.5f;
  p.CloudShadowOffsetX = 512.0f;
  p.CloudShadowOffsetY = 256.0f;
  platform::SystemInput().KeyEvent(37, true);  // Left: one degree more in view mode
  UpdateRotation(p);
  // 359 + 2 + 1 = 362 -> 2; 10 - 0.5 + 1 = 10.5.
  EXPECT_FLOAT_EQ(p.PlanetRotation, 2.0f);
  EXPECT_FLOAT_EQ(p.CloudRotation, 10.5f);
  EXPECT_NEAR(EntityYaw(p.Planet, 0), 2.0f, 1e-4f);
  // PositionTexture stores the negated offsets: mask u = -2/360, clouds
  // u = -(2 - 10.5)/360, shadow u = that + 0.5 and v = -0.25.
  EXPECT_FLOAT_EQ(p.MaskTexture->u_pos, 2.0f / 360.0f);
  EXPECT_FLOAT_EQ(p.CloudTexture->u_pos, -8.5f / 360.0f);
  EXPECT_FLOAT_EQ(p.CloudShadowTexture->u_pos, -(8.5f / 360.0f + 0.5f));
  EXPECT_FLOAT_EQ(p.CloudShadowTexture->v_pos, 0.25f);

  // Flight mode ignores the arrow keys; switch 13 stops everything.
  SetOption(14, 0);
  UpdateRotation(p);
  EXPECT_FLOAT_EQ(p.PlanetRotation, 4.0f);
  SetOption(13, 1);
  SetOption(14, 1);
  UpdateRotation(p);
  EXPECT_FLOAT_EQ(p.PlanetRotation, 4.0f);
  EXPECT_FLOAT_EQ(p.CloudRotation, 10.0f);  // 10.5 - 0.5 in flight mode, then still

  // Holding Right with a slow speed goes negative and stays above -360.
  SetOption(13, 0);
  platform::SystemInput().KeyEvent(37, false);
  platform::SystemInput().KeyEvent(39, true);
  p.PlanetRotation = -359.5f;
  p.PlanetRotationSpeed = 0.25f;
  UpdateRotation(p);
  EXPECT_FLOAT_EQ(p.PlanetRotation, -0.25f);  // -360.25 mod 360
}

TEST_F(AppLogicTest, ViewModeMovesTheCameraOnlyWhileTheLeftButtonIsHeld) {
  TPlanet& p = *CurrentPlanet;
  ResetOptions();
  p.RingStatus = 0;
  platform::SystemInput().MouseMoveEvent(100, 100);
  platform::SystemInput().KeyEvent(38, true);
  UpdateCamera(p);
  EXPECT_NEAR(EntityX(MainCamera, 1), -2.0f, 1e-5f);
  EXPECT_NEAR(EntityZ(MainCamera, 1), -1.5f, 1e-5f);
  // The background follows the camera, the pivot and rings the planet.
  EXPECT_NEAR(EntityX(BackgroundPivot, 1), -2.0f, 1e-5f);
  EXPECT_NEAR(EntityY(BackgroundPivot, 1), -1.0f, 1e-5f);
  // RingStatus 0: switch 5 = 0, rings hidden, item 18 released.
  EXPECT_EQ(GetOption(5), 0);
  EXPECT_TRUE(Hidden(p.PlanetRings));
  EXPECT_FALSE(shell_.pressed.at(kItemRings));
  p.RingStatus = 1;
  UpdateCamera(p);
  EXPECT_EQ(GetOption(5), 1);
  EXPECT_FALSE(Hidden(p.PlanetRings));
  EXPECT_TRUE(shell_.pressed.at(kItemRings));

  // With the button, Up moves the camera along the pivot's z axis by
  // 0.03 x sqrt(d): d = sqrt(4 + 1 + 2.25) = 2.692582, step 0.0492274,
  // and turns it toward the planet.
  platform::SystemInput().MouseButtonEvent(1, true);
  UpdateCamera(p);
  EXPECT_NEAR(EntityX(MainCamera, 0), -2.0f, 1e-5f);
  EXPECT_NEAR(EntityY(MainCamera, 0), -1.0f, 1e-5f);
  EXPECT_NEAR(EntityZ(MainCamera, 0), -1.5f + 0.0492274f, 1e-5f);
  ExpectFacing(MainCamera, p.Planet, 1e-4f);
}

TEST_F(AppLogicTest, FlightModeWithThePointerAtTheCentreOnlyFliesForward) {
  TPlanet& p = *CurrentPlanet;
  ResetOptions();
  SetOption(14, 0);
  PointEntity(MainCamera, p.Planet, 0.0f);
  const float d = EntityDistance(MainCamera, p.Planet);  // sqrt(7.25) = 2.692582
  platform::InputState& input = platform::SystemInput();
  input.MouseMoveEvent(423, 280);  // the centre of 846 x 560: no turn
  input.KeyEvent(38, true);
  input.KeyEvent(161, true);  // right Shift: ten times faster
  UpdateCamera(p);
  EXPECT_NEAR(EntityDistance(MainCamera, p.Planet), d, 1e-6f) << "nothing without the left button";
  input.MouseButtonEvent(1, true);
  UpdateCamera(p);
  // speed (d - 1.01) / 100 = 0.01682582, x 10.
  EXPECT_NEAR(EntityDistance(MainCamera, p.Planet), d - 0.1682582f, 1e-4f);
  ExpectFacing(MainCamera, p.Planet, 1e-4f);
}

TEST_F(AppLogicTest, CenterMousePutsThePointerIntoTheCanvasAndClearsTheSpeeds) {
  platform::InputState& input = platform::SystemInput();
  input.MouseMoveEvent(300, 200);
  input.MouseWheelEvent(2.0);
  CenterMouse();
  // x = 1000 div 2 + 150 div 2 = 575; y = 560 div 2 - 600 div 2 + 560 div 2 = 260.
  ASSERT_EQ(shell_.pointer_moves.size(), 1u);
  EXPECT_EQ(shell_.pointer_moves[0], std::make_pair(575, 260));
  EXPECT_EQ(input.MouseXSpeed(), 0);
  EXPECT_EQ(input.MouseYSpeed(), 0);
  EXPECT_EQ(input.MouseZSpeed(), 0);
}

TEST_F(AppLogicTest, OverlayLinesShowThePlanetWithNineteenCharacterLabels) {
  TPlanet& p = *CurrentPlanet;
  p.PlanetName = "Lave";
  p.BaseMapStyle1 = "plate";
  p.BaseMap1 = "3";
  p.BaseMapStyle2 = "rock";
  p.BaseMap2 = "4";
  p.Polarcaps = 0.25f;    // 25.00
  p.Population = 0.125f;  // 12.5
  p.Clouds = "clouds1";
  p.Ring = "ring1";
  p.CityStyle = "cities1";
  p.CalcTime = 516;
  const auto lines = OverlayLines(p, 60);
  const std::array<std::string, 11> expected = {
      "Name.............: Lave [Seed: 7]", "Class............: Temperate",  "Basemap 1........: plate3",
      "Basemap 2........: rock4",          "Polarcaps........: 25.00%",     "Cloudstyle.......: clouds1",
      "Ringstyle........: ring1",          "LOD Size.........: 1024",       "Population.......: 12.5%",
      "Citystyle........: cities1",        "Calc Time [FPS]..: 516ms [60]",
  };
  EXPECT_EQ(lines, expected);
  for (const std::string& line : lines) EXPECT_EQ(line.find(": "), 17u) << line;
}

int32_t fake_now = 0;
int32_t FakeClock() { return fake_now; }

TEST_F(AppLogicTest, FrameRateIsTheFrameCountOfEachSecond) {
  FpsClock = 1000;
  FrameCount = 0;
  FramesPerSecond = 60;
  for (fake_now = 1000; fake_now < 2000; fake_now += 40) CountFrame(FakeClock);  // 25 frames
  EXPECT_EQ(FramesPerSecond, 60) << "60 until a second has been counted";
  EXPECT_EQ(FrameCount, 25);
  fake_now = 2005;
  CountFrame(FakeClock);
  EXPECT_EQ(FramesPerSecond, 26);
  EXPECT_EQ(FrameCount, 0);
  EXPECT_EQ(FpsClock, 2005);
  // Across the clock's wrap.
  FpsClock = INT32_MAX - 10;
  fake_now = INT32_MIN + 990;
  CountFrame(FakeClock);
  EXPECT_EQ(FramesPerSecond, 1);
}

TEST_F(AppLogicTest, ExportNamesCarryNameSeedLevelAndPresetBlanksIncluded) {
  TPlanet& p = *CurrentPlanet;
  p.PlanetName = "Lave";
  p.Preset = "Brown Dwarf";
  p.Seed = -3;
  p.LOD = 512;
  EXPECT_EQ(FilePrefix(p), "output/Lave_[-3]_512_Brown Dwarf_");
  EXPECT_EQ(ScreenshotFileName(p, 1920, 1200, 42), "output/Lave_[-3]_512_Brown Dwarf_Screenshot_1920x1200_42.png");
}

TEST_F(AppLogicTest, ExportWritesTheMapsAsPngsWithTheirStatusTexts) {
  const std::filesystem::path folder =
      std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / ("app_export_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string old_dir = platform::CurrentDir();
  ASSERT_TRUE(platform::ChangeDir(folder.string()));

  TPlanet& p = *CurrentPlanet;
  p.PlanetName = "Lave";
  p.LOD = 8;  // maps of 8 x 4 bytes
  auto bank = [](int start) {
    auto b = std::make_shared<platform::Bank>(32);
    for (int i = 0; i < 32; ++i) b->PokeByte(static_cast<size_t>(i), start + i * 7);
    return b;
  };
  p.NoiseMap = bank(0);
  p.HeightMap = bank(1);
  p.EmbossMap = bank(2);
  p.ClimateMap = bank(3);
  p.ColorMap = platform::Pixmap::Create(8, 4, platform::kFormatRGB888);
  p.ColorMap->ClearPixels(0xFF102030u);
  p.NightMap = nullptr;  // not made: no file, the status text all the same
  p.Ringmap = platform::Pixmap::Create(16, 1, platform::kFormatRGBA8888);
  p.Ringmap->ClearPixels(0x80FF0000u);
  ExportMaps();
  platform::ChangeDir(old_dir);

  std::vector<std::string> statuses;
  for (const TExportMap& m : kExportMaps) statuses.emplace_back(m.status);
  statuses.emplace_back("Saved 6 maps to output/");  // the night map was not made
  EXPECT_EQ(shell_.statuses, statuses);

  const std::filesystem::path prefix = folder / "output" / "Lave_[7]_8_Temperate_";
  auto load = [&](const std::string& name) { return platform::LoadPixmap(prefix.string() + name); };
  const platform::PixmapPtr height = load("Heightmap.png");
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(height->Width(), 8);
  EXPECT_EQ(height->Height(), 4);
  EXPECT_EQ(height->Format(), platform::kFormatRGB888);
  // Byte (x, y) = 1 + 7 (x + 8 y): (3, 2) holds 1 + 7 x 19 = 134.
  EXPECT_EQ(height->ReadPixel(3, 2), 0xFF868686u);
  EXPECT_NE(load("Noisemap.png"), nullptr);
  EXPECT_NE(load("Embossmap.png"), nullptr);
  EXPECT_NE(load("Climatemap.png"), nullptr);
  EXPECT_EQ(load("Mergemap.png")->ReadPixel(7, 3), 0xFF102030u);
  EXPECT_FALSE(std::filesystem::exists(prefix.string() + "Nightmap.png"));
  const platform::PixmapPtr ring = load("Ringmap.png");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(ring->ReadPixel(5, 0), 0x80FF0000u);
  std::filesystem::remove_all(folder);
}

}  // namespace
