#include "gl_required.h"
#include "platform/draw2d.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_reader.h"
#include "platform/font_8x16.h"
#include "platform/pixmap.h"
#include "platform/test_context.h"

namespace {

using namespace platform;

class Draw2DTest : public ::testing::Test {
 protected:
  // Whether there is a context at all, before a case draws: a skip inside
  // Open() would not stop the case.
  void SetUp() override {
    std::string why;
    if (!MakeHiddenContext(8, 8, &why)) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context available: " << why;
  }
  void Open(int width, int height) {
    std::string why;
    window_ = MakeHiddenContext(width, height, &why);
    if (!window_) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context available: " << why;
    w_ = width;
    h_ = height;
  }
  Frame Read() const { return Frame::Read(w_, h_); }

  // Every pixel of the frame: inside the glyph's cell at (cx, cy) exactly the
  // glyph's lit pixels are `ink`; everywhere else `paper`.
  void ExpectGlyphAt(const Frame& f, int code, int cx, int cy, uint32_t ink, uint32_t paper) {
    const uint8_t* glyph = FontGlyph(code);
    ASSERT_NE(glyph, nullptr);
    int lit = 0, wrong = 0;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        int gx = x - cx, gy = y - cy;
        bool in_cell = gx >= 0 && gx < 8 && gy >= 0 && gy < 16;
        bool on = in_cell && ((glyph[gy] >> (7 - gx)) & 1);
        uint32_t want = on ? ink : paper;
        if (f.Rgb(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << f.Rgb(x, y)
                        << ", expected " << want;
        }
        lit += f.Rgb(x, y) == ink;
      }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(wrong, 0);
    if (wrong > 0 || lit == 0) SaveForInspection(f);
  }

