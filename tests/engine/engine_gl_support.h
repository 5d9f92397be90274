#pragma once
// A hidden OpenGL context with the engine set up on it, and read-back
// helpers for the GL tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gl.h"
#include "engine/global.h"
#include "engine_test_support.h"
#include "gl_required.h"
#include "platform/files.h"
#include "platform/graphics_window.h"
#include "platform/pixmap.h"
#include "platform/test_context.h"

class EngineGlTest : public EngineTest {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    EngineTest::SetUp();
    std::string why;
    context_ = platform::MakeHiddenContext(kSize, kSize, &why);
    if (!context_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context can be made here: " << why;
    InitEngine();
    TGlobal::width = kSize;
    TGlobal::height = kSize;
    ASSERT_EQ(TGlobal::GraphicsInit(), 0) << TGlobal::last_error;
    old_dir_ = platform::CurrentDir();
    dir_ = std::filesystem::path(ORBISCAPE_TEST_OUT_DIR) / "engine_gl";
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(platform::ChangeDir(dir_.string()));
  }

  void TearDown() override {
    if (context_) {
      platform::ChangeDir(old_dir_);
      EngineTest::TearDown();  // before the context goes
      context_.reset();
    }
  }

  // Saves an RGB or RGBA pixmap as a PNG in the test folder.
  static void SavePng(const platform::PixmapPtr& p, const std::string& name) {
    ASSERT_TRUE(platform::SavePixmapPNG(*p, name, 1)) << name;
  }

  // A pixmap of one colour (ARGB) in the given format.
  static platform::PixmapPtr Solid(int w, int h, uint32_t argb,
                                   int format = platform::kFormatRGB888) {
    auto p = platform::Pixmap::Create(w, h, format);
    p->ClearPixels(argb);
    return p;
  }

  // Level `level` of a texture bound to `target` (a 2D texture or a cube
  // face), as RGBA bytes.
  static std::vector<uint8_t> ReadTexture(GLenum bind_target, GLuint name, GLenum image_target,
                                          int level, int* width = nullptr, int* height = nullptr) {
    glBindTexture(bind_target, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(image_target, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(image_target, level, GL_TEXTURE_HEIGHT, &h);
    if (width) *width = w;
    if (height) *height = h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (w > 0 && h > 0)
      glGetTexImage(image_target, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static std::vector<uint8_t> Read2D(GLuint name, int level, int* width = nullptr,
                                     int* height = nullptr) {
    return ReadTexture(GL_TEXTURE_2D, name, GL_TEXTURE_2D, level, width, height);
  }

  // RGBA of texel i as one value 0xRRGGBBAA, for readable comparisons.
  static uint32_t Texel(const std::vector<uint8_t>& px, size_t i) {
    return (uint32_t{px[4 * i]} << 24) | (uint32_t{px[4 * i + 1]} << 16) |
           (uint32_t{px[4 * i + 2]} << 8) | px[4 * i + 3];
  }

  std::shared_ptr<platform::GraphicsWindow> context_;
  std::string old_dir_;
  std::filesystem::path dir_;
};
