// Text over a rendered frame, the switch between the saved 2D state and the
// 3D state, the capability report of a real driver and the debug pages'
// markers, on a hidden context.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/debug_pages.h"
#include "engine/hardware_info.h"
#include "render_gl_support.h"

namespace {

using OverlayGlTest = RenderGlTest;

// A rectangle of the window in top-left pixel coordinates: [x0, x1) x [y0, y1).
struct Box {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

GLint Get(GLenum what) {
  GLint v = -1;
  glGetIntegerv(what, &v);
  return v;
}

}  // namespace

class TextGlTest : public OverlayGlTest {
 protected:
  // Pixels (top-left coordinates) that differ between two frames.
  std::vector<std::pair<int, int>> Changed(const std::vector<uint8_t>& before,
                                           const std::vector<uint8_t>& after) const {
    std::vector<std::pair<int, int>> out;
    for (int gy = 0; gy < height_; ++gy) {
      for (int x = 0; x < width_; ++x) {
        const size_t i = (static_cast<size_t>(gy) * width_ + x) * 4;
        if (before[i] != after[i] || before[i + 1] != after[i + 1] ||
            before[i + 2] != after[i + 2]) {
          out.emplace_back(x, height_ - 1 - gy);
        }
      }
    }
    return out;
  }
  static int CountIn(const std::vector<std::pair<int, int>>& pixels, const Box& b) {
    int n = 0;
    for (const auto& [x, y] : pixels) n += b.Contains(x, y) ? 1 : 0;
    return n;
  }
};

// The frame: a blue clear under a grey quad blended by multiplication
// (blue x grey = dark blue), drawn last, so the blend function left behind
// is the multiply one. White text drawn with that function would vanish
// into the blue.
TEST_F(TextGlTest, TextShowsWhiteInsideItsCellsAfterAMultiplyBlendedMesh) {
  const TCameraPtr camera = CreateCamera(nullptr);
  CameraClsColor(camera, 0, 0, 255);
  const TMeshPtr quad = Quad(-4, -4, 4, 4, 2, 128, 128, 128);
  EntityBlend(quad, 2);
  RenderWorld();
  ExpectPixel(40, 40, {0, 0, 128}, 1, "multiplied quad");
  // What a multiply-blended mesh may leave, and a texture bound on unit 0.
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glEnable(GL_TEXTURE_2D);
  const std::vector<uint8_t> before = ReadFrame();

  EXPECT_EQ(Text(8, 16, "HI"), 0);
  const std::vector<uint8_t> after = ReadFrame();
  const auto changed = Changed(before, after);
  const Box h{8, 16, 16, 32}, i{16, 16, 24, 32};
  EXPECT_GT(CountIn(changed, h), 10);
  EXPECT_GT(CountIn(changed, i), 6);
  EXPECT_EQ(CountIn(changed, h) + CountIn(changed, i), static_cast<int>(changed.size()))
      << "pixels outside the two 8 x 16 cells changed";
  for (const auto& [x, y] : changed) {
    const Rgb p = Pixel(x, y);
    ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255)
        << "text pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", " << p.b << ")";
  }
  // Afterwards: blending and 2D texturing off, lighting on.
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
  EXPECT_NO_GL_ERROR();
}

// Text is placed in the viewport of the last camera drawn; a code above 127
// leaves its 8-pixel cell empty.
TEST_F(TextGlTest, TextLandsInTheLastCamerasViewportAndSkipsUnknownCodes) {
  const TCameraPtr camera = CreateCamera(nullptr);
  CameraClsColor(camera, 255, 0, 0);
  CameraViewport(camera, 16, 8, 40, 40);
  RenderWorld();
  const std::vector<uint8_t> before = ReadFrame();
  Text(0, 0, std::string("A") + char(200) + "B");
  const auto changed = Changed(before, ReadFrame());
  // Cells from the viewport's top-left (16, 8): x 16..23, 24..31, 32..39.
  EXPECT_GT(CountIn(changed, {16, 8, 24, 24}), 6);
  EXPECT_EQ(CountIn(changed, {24, 8, 32, 24}), 0);
  EXPECT_GT(CountIn(changed, {32, 8, 40, 24}), 6);
  EXPECT_EQ(CountIn(changed, {16, 8, 40, 24}), static_cast<int>(changed.size()));
  EXPECT_NO_GL_ERROR();
}

