// CameraPick on a rendered frame: the entity picked at a pixel is the one
// drawn there, and the picked point lies on the ray through that pixel.

#include <gtest/gtest.h>

#include "collision_test_support.h"
#include "engine/commands_collision.h"
#include "engine/pick.h"
#include "render_gl_support.h"

namespace {

class CameraPickGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    ResetCollisionState();
  }
  void TearDown() override {
    ResetCollisionState();
    RenderGlTest::TearDown();
  }
};

TEST_F(CameraPickGlTest, PicksWhatIsDrawnAtThePixel) {
  // Camera at z = -10 looking along +z (zoom 1: 90 degrees across 64
  // pixels), a red quad over the upper half only, so a flipped y shows.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  TMeshPtr quad = Quad(-4.0f, 0.0f, 4.0f, 4.0f, 0.0f, 255, 0, 0);
  quad->EntityPickMode(2, 0);
  TGlobal::RenderWorld();

  int drawn = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const bool red = Pixel(x, y).r > 128;
      drawn += red ? 1 : 0;
      const TEntityPtr picked = CameraPick(camera, x + 0.5f, y + 0.5f);  // pixel centres
      ASSERT_EQ(picked == quad, red) << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_GT(drawn, 100);
}

TEST_F(CameraPickGlTest, PickedPointLiesOnThePixelRay) {
  // Pixel (40, 28) is 8 right of and 4 above the centre: at the quad's
  // distance 10 that is x = 8 / 32 * 10 = 2.5, y = 1.25. The line runs from
  // the near plane (z = -9) to the far plane (z = 990): t = 9 / 999. The
  // point lies below the quad's diagonal, in its second triangle.
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  TMeshPtr quad = Quad(-4.0f, 0.0f, 4.0f, 4.0f, 0.0f, 255, 0, 0);
  quad->EntityPickMode(2, 0);
  TGlobal::RenderWorld();

  ASSERT_EQ(camera->CameraPick(40.0f, 28.0f), quad);
  EXPECT_VEC3_NEAR(PickedX(), PickedY(), PickedZ(), 2.5f, 1.25f, 0.0f, 1e-3f);
  EXPECT_VEC3_NEAR(PickedNX(), PickedNY(), PickedNZ(), 0.0f, 0.0f, -1.0f, 1e-5f);
  EXPECT_NEAR(PickedTime(), 9.0f / 999.0f, 1e-5f);
  EXPECT_EQ(PickedSurface(), quad->GetSurface(1));
  EXPECT_EQ(PickedTriangle(), 1);
  // The type function answers the same.
  ResetPickValues();
  EXPECT_EQ(TPick::CameraPick(camera.get(), 40.0f, 28.0f), quad);
  EXPECT_NEAR(PickedX(), 2.5f, 1e-3f);
  EXPECT_NO_GL_ERROR();
}

}  // namespace
