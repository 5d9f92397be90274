// Lights in OpenGL's state: the eight GL lights, the round-robin numbering
// per frame, what each light sends, copies and freeing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/light.h"
#include "engine/pivot.h"
#include "render_gl_support.h"

namespace {

class LightGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = TCamera::CreateCamera(nullptr);
  }

  static GLenum Gl(int i) { return static_cast<GLenum>(GL_LIGHT0 + i); }

  // Which GL lights are enabled, as "01000000".
  static std::string Enabled() {
    std::string s;
    for (int i = 0; i < 8; ++i) s += glIsEnabled(Gl(i)) ? '1' : '0';
    return s;
  }

  static std::array<GLfloat, 4> Get(int i, GLenum what) {
    std::array<GLfloat, 4> v{-9, -9, -9, -9};
    glGetLightfv(Gl(i), what, v.data());
    return v;
  }
  static GLfloat Get1(int i, GLenum what) { return Get(i, what)[0]; }

  static void ExpectV4(const std::array<GLfloat, 4>& v, float a, float b, float c, float d,
                       const std::string& what) {
    EXPECT_NEAR(v[0], a, 1e-5f) << what;
    EXPECT_NEAR(v[1], b, 1e-5f) << what;
    EXPECT_NEAR(v[2], c, 1e-5f) << what;
    EXPECT_NEAR(v[3], d, 1e-5f) << what;
  }

  TCameraPtr camera_;
};

