// What the mesh drawing leaves in OpenGL's state for the last surface drawn:
// the merged brush's blend, material, light model and FX switches; each
// texture flag's filter, wrap and alpha test and each texture blend's
// environment; the texture matrix, read back as pixels; and the matrix mode
// and texture unit left behind.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/hardware_info.h"
#include "engine/zarn2d.h"
#include "render_gl_support.h"

namespace {

class DrawStateGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = TCamera::CreateCamera(nullptr);
  }

  // A fresh world of one camera and no texture filters, so that textures
  // keep exactly the flags they are loaded with.
  void FreshWorld() {
    ResetEngineLists();
    camera_ = TCamera::CreateCamera(nullptr);
  }

  static bool Units() {
    return THardwareInfo::vbo_support != 0 && glActiveTextureARB && glClientActiveTextureARB;
  }

  static void Unit(int j) {
    if (!Units()) return;
    glActiveTextureARB(GL_TEXTURE0_ARB + j);
    glClientActiveTextureARB(GL_TEXTURE0_ARB + j);
  }

  static GLint Int(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
  }

  static std::array<GLfloat, 4> Material(GLenum what) {
    std::array<GLfloat, 4> v{-9, -9, -9, -9};
    glGetMaterialfv(GL_FRONT, what, v.data());
    return v;
  }

  static std::array<GLfloat, 4> Floats(GLenum what) {
    std::array<GLfloat, 4> v{-9, -9, -9, -9};
    glGetFloatv(what, v.data());
    return v;
  }

  static void ExpectV4(const std::array<GLfloat, 4>& got, const std::array<float, 4>& want,
                       const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " [" << i << "]";
  }

  TCameraPtr camera_;
};

// Entity brush E and surface brush B merge into one colour (product), shine
// (the non-zero one, or the product of both), blend (E's unless 0) and FX
// (both sets of bits); the mesh's fade_alpha comes off the alpha.
TEST_F(DrawStateGlTest, MergedBrushDecidesBlendMaterialAndFxState) {
  const struct {
    const char* what;
    float e_alpha, e_shine;
    int e_blend, e_fx;
    float s_alpha, s_shine;
    int s_blend, s_fx;
    float fade;
    // Expected.
    bool blended;
    GLint src, dst;
    float alpha, shine, ambient;
    bool colour_material, flat, culled;
  } cases[] = {
      // Alpha 0.5 x 0.5; shine 0.5 x 0.5.
      {"alpha blend", 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, true, GL_SRC_ALPHA,
       GL_ONE_MINUS_SRC_ALPHA, 0.25f, 0.25f, 0.5f, false, false, true},
      // Entity multiply over the surface's add; full bright, flat, both sides;
      // shine from the surface alone.
      {"multiply", 1, 0, 2, 1 | 4 | 16, 1, 0.5f, 3, 0, 0, true, GL_DST_COLOR, GL_ZERO, 1, 0.5f,
       1, false, true, false},
      // Entity blend 0 takes the surface's add; the surface's FX 2 counts.
      {"surface add", 1, 0.5f, 0, 0, 1, 0, 3, 2, 0, true, GL_SRC_ALPHA, GL_ONE, 1, 0.5f, 0.5f,
       true, false, true},
      // An opaque brush faded by 0.25: drawn with alpha 0.75, blended.
      {"faded", 1, 0, 0, 0, 1, 0, 0, 0, 0.25f, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.75f,
       0, 0.5f, false, false, true},
      // An unknown blend value leaves the blend function as it was (ONE,
      // ONE, set before the frame) and makes nothing transparent.
      {"blend 7", 1, 0, 7, 0, 1, 0, 0, 0, 0, false, GL_ONE, GL_ONE, 1, 0, 0.5f, false, false,
       true},
  };
  for (const auto& c : cases) {
    FreshWorld();
    TMeshPtr q = Quad(-5, -5, 5, 5, 4, 255, 127.5f, 0);  // (1, 0.5, 0)
    TBrush& e = *q->brush;
    TBrush& b = *q->GetSurface(1)->brush;
    e.alpha = c.e_alpha;
    e.shine = c.e_shine;
    e.blend = c.e_blend;
    e.fx = c.e_fx;
    b.alpha = c.s_alpha;
    b.shine = c.s_shine;
    b.blend = c.s_blend;
    b.fx = c.s_fx;
    q->fade_alpha = c.fade;  // auto_fade is off: the value stays
    glBlendFunc(GL_ONE, GL_ONE);
    TGlobal::RenderWorld();

    SCOPED_TRACE(c.what);
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blended ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(Int(GL_DEPTH_WRITEMASK), c.blended ? GL_FALSE : GL_TRUE);
    EXPECT_EQ(Int(GL_BLEND_SRC), c.src);
    EXPECT_EQ(Int(GL_BLEND_DST), c.dst);
    const std::array<GLfloat, 4> ambient = Floats(GL_LIGHT_MODEL_AMBIENT);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ambient[i], c.ambient, 1e-6f) << "ambient " << i;
    EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), c.colour_material ? GL_TRUE : GL_FALSE);
    if (!c.colour_material) {  // else the material follows the vertex colours
      ExpectV4(Material(GL_AMBIENT), {1, 0.5f, 0, c.alpha}, "ambient material");
      ExpectV4(Material(GL_DIFFUSE), {1, 0.5f, 0, c.alpha}, "diffuse material");
    }
    ExpectV4(Material(GL_SPECULAR), {c.shine, c.shine, c.shine, c.shine}, "specular");
    EXPECT_EQ(Material(GL_SHININESS)[0], 100.0f);
    EXPECT_EQ(Int(GL_SHADE_MODEL), c.flat ? GL_FLAT : GL_SMOOTH);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.culled ? GL_TRUE : GL_FALSE);
    EXPECT_NO_GL_ERROR();
  }
}

