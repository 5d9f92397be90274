// Cameras through the render loop on a real context: order and clearing,
// viewports, projections, projected points, culling, fog and the
// accumulation-buffer anti-aliasing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "render_gl_support.h"

namespace {

using CameraGlTest = RenderGlTest;

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

float DepthAt(int x, int y_from_top, int height) {
  float d = -1.0f;
  glReadPixels(x, height - 1 - y_from_top, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
  return d;
}

TEST_F(CameraGlTest, CamerasDrawInListOrderAndClearOnlyTheirViewports) {
  TCameraPtr a = TCamera::CreateCamera(nullptr);
  a->CameraClsColor(255, 0, 0);
  TCameraPtr b = TCamera::CreateCamera(nullptr);
  b->CameraClsColor(0, 255, 0);
  b->CameraViewport(0, 0, 32, 64);  // left half

  TGlobal::RenderWorld();
  ExpectPixel(10, 10, kGreen, 0, "b after a");
  ExpectPixel(50, 10, kRed, 0, "b after a");

  b->EntityOrder(1);  // now first: a clears over it
  TGlobal::RenderWorld();
  ExpectPixel(10, 10, kRed, 0, "b before a");

  b->EntityOrder(0);
  b->HideEntity();  // draws nothing, clears nothing
  a->CameraClsColor(0, 0, 255);
  TGlobal::RenderWorld();
  ExpectPixel(10, 10, kBlue, 0, "hidden b");

  // Viewport corners from the top-left: x 8..23, y 4..35.
  b->ShowEntity();
  b->CameraViewport(8, 4, 16, 32);
  EXPECT_EQ(b->vy, 64 - 32 - 4);
  TGlobal::RenderWorld();
  ExpectPixel(8, 4, kGreen, 0, "viewport");
  ExpectPixel(23, 35, kGreen, 0, "viewport");
  ExpectPixel(24, 10, kBlue, 0, "viewport");
  ExpectPixel(10, 3, kBlue, 0, "viewport");
  ExpectPixel(10, 36, kBlue, 0, "viewport");
  EXPECT_NO_GL_ERROR();
}

TEST_F(CameraGlTest, ClearModesClearColourAndDepthOnlyForTheValueOne) {
  // Camera a draws a red quad on blue; camera b looks away (nothing to draw)
  // and clears by its mode.
  Quad(-1, -1, 1, 1, 5, 255, 0, 0);
  TCameraPtr a = TCamera::CreateCamera(nullptr);
  a->CameraClsColor(0, 0, 255);
  TCameraPtr b = TCamera::CreateCamera(nullptr);
  b->CameraClsColor(0, 255, 0);
  b->RotateEntity(0, 180, 0, 0);
  const struct {
    int color, zbuffer;
    bool colour_cleared, depth_cleared;
  } cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false},
               {0, 0, false, false}, {2, 2, false, false}};
  for (const auto& c : cases) {
    b->CameraClsMode(c.color, c.zbuffer);
    TGlobal::RenderWorld();
    const std::string what = "mode " + std::to_string(c.color) + ", " + std::to_string(c.zbuffer);
    ExpectPixel(32, 32, c.colour_cleared ? kGreen : kRed, 0, what);
    ExpectPixel(2, 2, c.colour_cleared ? kGreen : kBlue, 0, what);
    const float depth = DepthAt(32, 32, height_);
    if (c.depth_cleared) {
      EXPECT_EQ(depth, 1.0f) << what;
    } else {
      EXPECT_LT(depth, 0.999f) << what;  // the quad's depth
    }
  }
}

