// Models in a real OpenGL context: texture entries loaded relative to the
// model's folder with their settings, and skinned models drawn where their
// bones put them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "b3d_fixture.h"
#include "engine/animation.h"
#include "engine/model.h"
#include "render_gl_support.h"

namespace {

constexpr Rgb kRed{255, 0, 0}, kBlack{0, 0, 0};

class B3dGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TTexture::ClearTextureFilters();  // flags exactly as the file gives them
    models_ = dir_ / "b3d_models";
    std::filesystem::create_directories(models_);
  }
  std::filesystem::path models_;
};

}  // namespace

// Three entries: flags 65536 + 8 (set 1, mipmapped) with offsets, scales and
// a rotation of pi (radians -> about 180 degrees); the same file again (a
// second texture); a missing file (no texture). Brush 0 uses ids 0 and 2,
// brush 1 id 1.
TEST_F(B3dGlTest, TexturesResolveBesideTheModelWithTheirSettings) {
  auto p = platform::Pixmap::Create(4, 4, platform::kFormatRGB888);
  p->ClearPixels(0xFF00FF00);
  ASSERT_TRUE(platform::SavePixmapPNG(*p, (models_ / "skin.png").string(), 1));
  B3dWriter w;
  w.Header();
  w.Begin("TEXS");
  w.Str("skin.png").Ints({65536 + 8, 3}).Floats({0.5f, 0.25f, 2, 4, 3.14159265f});
  w.Str("skin.png").Ints({1, 2}).Floats({0, 0, 1, 1, 0});
  w.Str("absent.png").Ints({1, 2}).Floats({0, 0, 1, 1, 0});
  w.End();
  w.Begin("BRUS").Int(2);
  w.Str("a").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 0, 2});
  w.Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 1, -1});
  w.End();
  w.Node("m").Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(0, {0, 0, 0}).Tris(1, {0, 0, 0});
  w.EndAll();
  ASSERT_TRUE(w.Save(models_ / "model.b3d"));

  // Loaded from the test folder by a relative name: the texture names are
  // found in the model's own folder, and the current folder is restored.
  const std::string here = platform::CurrentDir();
  TMeshPtr m = TModel::LoadAnimB3D("b3d_models/model.b3d", nullptr);
  ASSERT_NE(m, nullptr) << TModel::last_error;
  EXPECT_EQ(platform::CurrentDir(), here);
  ASSERT_EQ(TTexture::texture_list.Count(), 2);
  TTexturePtr first = TTexture::texture_list.First();
  TTexturePtr second = TTexture::texture_list.Last();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->flags, 8);
  EXPECT_EQ(first->coords, 1);
  EXPECT_EQ(first->blend, 3);
  EXPECT_FLOAT_EQ(first->u_pos, 0.5f);
  EXPECT_FLOAT_EQ(first->v_pos, 0.25f);
  EXPECT_FLOAT_EQ(first->u_scale, 2.0f);
  EXPECT_FLOAT_EQ(first->v_scale, 4.0f);
  EXPECT_NEAR(first->angle, 180.0f, 1e-4f);
  EXPECT_EQ(first->TextureName(), (std::filesystem::path(here) / "b3d_models/skin.png").string());
  EXPECT_EQ(second->coords, 0);
  EXPECT_NE(first->GLName(0), 0u);

  ASSERT_EQ(m->CountSurfaces(), 2);
  const TBrush& a = *m->GetSurface(1)->brush;
  const TBrush& b = *m->GetSurface(2)->brush;
  EXPECT_EQ(a.no_texs, 2);
  EXPECT_EQ(a.tex[0], first);
  EXPECT_EQ(a.tex[1], nullptr) << "the missing texture";
  EXPECT_EQ(b.tex[0], second);
  EXPECT_EQ(b.tex[1], nullptr);
}

