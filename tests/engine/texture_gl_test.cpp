// Textures in a real OpenGL context: sizes, flags, frames, mipmaps, cube
// maps and copies from the back buffer, read back with glGetTexImage.

#include <gtest/gtest.h>

#include "engine/brush.h"
#include "engine/texture.h"
#include "engine_gl_support.h"

// Fixture for tests that need a live GL context from EngineGlTest; SetUp clears every texture
// filter so a loaded texture's flags are only the ones the test passes.
class TextureGlTest : public EngineGlTest {
 protected:
  void SetUp() override {
    EngineGlTest::SetUp();
    // When the base SetUp has skipped the test, there may be no usable context, so the filter list
    // is left alone.
    if (IsSkipped()) return;
    TTexture::ClearTextureFilters();  // flags exactly as given unless a test adds filters
  }
};

// 300 x 200 rounds up to 512 x 256, the next powers of two. Both the size the texture reports and
// the size of GL level 0 are checked, along with the name stored as a full path. Loading the same
// file twice adds two entries to the list rather than reusing the first.
TEST_F(TextureGlTest, ImagesAreResizedToPowersOfTwo) {
  SavePng(Solid(300, 200, 0xFF808080), "odd.png");
  TTexturePtr t = TTexture::LoadTexture("odd.png", 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TextureWidth(), 512);
  EXPECT_EQ(t->TextureHeight(), 256);
  int w = 0, h = 0;
  Read2D(t->gltex[0], 0, &w, &h);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(t->TextureName(), platform::CurrentDir() + "/odd.png");
  EXPECT_EQ(TTexture::texture_list.Count(), 1);
  // The same file again is a second texture.
  TTexturePtr again = TTexture::LoadTexture("odd.png", 1);
  EXPECT_NE(again, t);
  EXPECT_EQ(TTexture::texture_list.Count(), 2);
}

// With flag 8 every level halves each side but stops at 1: the height reaches 1 at level 6 while
// the width goes on to level 8. That gives nine levels, which CountMipmaps reports as the 8 below
// level 0.
TEST_F(TextureGlTest, MipmapChainHalvesDownToOnePixel) {
  SavePng(Solid(256, 64, 0xFF0AC81E), "strip.png");  // (10, 200, 30)
  TTexturePtr t = TTexture::LoadTexture("strip.png", 8);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CountMipmaps(), 8);
  const int sizes[9][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                           {8, 2},    {4, 1},    {2, 1},   {1, 1}};
  for (int level = 0; level <= 8; ++level) {
    int w = 0, h = 0;
    // The read-back is compared as red, green, blue, alpha from the top byte down, so the ARGB
    // value 0xFF0AC81E given to Solid reads as 0x0AC81EFF.
    const auto px = Read2D(t->gltex[0], level, &w, &h);
    EXPECT_EQ(w, sizes[level][0]) << level;
    EXPECT_EQ(h, sizes[level][1]) << level;
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(Texel(px, 0), 0x0AC81EFFu) << "a uniform image stays uniform at level " << level;
  }
  // Without flag 8 only level 0 exists.
  TTexturePtr plain = TTexture::LoadTexture("strip.png", 1);
  EXPECT_EQ(plain->CountMipmaps(), 0);
  // w starts at -1 so the check shows that Read2D wrote 0 for the missing level 1 and did not just
  // leave w unset.
  int w = -1;
  Read2D(plain->gltex[0], 1, &w);
  EXPECT_EQ(w, 0);
}

TEST_F(TextureGlTest, DefaultFilterAddsColourAndMipmapFlags) {
  // The default filter's 9 combines with the 2 passed to LoadTexture to give 11. That includes the
  // mipmap flag 8, so the 4 x 4 image gets two levels below level 0.
  TTexture::TextureFilter("", 9);  // what the graphics set-up installs
  SavePng(Solid(4, 4, 0xFFFFFFFF), "white.png");
  TTexturePtr t = TTexture::LoadTexture("white.png", 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags, 11);
  EXPECT_EQ(t->CountMipmaps(), 2);  // 4x4, 2x2, 1x1
}