TEST_F(CameraGlTest, ProjectionAndViewMatricesFollowModeZoomAndViewport) {
  // fovy = 2 atan(1 / (zoom aspect)): top = near / (zoom aspect), right =
  // top aspect = near / zoom, so P0 = zoom and P5 = zoom aspect. With near
  // 1 and far 1000: perspective P10 = -1001/999, P14 = -2000/999; the
  // orthographic box of the same size: P10 = -2/999, P14 = -1001/999.
  const struct {
    int mode;
    float zoom;
    int w, h;
    double p0, p5, p10, p11, p14, p15;
  } cases[] = {
      {1, 1, 64, 32, 1, 2, -1001.0 / 999, -1, -2000.0 / 999, 0},
      {1, 2, 64, 64, 2, 2, -1001.0 / 999, -1, -2000.0 / 999, 0},
      {2, 1, 64, 32, 1, 2, -2.0 / 999, 0, -1001.0 / 999, 1},
      {0, 1, 64, 64, 1, 1, 1, 0, 0, 1},
  };
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->PositionEntity(1, 2, 3, 0);
  for (const auto& c : cases) {
    camera->CameraProjMode(c.mode);
    camera->CameraZoom(c.zoom);
    camera->CameraViewport(0, 0, c.w, c.h);
    TGlobal::RenderWorld();
    const std::string what = "mode " + std::to_string(c.mode) + " zoom " + std::to_string(c.zoom);
    EXPECT_NEAR(camera->proj_mat[0], c.p0, 1e-6) << what;
    EXPECT_NEAR(camera->proj_mat[5], c.p5, 1e-6) << what;
    EXPECT_NEAR(camera->proj_mat[10], c.p10, 1e-6) << what;
    EXPECT_NEAR(camera->proj_mat[11], c.p11, 1e-6) << what;
    EXPECT_NEAR(camera->proj_mat[14], c.p14, 1e-5) << what;
    EXPECT_NEAR(camera->proj_mat[15], c.p15, 1e-6) << what;
    EXPECT_EQ(camera->viewport[2], c.w);
    EXPECT_EQ(camera->viewport[3], c.h);
  }
  // The view is the inverse of the camera's place: user z 3 is GL z -3.
  EXPECT_DOUBLE_EQ(camera->mod_mat[12], -1.0);
  EXPECT_DOUBLE_EQ(camera->mod_mat[13], -2.0);
  EXPECT_DOUBLE_EQ(camera->mod_mat[14], 3.0);
  EXPECT_NO_GL_ERROR();
}

TEST_F(CameraGlTest, CameraProjectUsesTheLastFrame) {
  // Viewport (8, 4, 32, 32) from the top-left: vx 8, vy 64 - 32 - 4 = 28.
  // Zoom 1, aspect 1: (1, 0, 2) is at ndc x 1/2, 8 pixels right of centre.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->CameraViewport(8, 4, 32, 32);
  TGlobal::RenderWorld();
  const struct {
    float x, y, z, px, py;
  } cases[] = {{0, 0, 10, 16, 16}, {1, 0, 2, 24, 16}, {0, -1, 2, 16, 24}, {0, 0, -3, -8, 60}};
  for (const auto& c : cases) {
    camera->CameraProject(c.x, c.y, c.z);
    EXPECT_NEAR(TCamera::ProjectedX(), c.px, 1e-3) << c.x << " " << c.y << " " << c.z;
    EXPECT_NEAR(TCamera::ProjectedY(), c.py, 1e-3) << c.x << " " << c.y << " " << c.z;
  }
  // A move shows only after the next frame.
  camera->PositionEntity(1, 0, 0, 0);
  camera->CameraProject(1, 0, 2);
  EXPECT_NEAR(TCamera::ProjectedX(), 24, 1e-3);
  TGlobal::RenderWorld();
  camera->CameraProject(1, 0, 2);
  EXPECT_NEAR(TCamera::ProjectedX(), 16, 1e-3);
}