  // Writes the frame beside the test output so a failure can be looked at.
  static void SaveForInspection(const Frame& f) {
    PixmapPtr p = Pixmap::Create(f.width, f.height, kFormatRGBA8888);
    if (!p) return;
    for (int y = 0; y < f.height; ++y) {
      std::copy_n(f.rgba.begin() + static_cast<size_t>(y) * f.width * 4, f.width * 4, p->Row(y));
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    for (char& c : file) {
      if (c == '/') c = '_';
    }
    const std::string name = std::string(ORBISCAPE_TEST_OUT_DIR) + "/" + file;
    if (SavePixmapPNG(*p, name)) ADD_FAILURE() << "actual frame written to " << name;
  }

  void ExpectNoGlError() { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  std::shared_ptr<GraphicsWindow> window_;
  int w_ = 0, h_ = 0;
};

TEST_F(Draw2DTest, TextLightsExactlyTheGlyphInsideItsCell) {
  Open(32, 32);
  DrawText("A", 8, 4);
  ExpectGlyphAt(Read(), 'A', 8, 4, 0xFFFFFF, 0x000000);
  ExpectNoGlError();
}

TEST_F(Draw2DTest, TextCellsAdvanceEightPixelsAndSkipUnknownCodes) {
  Open(40, 20);
  SetColor(255, 255, 0);
  DrawText("\x80g", 0, 2);  // code 128 leaves an empty cell: 'g' in cell 1
  ExpectGlyphAt(Read(), 'g', 8, 2, 0xFFFF00, 0x000000);
  EXPECT_EQ(TextWidth("\x80g"), 16);
  EXPECT_EQ(TextHeight("x"), 16);
}

TEST_F(Draw2DTest, TextStartingOffTheFrameShowsItsVisiblePart) {
  Open(24, 24);
  DrawText("AB", -8, -16 + 16);  // 'A' left of the frame, 'B' in cell 0
  ExpectGlyphAt(Read(), 'B', 0, 0, 0xFFFFFF, 0x000000);
}

TEST_F(Draw2DTest, TextLandsInTheCurrentViewport) {
  Open(64, 48);
  // Viewport 32 x 24 at GL (16, 8): its top-left is window pixel
  // (16, 48 - 8 - 24) = (16, 16).
  glViewport(16, 8, 32, 24);
  DrawText("x", 2, 3);
  glViewport(0, 0, 64, 48);
  ExpectGlyphAt(Read(), 'x', 18, 19, 0xFFFFFF, 0x000000);
}

// What a 3D pass may leave behind, all of it hostile to 2D drawing.
void LeaveMessy3DState(GLuint texture, GLuint buffer) {
  glEnable(GL_LIGHTING);  // no light on: lit text would be black
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_EXP);
  glFogf(GL_FOG_DENSITY, 1000.0f);
  const float red[4] = {1, 0, 0, 1};
  glFogfv(GL_FOG_COLOR, red);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);  // multiply: white over black stays black
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_NEVER, 0.0f);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);  // a black texture
    glEnable(GL_TEXTURE_2D);
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);  // would feed glBitmap garbage
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 77);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 3);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 100);
  glMatrixMode(GL_TEXTURE);
  glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(Draw2DTest, TextAndRectsComeOutRightAfterMessy3DStateWhichStaysIntact) {
  Open(32, 32);
  GLuint texture = 0, buffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t black[4 * 4 * 4] = {};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  std::vector<uint8_t> garbage(4096, 0xFF);
  glBufferData(GL_ARRAY_BUFFER, garbage.size(), garbage.data(), GL_STATIC_DRAW);

  // The engine keeps one saved 2D state on the stacks while it is in 3D.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  for (GLenum m : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
    glMatrixMode(m);
    glPushMatrix();
  }
  LeaveMessy3DState(texture, buffer);
  ExpectNoGlError();
  GLint depths_before[4];
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depths_before[0]);
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depths_before[1]);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depths_before[2]);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depths_before[3]);
  float projection_before[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection_before);

  DrawText("A", 8, 4);
  SetColor(0, 0, 200);
  DrawRect(20, 24, 4, 4);
  ExpectNoGlError();

  // The caller's state is as it left it.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));  // unit 1 is the active one
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  GLint value = 0;
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_DST_COLOR);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE1);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(buffer));
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
  EXPECT_EQ(value, static_cast<GLint>(buffer));
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 8);
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_TEXTURE);
  GLint polygon[2];
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  EXPECT_EQ(polygon[0], GL_LINE);
  float projection_after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection_after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(projection_after[i], projection_before[i]);
  GLint depths_after[4];
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depths_after[0]);
  glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depths_after[1]);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depths_after[2]);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depths_after[3]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(depths_after[i], depths_before[i]);

  // Back to the saved state, as BeginQuell2D does, then look.
  glPopClientAttrib();
  glPopAttrib();
  for (GLenum m : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE}) {
    glMatrixMode(m);
    glPopMatrix();
  }
  ExpectNoGlError();
  Frame f = Read();
  // Rectangle: pixels 20..23 x 24..27 exactly blue 200.
  EXPECT_EQ(f.Rgb(20, 24), 0x0000C8u);
  EXPECT_EQ(f.Rgb(23, 27), 0x0000C8u);
  EXPECT_EQ(f.Rgb(19, 24), 0u);
  EXPECT_EQ(f.Rgb(24, 27), 0u);
  // The glyph, with the rectangle masked out of the comparison.
  for (int y = 24; y < 28; ++y) {
    for (int x = 20; x < 24; ++x) {
      uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
      p[0] = p[1] = p[2] = 0;
    }
  }
  ExpectGlyphAt(f, 'A', 8, 4, 0xFFFFFF, 0x000000);
  glDeleteBuffers(1, &buffer);
  glDeleteTextures(1, &texture);
}