TEST_F(LightGlTest, EightLightsAtMostAndFreeingGivesBackTheHighestNumber) {
  std::vector<TLightPtr> lights;
  for (int i = 0; i < 8; ++i) {
    lights.push_back(TLight::CreateLight(1, nullptr));
    ASSERT_TRUE(lights.back()) << i;
  }
  EXPECT_EQ(Enabled(), "11111111");
  EXPECT_EQ(TLight::CreateLight(2, nullptr), nullptr);
  EXPECT_EQ(TLight::light_count, 8);
  EXPECT_EQ(TLight::light_list.Count(), 8);

  lights[2]->FreeEntity();
  EXPECT_EQ(TLight::light_count, 7);
  EXPECT_EQ(Enabled(), "11111110");
  lights[2]->FreeEntity();  // twice: nothing more is taken
  EXPECT_EQ(TLight::light_count, 7);
  EXPECT_EQ(Enabled(), "11111110");

  TLightPtr again = TLight::CreateLight(1, nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(Enabled(), "11111111");
  EXPECT_EQ(again->EntityClass(), "Light");
  EXPECT_TRUE(TEntity::entity_list.Contains(again.get()));
}

TEST_F(LightGlTest, NumbersGoRoundEveryFrameAndHiddenLightsSwitchOff) {
  // Made before the first frame: A takes GL_LIGHT0, B GL_LIGHT1, every frame.
  TLightPtr a = TLight::CreateLight(1, nullptr);
  a->LightColor(255, 0, 0);
  TLightPtr b = TLight::CreateLight(1, nullptr);
  b->LightColor(0, 0, 255);
  for (int frame = 0; frame < 3; ++frame) {
    TGlobal::RenderWorld();
    ExpectV4(Get(0, GL_DIFFUSE), 1, 0, 0, 1, "A on GL_LIGHT0");
    ExpectV4(Get(1, GL_DIFFUSE), 0, 0, 1, 1, "B on GL_LIGHT1");
  }
  b->HideEntity();
  TGlobal::RenderWorld();
  EXPECT_EQ(Enabled(), "10000000");
  b->ShowEntity();

  // C made after frames were drawn: the counter goes on from 2 (8 calls
  // with 2 lights), so A takes 3, B wraps to 1 and C takes 2.
  TLightPtr c = TLight::CreateLight(1, nullptr);
  c->LightColor(0, 255, 0);
  TGlobal::RenderWorld();
  ExpectV4(Get(0, GL_DIFFUSE), 0, 0, 1, 1, "B");
  ExpectV4(Get(1, GL_DIFFUSE), 0, 1, 0, 1, "C");
  ExpectV4(Get(2, GL_DIFFUSE), 1, 0, 0, 1, "A");
  EXPECT_EQ(Enabled(), "11100000");
}

TEST_F(LightGlTest, EachLightSendsItsPlaceColourAttenuationAndCone) {
  // The camera at user z -5: the view moves everything 5 further along
  // GL -z. A point light at (1, 2, 3) is at eye (1, 2, -8); a directional
  // light turned yaw 90 points its GL +z axis at (1, 0, 0).
  camera_->PositionEntity(0, 0, -5, 0);
  TLightPtr sun = TLight::CreateLight(1, nullptr);
  sun->RotateEntity(0, 90, 0, 0);
  TLightPtr lamp = TLight::CreateLight(2, nullptr);
  lamp->PositionEntity(1, 2, 3, 0);
  lamp->LightColor(255, 127.5f, 0);
  TLightPtr spot = TLight::CreateLight(3, nullptr);
  spot->LightRange(50);
  spot->LightConeAngles(30, 60);
  EXPECT_FLOAT_EQ(spot->range, 0.02f);
  EXPECT_FLOAT_EQ(spot->inner_ang, 15.0f);
  EXPECT_FLOAT_EQ(spot->outer_ang, 30.0f);

  TGlobal::RenderWorld();
  ExpectV4(Get(0, GL_POSITION), 1, 0, 0, 0, "directional");
  EXPECT_EQ(Get1(0, GL_LINEAR_ATTENUATION), 0.0f);  // GL's default kept
  ExpectV4(Get(1, GL_POSITION), 1, 2, -8, 1, "point");
  ExpectV4(Get(1, GL_DIFFUSE), 1, 0.5f, 0, 1, "point colour");
  EXPECT_FLOAT_EQ(Get1(1, GL_LINEAR_ATTENUATION), 0.001f);
  EXPECT_EQ(Get1(1, GL_SPOT_CUTOFF), 180.0f);
  EXPECT_FLOAT_EQ(Get1(2, GL_LINEAR_ATTENUATION), 0.02f);
  EXPECT_EQ(Get1(2, GL_SPOT_CUTOFF), 30.0f);
  EXPECT_EQ(Get1(2, GL_SPOT_EXPONENT), 10.0f);
  const auto direction = Get(2, GL_SPOT_DIRECTION);  // three values, in eye space
  EXPECT_NEAR(direction[0], 0, 1e-6f);
  EXPECT_NEAR(direction[1], 0, 1e-6f);
  EXPECT_NEAR(direction[2], -1, 1e-6f);
  for (int i = 0; i < 3; ++i) ExpectV4(Get(i, GL_SPECULAR), 1, 1, 1, 1, "specular");
  EXPECT_NO_GL_ERROR();
}

TEST_F(LightGlTest, SpecularAndSpotSettingsFollowTheLightToItsNewNumber) {
  // A spot light drawn one frame on GL_LIGHT0; then a point light made: from
  // the next frame on the spot uses GL_LIGHT1 and the point GL_LIGHT0, and
  // each GL light carries its new owner's settings.
  TLightPtr spot = TLight::CreateLight(3, nullptr);
  TGlobal::RenderWorld();
  EXPECT_EQ(Get1(0, GL_SPOT_CUTOFF), 45.0f);
  TLightPtr point = TLight::CreateLight(2, nullptr);
  TGlobal::RenderWorld();
  EXPECT_EQ(Get1(1, GL_SPOT_CUTOFF), 45.0f);
  EXPECT_EQ(Get1(1, GL_SPOT_EXPONENT), 10.0f);
  ExpectV4(Get(1, GL_SPECULAR), 1, 1, 1, 1, "spot on GL_LIGHT1");
  EXPECT_EQ(Get1(0, GL_SPOT_CUTOFF), 180.0f);  // the point light shines all round
}

TEST_F(LightGlTest, DirectionalLightOnASpotLightsOldNumberShinesAllRound) {
  // Spot S and directional D drawn one frame: S on GL_LIGHT0 (cut-off 45),
  // D on GL_LIGHT1. Point P made: the counter stands at 2 of now 3 lights,
  // so S takes 3, D wraps to 1 (S's old GL_LIGHT0) and P takes 2.
  TLightPtr spot = TLight::CreateLight(3, nullptr);
  TLightPtr sun = TLight::CreateLight(1, nullptr);
  sun->LightColor(0, 0, 255);
  TGlobal::RenderWorld();
  EXPECT_EQ(Get1(0, GL_SPOT_CUTOFF), 45.0f);
  EXPECT_EQ(Get1(1, GL_SPOT_CUTOFF), 180.0f);
  TLightPtr point = TLight::CreateLight(2, nullptr);
  TGlobal::RenderWorld();
  ExpectV4(Get(0, GL_DIFFUSE), 0, 0, 1, 1, "D on GL_LIGHT0");
  EXPECT_EQ(Get1(0, GL_SPOT_CUTOFF), 180.0f);
  EXPECT_EQ(Get1(2, GL_SPOT_CUTOFF), 45.0f);
  EXPECT_NO_GL_ERROR();
}

TEST_F(LightGlTest, CopiesCountAsLights) {
  TLightPtr a = TLight::CreateLight(2, nullptr);
  a->LightColor(255, 0, 0);
  a->LightRange(10);
  TPivotPtr holder = TPivot::CreatePivot(nullptr);
  auto copy = std::dynamic_pointer_cast<TLight>(a->CopyEntity(holder.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->light_type, 2);
  EXPECT_FLOAT_EQ(copy->range, 0.1f);
  EXPECT_FLOAT_EQ(copy->red, 1.0f);
  EXPECT_EQ(TLight::light_count, 2);
  EXPECT_EQ(TLight::light_list.Count(), 2);
  EXPECT_EQ(copy->GetParent(), holder);

  // Each takes its own GL light; freeing the copy leaves A's alone.
  copy->LightColor(0, 255, 0);
  TGlobal::RenderWorld();
  ExpectV4(Get(0, GL_DIFFUSE), 1, 0, 0, 1, "A");
  ExpectV4(Get(1, GL_DIFFUSE), 0, 1, 0, 1, "copy");
  copy->FreeEntity();
  EXPECT_EQ(TLight::light_count, 1);
  TGlobal::RenderWorld();
  EXPECT_EQ(Enabled(), "10000000");
  ExpectV4(Get(0, GL_DIFFUSE), 1, 0, 0, 1, "A after the copy went");

  // No ninth light by copying, also not as the child of a copied parent.
  std::vector<TLightPtr> more;
  for (int i = 0; i < 6; ++i) more.push_back(TLight::CreateLight(1, nullptr));
  TLightPtr last = TLight::CreateLight(1, holder.get());
  ASSERT_TRUE(last);
  EXPECT_EQ(a->CopyEntity(nullptr), nullptr);
  TEntityPtr holder_copy = holder->CopyEntity(nullptr);
  EXPECT_EQ(holder_copy->CountChildren(), 0);
  EXPECT_EQ(TLight::light_count, 8);
  EXPECT_EQ(TLight::light_list.Count(), 8);
}

}  // namespace
