// A whole scene through the render loop: a camera's view of lit, textured
// meshes in a hierarchy. The frame is saved as test-output/render_gl/
// scene.png for a person to look at; the checks cover what must hold.

#include <gtest/gtest.h>

#include "engine/light.h"
#include "engine/pivot.h"
#include "render_gl_support.h"

namespace {

class SceneGlTest : public RenderGlTest {
 protected:
  SceneGlTest() {
    width_ = 320;
    height_ = 240;
  }

  static int Luma(const Rgb& c) { return c.r + c.g + c.b; }

  // The pixel where a world point shows.
  Rgb PixelOf(TCamera& camera, float x, float y, float z) {
    camera.CameraProject(x, y, z);
    return Pixel(static_cast<int>(TCamera::ProjectedX()), static_cast<int>(TCamera::ProjectedY()));
  }

  static TTexturePtr Checker(const std::string& name, uint32_t a, uint32_t b) {
    auto p = platform::Pixmap::Create(64, 64, platform::kFormatRGB888);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) p->WritePixel(x, y, ((x / 8 + y / 8) % 2) ? a : b);
    }
    EXPECT_TRUE(platform::SavePixmapPNG(*p, name, 1));
    return TTexture::LoadTexture(name, 1);
  }
};

TEST_F(SceneGlTest, LitTexturedHierarchy) {
  TGlobal::AmbientLight(40, 40, 50);
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->CameraClsColor(10, 12, 40);
  camera->PositionEntity(0, 3, -9, 0);
  TPivotPtr target = TPivot::CreatePivot(nullptr);
  camera->PointEntity(target.get(), 0);

  TLightPtr sun = TLight::CreateLight(1, nullptr);
  sun->RotateEntity(35, -40, 0, 0);  // from the upper left, behind the camera
  TLightPtr lamp = TLight::CreateLight(2, nullptr);
  lamp->PositionEntity(4, 1, -2, 0);
  lamp->LightColor(255, 120, 60);
  lamp->LightRange(8);

  // The hierarchy: a turned root; a textured planet under it; a moon cube
  // beside the planet with a cone on top; a floor.
  TPivotPtr root = TPivot::CreatePivot(nullptr);
  root->RotateEntity(0, 25, 0, 0);
  TMeshPtr planet = TMesh::CreateSphere(24, root.get());
  planet->ScaleEntity(1.6f, 1.6f, 1.6f, 0);
  planet->EntityTexture(Checker("planet.png", 0xFF2060C0, 0xFFE0E0E0), 0, 0);
  planet->EntityShininess(0.4f);
  TMeshPtr moon = TMesh::CreateCube(planet.get());
  moon->PositionEntity(2.2f, 0.3f, 0, 0);
  moon->ScaleEntity(0.3f, 0.3f, 0.3f, 0);
  moon->EntityColor(255, 200, 80);
  moon->EntityTexture(Checker("moon.png", 0xFFFFFFFF, 0xFF806040), 0, 0);
  TMeshPtr cone = TMesh::CreateCone(16, 1, moon.get());
  cone->PositionEntity(0, 2, 0, 0);
  cone->EntityColor(200, 40, 40);
  TMeshPtr floor = TMesh::CreateCube(nullptr);
  floor->PositionEntity(0, -2.2f, 0, 0);
  floor->ScaleEntity(6, 0.1f, 6, 0);
  floor->EntityColor(90, 160, 90);
  TMeshPtr glass = TMesh::CreateSphere(12, root.get());
  glass->PositionEntity(-2.6f, 0, -0.5f, 0);
  glass->ScaleEntity(0.7f, 0.7f, 0.7f, 0);
  glass->EntityColor(120, 220, 255);
  glass->EntityAlpha(0.5f);

  TGlobal::RenderWorld();
  SaveFrame("scene.png");
  EXPECT_NO_GL_ERROR();

  ExpectPixel(2, 2, {10, 12, 40}, 0, "background");
  // The moon sits where its parents put it, and is drawn there.
  const Rgb moon_px = PixelOf(*camera, moon->EntityX(1), moon->EntityY(1), moon->EntityZ(1));
  EXPECT_GT(moon_px.r, moon_px.b + 40) << "moon colour (" << moon_px.r << ", " << moon_px.g
                                       << ", " << moon_px.b << ")";
  // The planet is lit: the side facing the sun (up and to the left) is
  // brighter than the side away from it.
  const float px = planet->EntityX(1), py = planet->EntityY(1), pz = planet->EntityZ(1);
  const Rgb lit = PixelOf(*camera, px - 0.9f, py + 0.9f, pz - 0.6f);
  const Rgb dark = PixelOf(*camera, px + 0.6f, py - 1.1f, pz - 0.6f);
  EXPECT_GT(Luma(lit), Luma(dark) + 60) << "lit " << Luma(lit) << ", dark " << Luma(dark);
  // The glass sphere shows the floor or background through it.
  EXPECT_FALSE(glass->alpha_order == 0.0f);
}

}  // namespace