TEST_F(Draw2DTest, FullAttributeStackDrawsNothingAndBreaksNothing) {
  Open(16, 16);
  GLint most = 0;
  glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &most);
  for (int i = 0; i < most; ++i) glPushAttrib(GL_ALL_ATTRIB_BITS);
  ExpectNoGlError();
  DrawText("A", 0, 0);
  DrawRect(0, 0, 16, 16);
  ExpectNoGlError();
  GLint depth = 0;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, most);
  for (int i = 0; i < most; ++i) glPopAttrib();
  Frame f = Read();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(f.Rgb(x, y), 0u);
}

TEST_F(Draw2DTest, RectColourAndEdgesAreExact) {
  Open(40, 30);
  SetClsColor(12, 34, 56);
  glEnable(GL_SCISSOR_TEST);  // Cls clears the whole frame regardless
  glScissor(0, 0, 2, 2);
  Cls();
  glDisable(GL_SCISSOR_TEST);
  SetColor(10, 200, 30);
  DrawRect(5, 6, 20, 10);  // covers x 5..24, y 6..15
  ExpectNoGlError();
  Frame f = Read();
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
      ASSERT_EQ(f.Rgb(x, y), inside ? 0x0AC81Eu : 0x0C2238u) << x << ", " << y;
    }
  }
}

TEST_F(Draw2DTest, VirtualResolutionScalesRectangles) {
  Open(64, 48);
  SetVirtualResolution(32, 24);  // two pixels per unit each way
  EXPECT_EQ(VirtualWidth(), 32);
  DrawRect(1, 1, 2, 2);          // pixels 2..5 x 2..5
  DrawText("i", 8, 4);           // cell at pixel (16, 8), glyph unscaled
  Frame f = Read();
  EXPECT_EQ(f.Rgb(2, 2), 0xFFFFFFu);
  EXPECT_EQ(f.Rgb(5, 5), 0xFFFFFFu);
  EXPECT_EQ(f.Rgb(1, 2), 0u);
  EXPECT_EQ(f.Rgb(6, 5), 0u);
  EXPECT_EQ(f.Rgb(5, 6), 0u);
  // 'i' has its dot in row 4, column 3: pixel (19, 12).
  EXPECT_EQ(f.Rgb(19, 12), 0xFFFFFFu);
  SetVirtualResolution(0, 0);
  EXPECT_EQ(VirtualWidth(), 0);
}

TEST_F(Draw2DTest, AlphaBlendMixesAndSolidReplaces) {
  Open(16, 16);
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  SetBlend(Blend2D::kAlpha);
  DrawRect(0, 0, 8, 16);
  SetBlend(Blend2D::kSolid);
  DrawRect(8, 0, 8, 16);
  Frame f = Read();
  // Alpha 0.5 -> byte 128; white * 128/255 + black * 127/255 = 128 per
  // channel (a driver may round one step either way).
  int mixed = f.Rgb(4, 8) >> 16;
  EXPECT_NEAR(mixed, 128, 1);
  EXPECT_EQ(f.Rgb(12, 8), 0xFFFFFFu);  // solid ignores alpha
}

// A pattern in which every pixel differs from its neighbours.
PixmapPtr Pattern(int width, int height, int format) {
  PixmapPtr p = Pixmap::Create(width, height, format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t r = (x * 7 + y) & 255, g = (y * 5 + x * 3) & 255, b = (x ^ y) & 255;
      p->WritePixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
  }
  return p;
}

TEST_F(Draw2DTest, PixmapRoundTripAtFullSize) {
  Open(1024, 512);
  PixmapPtr source = Pattern(1024, 512, kFormatRGBA8888);
  DrawPixmap(*source, 0, 0);
  PixmapPtr back = GrabPixmap(0, 0, 1024, 512);
  ExpectNoGlError();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Format(), kFormatRGBA8888);
  ASSERT_EQ(back->Width(), 1024);
  ASSERT_EQ(back->Height(), 512);
  int differing = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 1024; ++x) differing += back->ReadPixel(x, y) != source->ReadPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // GrabPixmap agrees with a plain read of the frame, top row first.
  Frame f = Read();
  EXPECT_EQ(f.Rgb(1023, 0), back->ReadPixel(1023, 0) & 0xFFFFFFu);
  EXPECT_EQ(f.Rgb(0, 511), back->ReadPixel(0, 511) & 0xFFFFFFu);
}