TEST_F(CameraGlTest, MeshesReachingLessThanOneUnitBeyondTheNearPlaneAreNotDrawn) {
  // A cube of half-size 0.1: cull radius sqrt(3) x 0.1 = 0.173. At z 1.3
  // it reaches 0.3 + 0.173 < 1 beyond the near plane (1): not drawn, though
  // in view; at z 1.9, 1.07: drawn. Both sides (FX 16) skips the test.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->EntityColor(255, 0, 0);
  cube->EntityFX(1);
  cube->ScaleEntity(0.1f, 0.1f, 0.1f, 0);
  const struct {
    float z;
    int fx;
    bool drawn;
  } cases[] = {{1.3f, 1, false}, {1.9f, 1, true}, {1.3f, 1 | 16, true}};
  for (const auto& c : cases) {
    cube->PositionEntity(0, 0, c.z, 0);
    cube->EntityFX(c.fx);
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, c.drawn ? kRed : kBlack, 0,
                "z " + std::to_string(c.z) + " fx " + std::to_string(c.fx));
  }
}

TEST_F(CameraGlTest, OnlyVisibleMeshesAreFadedAndSortedEvenForExtremeDistances) {
  // AutoFade and alpha_order are written for visible meshes only: a mesh
  // behind the camera keeps its values unless it has FX 16; a huge cull
  // radius and a NaN position count as visible (the truncated distance is
  // not 0) without an overflowing conversion.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  TMeshPtr behind = TMesh::CreateCube(nullptr);
  behind->PositionEntity(0, 0, -5, 0);
  behind->EntityAutoFade(1, 2);
  TMeshPtr huge = TMesh::CreateCube(nullptr);
  huge->PositionEntity(0, 0, 5, 0);
  huge->MeshCullRadius(3.0e9f);
  huge->EntityAutoFade(1, 2);
  TMeshPtr lost = TMesh::CreateCube(nullptr);
  lost->PositionEntity(std::numeric_limits<float>::quiet_NaN(), 0, 5, 0);
  lost->EntityAlpha(0.5f);
  lost->alpha_order = -1.0f;

  TGlobal::RenderWorld();
  EXPECT_EQ(behind->fade_alpha, 0.0f);
  EXPECT_EQ(huge->fade_alpha, 1.0f);  // distance 5 >= fade_far 2
  EXPECT_TRUE(std::isnan(lost->alpha_order));

  behind->EntityFX(16);
  TGlobal::RenderWorld();
  EXPECT_EQ(behind->fade_alpha, 1.0f);
}

TEST_F(CameraGlTest, FogFollowsEachCameraAndFx8TurnsItOffForOneSurface) {
  // Linear fog 1..10 in blue on white at depth 5.5: f = (10 - 5.5) / 9 =
  // 0.5, colour 0.5 white + 0.5 blue = (127.5, 127.5, 255).
  TCameraPtr fogged = TCamera::CreateCamera(nullptr);
  fogged->CameraViewport(0, 0, 32, 64);
  fogged->CameraFogMode(1);
  fogged->CameraFogRange(1, 10);
  fogged->CameraFogColor(0, 0, 255);
  TCameraPtr clear = TCamera::CreateCamera(nullptr);
  clear->CameraViewport(32, 0, 32, 64);

  // One mesh: the lower surface (listed first) without fog, the upper one
  // with it again.
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  m->EntityFX(1);
  for (int part = 0; part < 2; ++part) {
    TSurfacePtr s = m->CreateSurface(nullptr);
    const float y0 = part == 0 ? -20.0f : 0.0f, y1 = part == 0 ? 0.0f : 20.0f;
    s->AddVertex(-20, y0, 5.5f);
    s->AddVertex(-20, y1, 5.5f);
    s->AddVertex(20, y1, 5.5f);
    s->AddVertex(20, y0, 5.5f);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    if (part == 0) s->brush->fx = 8;
  }

  TGlobal::RenderWorld();
  ExpectPixel(16, 16, {128, 128, 255}, 2, "fogged, upper");
  ExpectPixel(16, 48, kWhite, 0, "fogged camera, FX 8 surface");
  ExpectPixel(48, 16, kWhite, 0, "camera without fog");
  EXPECT_EQ(glIsEnabled(GL_FOG), GL_FALSE);
  EXPECT_NO_GL_ERROR();
}

