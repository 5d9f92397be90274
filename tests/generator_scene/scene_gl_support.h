#pragma once
// A hidden window with the engine set up on it and the generator's data
// (config/, maps/, textures/ of the build's bin folder) as the current
// directory, for the planet scene tests: an empty engine per test, the
// random generator at its start, the noise tables made, and frame
// read-back as a pixmap.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/commands.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/light.h"
#include "generator/engine_planet_scene.h"
#include "generator/noise.h"
#include "generator/option_switches.h"
#include "generator/planet.h"
#include "gl_required.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/random.h"
#include "platform/test_context.h"

// Frees every entity and forgets every texture and filter.
inline void ResetEngine() {
  std::vector<TEntityPtr> all;
  for (const TEntityPtr& e : TEntity::entity_list) all.push_back(e);
  for (const TEntityPtr& e : all) e->FreeEntity();
  TTexture::texture_list.Clear();
  TTexture::filter_list.Clear();
  TLight::light_counter = 0;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Sum() const { return r + g + b; }
};

class SceneGlTest : public ::testing::Test {
 protected:
  int width_ = 256, height_ = 150;

  void SetUp() override {
    std::string why;
    context_ = platform::MakeHiddenContext(width_, height_, &why);
    if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why;
    InitEngine();
    ResetEngine();
    TGlobal::width = width_;
    TGlobal::height = height_;
    ASSERT_EQ(TGlobal::GraphicsInit(), 0) << TGlobal::last_error;
    TGlobal::aa_enabled = 0;
    // As the viewer: no name filters, every switch off.
    ClearTextureFilters();
    CreateOptionFlags();
    platform::SetRndState(platform::kRndInitialState);
    InitNoise(0.7f);
    old_dir_ = platform::CurrentDir();
    ASSERT_TRUE(platform::ChangeDir(ORBISCAPE_BIN_DIR));
  }

  void TearDown() override {
    if (!context_) return;
    platform::SetDebugLogSink(nullptr);
    platform::SetDebugLogEnabled(false);
    platform::ChangeDir(old_dir_);
    ResetEngine();
    context_.reset();
  }

  // The planet the programs start with: seed 7, level 1024, "Temperate"
  // unless another preset or level is named.
  std::shared_ptr<TPlanet> StartPlanet(const std::string& preset = "Temperate", int32_t lod = 1024) {
    auto planet = std::make_shared<TPlanet>();
    planet->Scene = std::make_shared<EnginePlanetScene>();
    planet->Seed = 7;
    planet->LOD = lod;
    planet->Generate();
    planet->LoadPreset(preset, 1);
    return planet;
  }

  // The programs' view: a camera at (-2, -1, -1.5) from the planet looking
  // at it, and the sun, a directional light from -z.
  void ViewOf(TMesh* planet) {
    camera_ = CreateCamera(nullptr);
    CameraRange(camera_, 0.01f, 1000.0f);
    PositionEntity(camera_, -2.0f, -1.0f, -1.5f, 0);
    PointEntity(camera_, planet, 0.0f);
    light_ = CreateLight(1, nullptr);
    PositionEntity(light_, 0.0f, 0.0f, -50.0f, 0);
    LightColor(light_, 255.0f, 255.0f, 255.0f);
    AmbientLight(2.0f, 4.0f, 8.0f);
  }

  // Renders the world and returns the frame, top row first, as RGB.
  platform::PixmapPtr Render() {
    RenderWorld();
    return Frame();
  }

  // The frame as it stands, top row first, as RGB.
  platform::PixmapPtr Frame() {
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto frame = platform::Pixmap::Create(width_, height_, platform::kFormatRGB888);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* src = &px[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
      uint8_t* dst = frame->Row(y);
      for (int x = 0; x < width_; ++x) {
        for (int c = 0; c < 3; ++c) dst[3 * x + c] = src[4 * x + c];
      }
    }
    return frame;
  }

  static Rgb At(const platform::Pixmap& frame, int x, int y) {
    const uint32_t argb = frame.ReadPixel(x, y);
    return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255)};
  }

  // Mean brightness (r + g + b) of the 5 x 5 block around (x, y).
  static double MeanAround(const platform::Pixmap& frame, int x, int y) {
    double sum = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) sum += At(frame, x + dx, y + dy).Sum();
    }
    return sum / 25.0;
  }

  // Where a world point shows in the last frame, in pixels from the top-left.
  void Project(float x, float y, float z, int& px, int& py) {
    CameraProject(camera_, x, y, z);
    px = static_cast<int>(ProjectedX());
    py = static_cast<int>(ProjectedY());
  }

  static int CountDifferent(const platform::Pixmap& a, const platform::Pixmap& b, int threshold = 12) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        const Rgb p = At(a, x, y), q = At(b, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > threshold) ++n;
      }
    }
    return n;
  }

  std::shared_ptr<platform::GraphicsWindow> context_;
  std::string old_dir_;
  TCameraPtr camera_;
  TLightPtr light_;
};

#include "generator/mesh_builders.h"
#include "generator/space_background.h"

// What the viewer does every frame besides the camera: the glow billboard
// fitted to the outline and facing the camera, the rings by RingStatus.
inline void FollowCamera(TPlanet& planet, TCamera* camera) {
  ScaleToSilhouette(planet.PlanetGlow2.get(), camera, planet.Planet.get(), 1.04f);
  PointEntity(planet.PlanetGlow2, camera, 0.0f);
  SetOption(5, planet.RingStatus & 255);
  planet.FastUpdate();
}

// The programs' space background around the camera.
inline TPivotPtr SpaceAround(TCamera* camera) {
  LoadSkyTextures();
  TPivotPtr pivot = CreateSpaceBackground(500, 0.2f, 10.0f, 40.0f, 500.0f, TBandColor{0, 0, 0, 0.0f},
                                          TBandColor{255, 192, 128, 0.5f}, TBandColor{0, 0, 0, 0.0f});
  PositionEntity(pivot, EntityX(camera, 1), EntityY(camera, 1), EntityZ(camera, 1), 1);
  return pivot;
}