TEST_F(TextureGlTest, AlphaFromGreyAndBlackMask) {
  // Pixels: black, (30, 60, 90), white, red.
  auto rgb = platform::Pixmap::Create(4, 1, platform::kFormatRGB888);
  const uint32_t colours[4] = {0xFF000000, 0xFF1E3C5A, 0xFFFFFFFF, 0xFFFF0000};
  for (int x = 0; x < 4; ++x) rgb->WritePixel(x, 0, colours[x]);
  SavePng(rgb, "rgb.png");
  auto rgba = platform::Pixmap::Create(4, 1, platform::kFormatRGBA8888);
  // The same colours with alpha 0x40 = 64, so the grey and mask cases can show whether an existing
  // alpha channel is kept.
  for (int x = 0; x < 4; ++x) rgba->WritePixel(x, 0, (colours[x] & 0xFFFFFF) | 0x40000000);
  SavePng(rgba, "rgba.png");
  struct Case {
    const char* file;
    int flags;
    uint8_t alpha[4];
  } cases[] = {
      {"rgb.png", 0, {255, 255, 255, 255}},
      {"rgb.png", 2, {0, 60, 255, 85}},    // (r + g + b) / 3, truncated
      {"rgb.png", 4, {0, 255, 255, 255}},  // black is cut out
      {"rgb.png", 6, {0, 255, 255, 255}},  // the mask replaces the grey alpha
      {"rgba.png", 2, {64, 64, 64, 64}},   // an own alpha channel is kept
      {"rgba.png", 4, {0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " flags " << c.flags);
    TTexturePtr t = TTexture::LoadTexture(c.file, c.flags);
    ASSERT_NE(t, nullptr);
    const auto px = Read2D(t->gltex[0], 0);
    ASSERT_EQ(px.size(), 16u);
    // px holds four bytes per pixel, so byte 4x+3 is the alpha of pixel x; for the grey case, (30
    // + 60 + 90) / 3 = 60 and red gives 765 / 3... rather 255 / 3 = 85.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[4 * x + 3], c.alpha[x]) << "pixel " << x;
    EXPECT_EQ(px[4 * 1 + 1], 60) << "colour kept";
  }
}

// Frames are 32 x 32 windows taken left to right and then row by row, so starting at frame 1 skips
// the red top-left window. The expected values are green, blue and white in read-back byte order.
TEST_F(TextureGlTest, AnimationFramesAreCutRowByRow) {
  // 64 x 64: top-left red, top-right green, bottom-left blue, bottom-right white.
  auto p = platform::Pixmap::Create(64, 64, platform::kFormatRGB888);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t c =
          y < 32 ? (x < 32 ? 0xFFFF0000 : 0xFF00FF00) : (x < 32 ? 0xFF0000FF : 0xFFFFFFFF);
      p->WritePixel(x, y, c);
    }
  }
  SavePng(p, "quad.png");
  // First frame 1, three frames: windows (32, 0), (0, 32), (32, 32).
  TTexturePtr t = TTexture::LoadAnimTexture("quad.png", 0, 32, 32, 1, 3);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->no_frames, 3);
  EXPECT_EQ(t->TextureWidth(), 32);
  const uint32_t expected[3] = {0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
  for (int f = 0; f < 3; ++f) {
    int w = 0;
    const auto px = Read2D(t->gltex[f], 0, &w);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(Texel(px, 0), expected[f]) << "frame " << f;
    // Both the first texel and the last one (index 1023) are checked, so each frame holds one
    // whole quadrant and no neighbouring colour.
    EXPECT_EQ(Texel(px, 32 * 32 - 1), expected[f]) << "frame " << f;
  }
  // Frame sizes that do not fit give whole-image frames instead of a crash.
  TTexturePtr odd = TTexture::LoadAnimTexture("quad.png", 0, 100, 0, 7, 2);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->TextureWidth(), 64);
}