// Each texture flag chooses the filters, the wraps and the alpha test, and
// each texture blend the environment of the layer's unit. The texture and
// the unit start with values the draw never sets, so every one is set anew.
TEST_F(DrawStateGlTest, TextureFlagsAndBlendSetFiltersWrapAlphaTestAndEnvironment) {
  const struct {
    int flags, blend;
    GLint min_filter, wrap_s, wrap_t;
    bool alpha_test;
    GLint env, combine_rgb;  // combine_rgb only for GL_COMBINE
    float rgb_scale;
  } cases[] = {
      {1, 2, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, GL_MODULATE, 0, 0},
      {1, 0, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, GL_REPLACE, 0, 0},
      {1 | 8, 1, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT, false, GL_REPLACE, 0, 0},
      {1 | 16, 3, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT, false, GL_ADD, 0, 0},
      {1 | 32, 5, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE, false, GL_COMBINE, GL_MODULATE, 2},
      {1 | 4, 4, GL_LINEAR, GL_REPEAT, GL_REPEAT, true, GL_COMBINE, GL_DOT3_RGB_EXT, 1},
      {1, 9, GL_LINEAR, GL_REPEAT, GL_REPEAT, false, GL_MODULATE, 0, 0},
  };
  for (const auto& c : cases) {
    FreshWorld();
    const std::string what =
        "flags " + std::to_string(c.flags) + ", blend " + std::to_string(c.blend);
    SCOPED_TRACE(what);
    TMeshPtr q = Quad(-5, -5, 5, 5, 4, 255, 255, 255);
    TTexturePtr t = SolidTexture("state" + std::to_string(c.flags) + "_" +
                                     std::to_string(c.blend) + ".png",
                                 0xFF808080, c.flags);
    ASSERT_TRUE(t);
    t->TextureBlend(c.blend);
    q->EntityTexture(t, 0, 0);

    const GLuint name = t->GLName(0);
    Unit(0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glEnable(GL_ALPHA_TEST);

    TGlobal::RenderWorld();

    Unit(0);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
    EXPECT_EQ(v, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(v, c.min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
    EXPECT_EQ(v, c.wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
    EXPECT_EQ(v, c.wrap_t);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), c.alpha_test ? GL_TRUE : GL_FALSE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, c.env);
    if (c.env == GL_COMBINE) {
      glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &v);
      EXPECT_EQ(v, c.combine_rgb);
      GLfloat scale = -1;
      glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
      EXPECT_EQ(scale, c.rgb_scale);
    }
    EXPECT_NO_GL_ERROR();
  }
}

// The texture matrix moves, turns and scales the coordinates: translate by
// the stored position (-u, -v), rotate by the angle, scale by the stored
// scale (1/u, 1/v), applied to the coordinates in reverse (scale first).
// The texture's left half (texels 0, 1) is red, its right half green; with
// linear filtering u in 0.125..0.375 is pure red, 0.625..0.875 pure green,
// and the coordinates wrap.
TEST_F(DrawStateGlTest, TextureMatrixMovesTurnsAndScalesTheCoordinates) {
  auto p = platform::Pixmap::Create(4, 4, platform::kFormatRGB888);
  p->ClearPixels(0xFFFF0000);
  for (int y = 0; y < 4; ++y) {
    p->WritePixel(2, y, 0xFF00FF00);
    p->WritePixel(3, y, 0xFF00FF00);
  }
  ASSERT_TRUE(platform::SavePixmapPNG(*p, "matrix_halves.png", 1));
  const Rgb red{255, 0, 0}, green{0, 255, 0};
  const struct {
    const char* what;
    float u;
    float pos_u, scale_u, angle;
    bool zero_scale;
    Rgb expected;
  } cases[] = {
      {"plain", 0.25f, 0, 1, 0, false, red},
      {"position 0.5: 0.25 - 0.5 = -0.25 -> 0.75", 0.25f, 0.5f, 1, 0, false, green},
      {"scale 0.5: 0.375 x 2 = 0.75", 0.375f, 0, 0.5f, 0, false, green},
      {"angle 180: -0.25 -> 0.75", 0.25f, 0, 1, 180, false, green},
      // Scale first: 0.4375 x 2 - 0.5 = 0.375 (moved first it would give
      // (0.4375 - 0.5) x 2 = -0.125 -> 0.875, green).
      {"scale then position", 0.4375f, 0.5f, 0.5f, 0, false, red},
      // A stored scale of 0 in both directions is no scale at all.
      {"scale fields 0", 0.25f, 0, 1, 0, true, red},
  };
  for (const auto& c : cases) {
    FreshWorld();
    SCOPED_TRACE(c.what);
    TMeshPtr q = Quad(-5, -5, 5, 5, 4, 255, 255, 255);
    TSurfacePtr s = q->GetSurface(1);
    for (int v = 0; v < 4; ++v) s->VertexTexCoords(v, c.u, 0.5f, 0, 0);
    TTexturePtr t = TTexture::LoadTexture("matrix_halves.png", 1);
    ASSERT_TRUE(t);
    t->TextureBlend(1);
    if (c.pos_u != 0) t->PositionTexture(c.pos_u, 0);
    if (c.scale_u != 1) t->ScaleTexture(c.scale_u, 1);
    if (c.angle != 0) t->RotateTexture(c.angle);
    if (c.zero_scale) t->u_scale = t->v_scale = 0;
    q->EntityTexture(t, 0, 0);
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, c.expected, 1);
  }
  EXPECT_NO_GL_ERROR();
}