struct FormatCase {
  const char* name;
  int format;
};

class Draw2DFormats : public Draw2DTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Draw2DFormats, PixmapShowsAsItsPixelsRead) {
  Open(48, 40);
  // An odd width makes 3-byte rows padded; the window onto a wider pixmap
  // makes the pitch differ from the width.
  PixmapPtr whole = Pattern(37, 30, GetParam().format);
  PixmapPtr view = whole->Window(2, 3, 21, 17);
  ASSERT_NE(view, nullptr);
  for (const PixmapPtr& p : {whole, view}) {
    Cls();
    DrawPixmap(*p, 5, 4);
    ExpectNoGlError();
    Frame f = Read();
    int differing = 0;
    for (int y = 0; y < p->Height(); ++y) {
      for (int x = 0; x < p->Width(); ++x) {
        differing += f.Rgb(x + 5, y + 4) != (p->ReadPixel(x, y) & 0xFFFFFFu);
      }
    }
    EXPECT_EQ(differing, 0) << GetParam().name << " " << p->Width() << " x " << p->Height();
    EXPECT_EQ(f.Rgb(4, 4), 0u);                  // left of the pixmap
    EXPECT_EQ(f.Rgb(5, 4 + p->Height()), 0u);    // below it
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Draw2DFormats,
                         ::testing::Values(FormatCase{"RGBA", kFormatRGBA8888},
                                           FormatCase{"BGRA", kFormatBGRA8888},
                                           FormatCase{"RGB", kFormatRGB888},
                                           FormatCase{"BGR", kFormatBGR888},
                                           FormatCase{"grey", kFormatI8},
                                           FormatCase{"alpha", kFormatA8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Draw2DTest, GrabClipsToTheViewportAndKeepsTopRowFirst) {
  Open(20, 20);
  SetColor(255, 0, 0);
  DrawRect(0, 0, 1, 1);  // top-left pixel red
  SetColor(0, 255, 0);
  DrawRect(19, 19, 1, 1);  // bottom-right pixel green
  PixmapPtr corner = GrabPixmap(-2, -2, 4, 4);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->ReadPixel(0, 0), 0u);            // outside: zero, alpha too
  EXPECT_EQ(corner->ReadPixel(1, 3), 0u);
  EXPECT_EQ(corner->ReadPixel(2, 2), 0xFFFF0000u);   // the red pixel
  EXPECT_EQ(corner->ReadPixel(3, 3), 0xFF000000u);   // black frame, opaque
  PixmapPtr other = GrabPixmap(18, 18, 4, 4);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->ReadPixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(other->ReadPixel(2, 2), 0u);
  EXPECT_EQ(GrabPixmap(0, 0, 0, 5), nullptr);
  EXPECT_EQ(GrabPixmap(0, 0, 5, -1), nullptr);
  ExpectNoGlError();
}

TEST_F(Draw2DTest, Setup2DLeavesAPlainPixelState) {
  Open(30, 20);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glViewport(3, 3, 5, 5);
  ASSERT_TRUE(Setup2D(30, 20));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 30);
  EXPECT_EQ(vp[3], 20);
  // Pixel coordinates with the origin top-left: a raw GL rectangle from
  // (0, 0) to (3, 2) covers the top-left 3 x 2 pixels.
  glColor3ub(255, 255, 255);
  glRectf(0, 0, 3, 2);
  Frame f = Read();
  EXPECT_EQ(f.Rgb(2, 1), 0xFFFFFFu);
  EXPECT_EQ(f.Rgb(3, 1), 0u);
  EXPECT_EQ(f.Rgb(2, 2), 0u);
  EXPECT_FALSE(Setup2D(0, 20));
  ExpectNoGlError();
}

}  // namespace