// A white quad whose right edge falls on the boundary between pixels 32
// and 33 of an orthographic view (x -1..1 over 64 pixels: 1/32 -> 33).
class AntiAliasGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = TCamera::CreateCamera(nullptr);
    camera_->CameraProjMode(2);
    Quad(-2, -2, 1.0f / 32, 2, 5, 255, 255, 255);
  }
  // What the accumulation buffer makes of half white and half black. Mesa
  // accumulates an sRGB-encoded window in linear light, so this is 188 there
  // rather than 128.
  int HalfWhite() const {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_ACCUM_BUFFER_BIT);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glAccum(GL_ACCUM, 0.5f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glAccum(GL_ACCUM, 0.5f);
    glAccum(GL_RETURN, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    return Pixel(0, 0).r;
  }
  bool HasAccum() const {
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    return bits > 0;
  }
  TCameraPtr camera_;
};

TEST_F(AntiAliasGlTest, PassesAverageAnEdgeOverTheWholeWindow) {
  if (!HasAccum()) GTEST_SKIP() << "the context has no accumulation buffer";
  const int half = HalfWhite();
  ASSERT_GT(half, 64);
  ASSERT_LT(half, 224);
  TGlobal::RenderWorld();
  ExpectPixel(32, 20, kWhite, 0, "plain");
  ExpectPixel(33, 20, kBlack, 0, "plain");

  // Four passes shift the picture right by 0.375, 0.125, 0.875 and 0.625
  // pixels: the edge at 33 + shift covers the centre of pixel 33 (33.5) in
  // two of them, so it is the mean of two white and two black passes.
  TGlobal::AntiAlias(4);
  ASSERT_EQ(TGlobal::aa_enabled, 1);
  // A later small camera must not confine the accumulation to its viewport:
  // outside it the last pass alone (pixel 33 white) would show.
  TCameraPtr corner = TCamera::CreateCamera(nullptr);
  corner->CameraViewport(0, 0, 8, 8);
  TGlobal::RenderWorld();
  ExpectPixel(31, 20, kWhite, 1, "anti-aliased");
  ExpectPixel(32, 20, kWhite, 1, "anti-aliased");
  ExpectPixel(33, 20, {half, half, half}, 1, "anti-aliased edge");
  ExpectPixel(34, 20, kBlack, 1, "anti-aliased");
  EXPECT_EQ(TGlobal::aa_pass, 0);
  EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
  EXPECT_NO_GL_ERROR();
}

class NoAccumGlTest : public AntiAliasGlTest {
 protected:
  NoAccumGlTest() { flags_ = platform::kGraphicsBackBuffer | platform::kGraphicsDepthBuffer; }
};

TEST_F(NoAccumGlTest, WithoutAnAccumulationBufferAntiAliasingStaysOff) {
  if (HasAccum()) GTEST_SKIP() << "the driver gave an accumulation buffer anyway";
  TGlobal::AntiAlias(4);
  EXPECT_EQ(TGlobal::aa_enabled, 0);
  // Switched on before the window existed: the plain frame, neither the
  // last jittered pass nor the first, here made to reach over the centre of
  // pixel 33 (edge at 33 + 0.875).
  TGlobal::aa_enabled = 1;
  TGlobal::aa_passes = 4;
  const float saved[2] = {TGlobal::jitter[0][0], TGlobal::jitter[0][1]};
  TGlobal::jitter[0][0] = 0.875f;
  TGlobal::jitter[0][1] = 0.25f;
  TGlobal::RenderWorld();
  TGlobal::jitter[0][0] = saved[0];
  TGlobal::jitter[0][1] = saved[1];
  ExpectPixel(32, 20, kWhite, 0);
  ExpectPixel(33, 20, kBlack, 0);
  EXPECT_EQ(TGlobal::aa_enabled, 1);
  EXPECT_NO_GL_ERROR();
}

}  // namespace