TEST_F(OverlayGlTest, QuellSwitchesBetweenTheSaved2DStateAndThe3DState) {
  const GLenum last_stack = TGlobal::color_matrix_stack ? GL_COLOR : GL_TEXTURE;
  struct Depths {
    GLint attrib, client, modelview, projection, texture;
  };
  auto depths = [] {
    return Depths{Get(GL_ATTRIB_STACK_DEPTH), Get(GL_CLIENT_ATTRIB_STACK_DEPTH),
                  Get(GL_MODELVIEW_STACK_DEPTH), Get(GL_PROJECTION_STACK_DEPTH),
                  Get(GL_TEXTURE_STACK_DEPTH)};
  };
  auto expect_depths = [&](const Depths& want, const char* when) {
    const Depths d = depths();
    EXPECT_EQ(d.attrib, want.attrib) << when;
    EXPECT_EQ(d.client, want.client) << when;
    EXPECT_EQ(d.modelview, want.modelview) << when;
    EXPECT_EQ(d.projection, want.projection) << when;
    EXPECT_EQ(d.texture, want.texture) << when;
  };
  const Depths saved{1, 1, 2, 2, 2}, popped{0, 0, 1, 1, 1};
  expect_depths(saved, "after GraphicsInit");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(BeginQuell2D(), 0);
    expect_depths(popped, "2D");
    EXPECT_EQ(Get(GL_MATRIX_MODE), static_cast<GLint>(last_stack));
    // The 2D layer's plain state is back: no 3D capabilities, its
    // projection of 64 x 64 pixels with y down (2 / 64 and -2 / 64).
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_FLOAT_EQ(p[0], 0.03125f);
    EXPECT_FLOAT_EQ(p[5], -0.03125f);
    if (round == 1) {
      BeginQuell2D();  // out of turn: nothing saved to pop, nothing happens
      expect_depths(popped, "second BeginQuell2D");
    }
    EXPECT_NO_GL_ERROR();

    EXPECT_EQ(EndQuell2D(), 0);
    expect_depths(saved, "3D again");
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                       GL_NORMALIZE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
      EXPECT_EQ(glIsEnabled(cap), GL_TRUE) << std::hex << cap;
    }
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(Get(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(Get(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    EXPECT_EQ(Get(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_NO_GL_ERROR();
  }

  // The 3D state draws.
  const TCameraPtr camera = CreateCamera(nullptr);
  CameraClsColor(camera, 0, 255, 0);
  RenderWorld();
  ExpectPixel(5, 5, {0, 255, 0}, 0, "after the switch");
}

// The report of the driver in use: its strings and limits, and one line per
// space in the extension string.
TEST_F(OverlayGlTest, CapabilityReportListsTheDriver) {
  EXPECT_EQ(THardwareInfo::DisplayInfo(1), 0);
  std::ifstream in("BrevixLog.txt", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty()) << "line " << lines.size() << " lacks its CR";
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(line);
  }
  const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const size_t spaces = std::count(extensions.begin(), extensions.end(), ' ');
  ASSERT_EQ(lines.size(), 11 + spaces + 2);
  EXPECT_EQ(lines[0], "Brevix Hardwareinfo:");
  EXPECT_EQ(lines[2], "Vendor:         " +
                          std::string(reinterpret_cast<const char*>(glGetString(GL_VENDOR))));
  EXPECT_EQ(lines[3], "Renderer:       " +
                          std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
  EXPECT_EQ(lines[4], "OpenGL-Version: " +
                          std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))));
  EXPECT_EQ(lines[6], "Max Texture Units: " + std::to_string(Get(GL_MAX_TEXTURE_UNITS)));
  EXPECT_EQ(lines[7], "Max Texture Size:  " + std::to_string(Get(GL_MAX_TEXTURE_SIZE)));
  EXPECT_EQ(lines[8], "Max Lights:        " + std::to_string(Get(GL_MAX_LIGHTS)));
  EXPECT_EQ(lines[10], "OpenGL Extensions:");
  EXPECT_EQ(lines[11], extensions.substr(0, extensions.find(' ')));
  EXPECT_EQ(lines.back(), "- Ready -");
}

// The "O" marker at the selected entity's projected origin: a pivot at
// (0, 1.875, 5) before a 64 x 64 camera with zoom 1 (the view is 10 units
// high at distance 5, 6.4 pixels a unit) projects to (32, 32 - 12) = (32, 20).
// Between the heading (rows 0..15) and the camera page's first line (rows
// 40..55) the frame must show exactly an "O" drawn at (32, 20).
TEST_F(TextGlTest, DebugMarkerDrawsAtTheProjectedOrigin) {
  const TCameraPtr camera = CreateCamera(nullptr);
  const TPivotPtr root = CreatePivot(nullptr);
  PositionEntity(root, 0, 1.875f, 5, 0);
  TDebug::entity_index = 0;
  TDebug::page = 4;
  auto between = [](const std::vector<std::pair<int, int>>& pixels) {
    std::vector<std::pair<int, int>> out;
    for (const auto& p : pixels) {
      if (p.second >= 16 && p.second < 40) out.push_back(p);
    }
    return out;
  };
  RenderWorld();
  std::vector<uint8_t> before = ReadFrame();
  Text(32, 20, "O");
  const auto reference = between(Changed(before, ReadFrame()));
  ASSERT_GT(reference.size(), 6u);

  RenderWorld();
  before = ReadFrame();
  EXPECT_EQ(TDebug::DebugEntity(root.get(), camera.get()), root);
  EXPECT_FLOAT_EQ(TCamera::projected_x, 32.0f);
  EXPECT_FLOAT_EQ(TCamera::projected_y, 20.0f);
  const auto changed = Changed(before, ReadFrame());
  EXPECT_GT(CountIn(changed, {0, 0, 64, 16}), 20) << "the heading";
  EXPECT_EQ(between(changed), reference);
  TDebug::page = 1;
  EXPECT_NO_GL_ERROR();
}
