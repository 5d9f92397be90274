#pragma once
// A small hidden window with the engine in its 3D state, for render tests:
// full-bright quads, frame read-back, pixel checks, and the frame of a
// failing test saved to test-output/render_gl/ as <suite>.<test>.png.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/gl.h"
#include "engine/global.h"
#include "engine/light.h"
#include "engine/mesh.h"
#include "engine_test_support.h"
#include "gl_required.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/test_context.h"

struct Rgb {
  int r, g, b;
};

class RenderGlTest : public EngineTest {
 protected:
  int width_ = 64, height_ = 64;
  int flags_ = platform::kGraphicsDefaultFlags;

  void SetUp() override {
    EngineTest::SetUp();
    std::string why;
    context_ = platform::MakeHiddenContext(width_, height_, &why, flags_);
    if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why;
    InitEngine();
    TGlobal::width = width_;
    TGlobal::height = height_;
    ASSERT_EQ(TGlobal::GraphicsInit(), 0) << TGlobal::last_error;
    TGlobal::aa_enabled = 0;
    TGlobal::aa_pass = 0;
    TGlobal::ambient_r = TGlobal::ambient_g = TGlobal::ambient_b = 0.5f;
    TLight::light_counter = 0;
    old_dir_ = platform::CurrentDir();
    dir_ = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "render_gl";
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(platform::ChangeDir(dir_.string()));
  }

  void TearDown() override {
    if (!context_) return;
    if (HasFailure()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      SaveFrame(std::string(info->test_suite_name()) + "." + info->name() + ".png");
    }
    platform::ChangeDir(old_dir_);
    EngineTest::TearDown();  // lights give up their GL lights first
    context_.reset();
  }

  // The back buffer as RGBA rows from the bottom (GL's order).
  std::vector<uint8_t> ReadFrame() const {
    std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }

  // The pixel at (x, y) counted from the top-left, as the engine's 2D
  // coordinates and CameraViewport count.
  Rgb Pixel(int x, int y) const {
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  void ExpectPixel(int x, int y, Rgb want, int tolerance = 1, const std::string& what = "") {
    const Rgb got = Pixel(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << what << " pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
        << got.b << "), want (" << want.r << ", " << want.g << ", " << want.b << ") +-"
        << tolerance;
  }

  void SaveFrame(const std::string& name) const {
    const std::vector<uint8_t> px = ReadFrame();
    auto p = platform::Pixmap::Create(width_, height_, platform::kFormatRGB888);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* src = &px[static_cast<size_t>(height_ - 1 - y) * width_ * 4];
      uint8_t* dst = p->Row(y);
      for (int x = 0; x < width_; ++x) {
        dst[3 * x] = src[4 * x];
        dst[3 * x + 1] = src[4 * x + 1];
        dst[3 * x + 2] = src[4 * x + 2];
      }
    }
    platform::SavePixmapPNG(*p, (dir_ / name).string(), 1);
  }

  // A full-bright quad facing a camera that looks along +z, from (x0, y0)
  // to (x1, y1), placed at depth z (the entity's position), in colour
  // (r, g, b) on a 0..255 scale.
  static TMeshPtr Quad(float x0, float y0, float x1, float y1, float z, float r, float g,
                       float b, TEntity* parent = nullptr) {
    TMeshPtr m = TMesh::CreateMesh(parent);
    TSurfacePtr s = m->CreateSurface(nullptr);
    s->AddVertex(x0, y0, 0, 0, 1);
    s->AddVertex(x0, y1, 0, 0, 0);
    s->AddVertex(x1, y1, 0, 1, 0);
    s->AddVertex(x1, y0, 0, 1, 1);
    m->PositionEntity(0, 0, z, 0);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    m->EntityColor(r, g, b);
    m->EntityFX(1);
    return m;
  }

  // A solid-colour texture (ARGB) loaded from a PNG written for the test.
  static TTexturePtr SolidTexture(const std::string& name, uint32_t argb, int flags) {
    auto p = platform::Pixmap::Create(4, 4, platform::kFormatRGB888);
    p->ClearPixels(argb);
    EXPECT_TRUE(platform::SavePixmapPNG(*p, name, 1));
    return TTexture::LoadTexture(name, flags);
  }

  std::shared_ptr<platform::GraphicsWindow> context_;
  std::string old_dir_;
  std::filesystem::path dir_;
};

#define EXPECT_NO_GL_ERROR() EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