// After a textured surface the unit reset last stays selected and the
// matrix mode is GL_TEXTURE; a mesh without textures leaves the model-view
// mode of its draw.
TEST_F(DrawStateGlTest, TexturedDrawLeavesTheLastUnitAndTheTextureMatrixMode) {
  TMeshPtr q = Quad(-5, -5, 5, 5, 4, 128, 128, 128);
  TTexturePtr a = SolidTexture("unit_a.png", 0xFF808080, 1);
  TTexturePtr b = SolidTexture("unit_b.png", 0xFF004000, 1);
  q->EntityTexture(a, 0, 0);
  q->EntityTexture(b, 0, 1);
  TGlobal::RenderWorld();
  EXPECT_EQ(Int(GL_MATRIX_MODE), GL_TEXTURE);
  if (Units()) {
    EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(Int(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    // The 2D switch still pops the texture matrix of unit 0, where the 3D
    // set-up pushed it: the attribute pop selects that unit first.
    TZarn2D::BeginQuell2D();
    EXPECT_EQ(Int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Int(GL_TEXTURE_STACK_DEPTH), 1);
    TZarn2D::EndQuell2D();
    EXPECT_EQ(Int(GL_TEXTURE_STACK_DEPTH), 2);
    EXPECT_NO_GL_ERROR();
  }

  FreshWorld();
  Quad(-5, -5, 5, 5, 4, 128, 128, 128);
  TGlobal::RenderWorld();
  EXPECT_EQ(Int(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_NO_GL_ERROR();
}

}  // namespace