// A red quad (-1..1 at z 2: pixels 16..47) skinned to one bone that moves
// from x 0 at frame 0 to x 2 at frame 10: at frame 5 it is drawn one unit
// (16 pixels) to the right.
TEST_F(B3dGlTest, SkinnedModelIsDrawnWhereItsBoneIs) {
  B3dWriter w;
  w.Header().Node("root", 0, 0, 2).Begin("MESH").Int(-1);
  w.Vrts({-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0}).Tris(-1, {0, 1, 2, 0, 2, 3}).End();
  w.Begin("ANIM").Ints({0, 10}).Float(30).End();
  w.Node("bone").Begin("BONE").Int(0).Float(1).Int(1).Float(1).Int(2).Float(1).Int(3).Float(1).End();
  w.Begin("KEYS").Int(1).Int(0).Floats({0, 0, 0}).Int(10).Floats({2, 0, 0}).End();
  w.EndAll();
  ASSERT_TRUE(w.Save(models_ / "skinned.b3d"));
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  TMeshPtr m = TModel::LoadAnimB3D((models_ / "skinned.b3d").string(), nullptr);
  ASSERT_NE(m, nullptr) << TModel::last_error;
  m->EntityColor(255, 0, 0);
  m->EntityFX(1);

  TGlobal::RenderWorld();
  ExpectPixel(20, 32, kRed, 1, "rest pose, left part");
  ExpectPixel(56, 32, kBlack, 1, "rest pose, right of the quad");

  TAnimation::AnimateMesh(m.get(), 5, 0, 10);
  TGlobal::RenderWorld();
  ExpectPixel(20, 32, kBlack, 1, "posed, left of the quad");
  ExpectPixel(56, 32, kRed, 1, "posed, moved right");
  EXPECT_NO_GL_ERROR();
}

// A red quad over the upper half of the view's middle (x -1..1, y 0..1 at
// z 2: pixels 16..47 across, rows 16..31) skinned to a bone that rests
// turned 90 degrees about x, with position keys at its rest and no rotation
// keys. Posed, the bone holds its rest turn: the quad stays where it is
// drawn at rest instead of swinging below the middle.
TEST_F(B3dGlTest, BoneWithoutRotationKeysKeepsItsSkinInPlace) {
  const float c45 = std::sqrt(0.5f);
  B3dWriter w;
  w.Header().Node("root", 0, 0, 2).Begin("MESH").Int(-1);
  w.Vrts({-1, 0, 0, -1, 1, 0, 1, 1, 0, 1, 0, 0}).Tris(-1, {0, 1, 2, 0, 2, 3}).End();
  w.Begin("ANIM").Ints({0, 10}).Float(30).End();
  w.Node("bone", 0, 0, 0, c45, c45, 0, 0);
  w.Begin("BONE").Int(0).Float(1).Int(1).Float(1).Int(2).Float(1).Int(3).Float(1).End();
  w.Begin("KEYS").Int(1).Int(0).Floats({0, 0, 0}).Int(10).Floats({0, 0, 0}).End();
  w.EndAll();
  ASSERT_TRUE(w.Save(models_ / "turned.b3d"));
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  TMeshPtr m = TModel::LoadAnimB3D((models_ / "turned.b3d").string(), nullptr);
  ASSERT_NE(m, nullptr) << TModel::last_error;
  m->EntityColor(255, 0, 0);
  m->EntityFX(1);

  TGlobal::RenderWorld();
  ExpectPixel(32, 24, kRed, 1, "rest pose, upper half");
  ExpectPixel(32, 40, kBlack, 1, "rest pose, lower half");

  for (float frame : {0.0f, 5.0f, 10.0f}) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    TAnimation::AnimateMesh(m.get(), frame, 0, 10);
    TGlobal::RenderWorld();
    ExpectPixel(32, 24, kRed, 1, "posed, upper half");
    ExpectPixel(32, 40, kBlack, 1, "posed, lower half");
  }
  EXPECT_NO_GL_ERROR();
}