// Two frames give two GL names, each 16 x 8 and filled with zeros. A frame count of 0 is accepted,
// and a zero width returns null and adds nothing to the list.
TEST_F(TextureGlTest, CreatedTexturesStartZeroAndMayHaveNoFrames) {
  TTexturePtr t = TTexture::CreateTexture(16, 8, 0, 2);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->gltex.size(), 2u);
  for (GLuint name : t->gltex) {
    int w = 0, h = 0;
    const auto px = Read2D(name, 0, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    for (uint8_t b : px) ASSERT_EQ(b, 0);
  }
  TTexturePtr empty = TTexture::CreateTexture(16, 16, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->no_frames, 0);
  TBrush brush;
  // Asking for frame 3 of a texture with no frames leaves the brush on frame 0.
  brush.BrushTexture(empty, 3, 0);
  EXPECT_EQ(brush.tex_frame, 0);
  EXPECT_EQ(TTexture::CreateTexture(0, 16, 0, 1), nullptr);
  // Only t and empty are listed; the failed zero-width call added no entry.
  EXPECT_EQ(TTexture::texture_list.Count(), 2);
}

// Six 8 x 8 squares, each a different red, side by side in a 48 x 8 strip. Flag 128 turns the
// strip into one cube map frame whose side is 8, the height of the strip; each face is told apart
// by its red byte, px[0].
TEST_F(TextureGlTest, CubeMapFacesComeFromTheStrip) {
  // Strip positions 0..5 go to -X, +Z, +X, -Z, +Y, -Y.
  const uint32_t colours[6] = {0xFF100000, 0xFF200000, 0xFF300000,
                               0xFF400000, 0xFF500000, 0xFF600000};
  auto strip = platform::Pixmap::Create(48, 8, platform::kFormatRGB888);
  for (int i = 0; i < 6; ++i) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) strip->WritePixel(8 * i + x, y, colours[i]);
    }
  }
  SavePng(strip, "cube.png");
  TTexturePtr t = TTexture::LoadTexture("cube.png", 128);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->no_frames, 1);
  EXPECT_EQ(t->TextureWidth(), 8);
  const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
  for (int i = 0; i < 6; ++i) {
    const auto px = ReadTexture(GL_TEXTURE_CUBE_MAP, t->gltex[0], faces[i], 0);
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[0], (colours[i] >> 16) & 0xFF) << "strip position " << i;
  }
  // The same strip with the same flags is found in the list.
  EXPECT_EQ(TTexture::LoadCubeMapTexture("cube.png", 128), t);
  EXPECT_EQ(TTexture::texture_list.Count(), 1);
}

TEST_F(TextureGlTest, BackBufferCopiesIntoFramesAndCubeFaces) {
  // The scissor test is turned off so glClear paints the whole back buffer green before the
  // copies.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  TTexturePtr t = TTexture::CreateTexture(16, 16, 0, 1);
  t->BackBufferToTex(0, 0);
  auto px = Read2D(t->gltex[0], 0);
  // The mask drops the alpha byte, so only red 0, green 255 and blue 0 are required of the copy.
  EXPECT_EQ(Texel(px, 0) & 0xFFFFFF00u, 0x00FF0000u);
  t->BackBufferToTex(0, 5);  // no such frame: nothing happens

  TTexturePtr cube = TTexture::CreateCubeMapTexture(16, 16, 128);
  cube->SetCubeFace(4);  // the copy's face 4 is -Y
  cube->BackBufferToTex(0, 0);
  px = ReadTexture(GL_TEXTURE_CUBE_MAP, cube->gltex[0], GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0);
  // Only the face chosen with SetCubeFace receives the green copy; +Y stays 0.
  EXPECT_EQ(px[1], 255);
  px = ReadTexture(GL_TEXTURE_CUBE_MAP, cube->gltex[0], GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0);
  EXPECT_EQ(px[1], 0);
  cube->SetCubeFace(9);
  cube->BackBufferToTex(0, 0);
  // An out-of-range face number must not leave a GL error behind after the copy.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// FreeTexture deletes the GL name (glIsTexture turns false), empties the texture list and makes
// GLName(0) return 0, while the TTexturePtr the test holds stays valid.
TEST_F(TextureGlTest, FreeTextureDeletesItsNames) {
  SavePng(Solid(8, 8, 0xFF112233), "free.png");
  TTexturePtr t = TTexture::LoadTexture("free.png", 0);
  ASSERT_NE(t, nullptr);
  const GLuint name = t->gltex[0];
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  t->FreeTexture();
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
  EXPECT_TRUE(TTexture::texture_list.IsEmpty());
  EXPECT_EQ(t->GLName(0), 0u);
}
