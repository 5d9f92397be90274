// Mesh drawing read back as pixels: draw order of transparent and ordered
// meshes, blend modes, texture environment modes and layers, vertex
// buffers, and triangles or textures that cannot be drawn.

#include <gtest/gtest.h>

#include <string>

#include "engine/hardware_info.h"
#include "engine/sprite.h"
#include "render_gl_support.h"

namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

class MeshDrawGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera_ = TCamera::CreateCamera(nullptr);
  }

  // The square (-1, -1)..(1, 1) at z 2 (pixels 16..47), triangles (0, 1, 2)
  // (upper left, around pixel (24, 24)) and (0, 2, 3) (lower right, around
  // (40, 40)), after `padding` degenerate triangles.
  static TSurfacePtr Square(TMesh& mesh, int padding) {
    TSurfacePtr s = mesh.CreateSurface(nullptr);
    s->AddVertex(-1, -1, 2, 0, 1);
    s->AddVertex(-1, 1, 2, 0, 0);
    s->AddVertex(1, 1, 2, 1, 0);
    s->AddVertex(1, -1, 2, 1, 1);
    for (int i = 0; i < padding; ++i) s->AddTriangle(0, 0, 0);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return s;
  }

  TCameraPtr camera_;
};

TEST_F(MeshDrawGlTest, TransparentMeshesAreDrawnFarToNear) {
  // Made near first; drawn far (green) first, then near (red) over it:
  // 0.5 red + 0.5 (0.5 green) = (127.5, 63.75, 0).
  TMeshPtr near_red = Quad(-5, -5, 5, 5, 4, 255, 0, 0);
  TMeshPtr far_green = Quad(-5, -5, 5, 5, 8, 0, 255, 0);
  near_red->EntityAlpha(0.5f);
  far_green->EntityAlpha(0.5f);
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, {128, 64, 0}, 2);
  EXPECT_FLOAT_EQ(near_red->alpha_order, 16.0f);
  EXPECT_FLOAT_EQ(far_green->alpha_order, 64.0f);
}

TEST_F(MeshDrawGlTest, OrderedMeshesIgnoreDepth) {
  // A solid red wall at z 5; a green background layer in front of it on
  // the left (drawn first, writes no depth: hidden); a blue overlay behind
  // it on the top (drawn last without depth test: shows).
  Quad(-10, -10, 10, 10, 5, 255, 0, 0);
  TMeshPtr background = Quad(-10, -10, 0, 10, 2, 0, 255, 0);
  background->EntityOrder(1);
  TMeshPtr overlay = Quad(-10, 0, 10, 10, 10, 0, 0, 255);
  overlay->EntityOrder(-1);
  TGlobal::RenderWorld();
  ExpectPixel(16, 48, kRed, 0, "background under the wall");
  ExpectPixel(48, 16, kBlue, 0, "overlay over the wall");
  ExpectPixel(48, 48, kRed, 0, "wall");
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, BlendModesMixWithWhatIsBehind) {
  // Behind: the clear colour (200, 100, 50).
  const struct {
    const char* what;
    int entity_blend, surface_blend;
    float alpha;
    Rgb colour, expected;
  } cases[] = {
      // 0.5 src + 0.5 dst.
      {"alpha", 1, 0, 0.5f, {0, 0, 255}, {100, 50, 153}},
      // src x dst: 200 x 128/255 = 100.4.
      {"multiply", 2, 0, 1, {128, 255, 0}, {100, 100, 0}},
      // src + dst.
      {"add", 3, 0, 1, {50, 50, 50}, {250, 150, 100}},
      {"surface add under entity 0", 0, 3, 1, {50, 50, 50}, {250, 150, 100}},
      {"entity multiply over surface add", 2, 3, 1, {128, 255, 0}, {100, 100, 0}},
  };
  for (const auto& c : cases) {
    ResetEngineLists();
    camera_ = TCamera::CreateCamera(nullptr);
    camera_->CameraClsColor(200, 100, 50);
    TMeshPtr q = Quad(-5, -5, 5, 5, 4, c.colour.r, c.colour.g, c.colour.b);
    q->EntityAlpha(c.alpha);
    q->brush->blend = c.entity_blend;
    q->GetSurface(1)->brush->blend = c.surface_blend;
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, c.expected, 1, c.what);
  }
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, TextureEnvironmentModesCombineTextureAndColour) {
  // C = the full-bright colour, T = the texel (0..1).
  const struct {
    const char* what;
    int mode;
    Rgb colour;
    uint32_t texel;
    Rgb expected;
  } cases[] = {
      {"replace", 1, {255, 128, 0}, 0xFF8040FF, {128, 64, 255}},
      // C x T: red 1 x 0.502, green 0.502 x 0.251 = 0.126 -> 32.
      {"modulate", 2, {255, 128, 0}, 0xFF8040FF, {128, 32, 0}},
      {"add", 3, {255, 128, 0}, 0xFF8040FF, {255, 192, 255}},
      // 2 C T: red 2 x 0.502 = 1.004 -> 255; green 2 x 0.502 x 0.251 = 0.252.
      {"modulate x 2", 5, {255, 128, 0}, 0xFF8040FF, {255, 64, 0}},
      // 4 sum (C - 0.5)(T - 0.5) with C white, T (192, 128, 128):
      // 4 (0.5 x 0.2529 + 2 x 0.5 x 0.00196) = 0.514 -> 131 in every channel.
      {"dot3", 4, {255, 255, 255}, 0xFFC08080, {131, 131, 131}},
  };
  for (const auto& c : cases) {
    ResetEngineLists();
    TTexture::TextureFilter("", 9);
    camera_ = TCamera::CreateCamera(nullptr);
    TMeshPtr q = Quad(-5, -5, 5, 5, 4, c.colour.r, c.colour.g, c.colour.b);
    TTexturePtr t = SolidTexture("env" + std::to_string(c.mode) + ".png", c.texel, 1);
    ASSERT_TRUE(t);
    t->TextureBlend(c.mode);
    q->EntityTexture(t, 0, 0);
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, c.expected, 2, c.what);
  }
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, CoordinateSetAndLayersAndTheirClientArrays) {
  // Texture left half red, right half green; set 0 samples u 0.25, set 1
  // u 0.75. Coordinate set 2 means set 1.
  auto p = platform::Pixmap::Create(4, 4, platform::kFormatRGB888);
  p->ClearPixels(0xFFFF0000);
  for (int y = 0; y < 4; ++y) {
    p->WritePixel(2, y, 0xFF00FF00);
    p->WritePixel(3, y, 0xFF00FF00);
  }
  ASSERT_TRUE(platform::SavePixmapPNG(*p, "halves.png", 1));
  TTexturePtr halves = TTexture::LoadTexture("halves.png", 1);
  ASSERT_TRUE(halves);
  halves->TextureBlend(1);
  TMeshPtr q = Quad(-5, -5, 5, 5, 4, 255, 255, 255);
  TSurfacePtr s = q->GetSurface(1);
  for (int v = 0; v < 4; ++v) {
    s->VertexTexCoords(v, 0.25f, 0.5f, 0, 0);
    s->VertexTexCoords(v, 0.75f, 0.5f, 0, 1);
  }
  q->EntityTexture(halves, 0, 0);
  for (int coords : {0, 1, 2}) {
    halves->TextureCoords(coords);
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, coords == 0 ? kRed : kGreen, 2, "coords " + std::to_string(coords));
  }

  // Two layers on grey (128): layer 0 modulates by 0.5 grey, layer 1 adds
  // (0, 64, 0): (64, 128, 64). Without texture units only the last layer
  // is drawn: 128 + (0, 64, 0).
  ResetEngineLists();
  TTexture::TextureFilter("", 9);
  camera_ = TCamera::CreateCamera(nullptr);
  q = Quad(-5, -5, 5, 5, 4, 128, 128, 128);
  TTexturePtr grey = SolidTexture("grey.png", 0xFF808080, 1);
  TTexturePtr green = SolidTexture("green.png", 0xFF004000, 1);
  grey->TextureBlend(2);
  green->TextureBlend(3);
  q->EntityTexture(grey, 0, 0);
  q->GetSurface(1)->brush->BrushTexture(green, 0, 1);  // layer 1 from the surface brush
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, {64, 128, 64}, 2, "two layers");
  // Every unit the draw used is switched back off, coordinate arrays too.
  for (int unit = 0; unit < 2; ++unit) {
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE) << unit;
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE) << unit;
  }
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glClientActiveTextureARB(GL_TEXTURE0_ARB);

  const int saved = THardwareInfo::vbo_support;
  const int saved_enabled = TGlobal::vbo_enabled;
  THardwareInfo::vbo_support = TGlobal::vbo_enabled = 0;
  TGlobal::RenderWorld();
  THardwareInfo::vbo_support = saved;
  TGlobal::vbo_enabled = saved_enabled;
  ExpectPixel(32, 32, {128, 192, 128}, 2, "one unit");
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, FreedTextureDrawsAsNoTexture) {
  TMeshPtr q = Quad(-5, -5, 5, 5, 4, 255, 0, 0);
  TTexturePtr t = SolidTexture("gone.png", 0xFF00FF00, 1);
  ASSERT_TRUE(t);
  t->TextureBlend(1);
  q->EntityTexture(t, 0, 0);
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, kGreen, 0, "textured");
  t->FreeTexture();
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, kRed, 0, "texture freed");
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, SphereAndCubeMapLayersGenerateTheirCoordinates) {
  // One colour on every face: whatever direction is looked up, the sphere
  // shows it (replace mode), and the cube map's name is never bound to the
  // 2D target.
  for (int flags : {1 | 64, 1 | 128}) {
    ResetEngineLists();
    camera_ = TCamera::CreateCamera(nullptr);
    TMeshPtr ball = TMesh::CreateSphere(16, nullptr);
    ball->PositionEntity(0, 0, 4, 0);
    ball->EntityColor(255, 0, 0);
    ball->EntityFX(1);
    auto p = platform::Pixmap::Create(flags & 128 ? 24 : 4, 4, platform::kFormatRGB888);
    p->ClearPixels(0xFF00FF00);
    const std::string name = "env_map" + std::to_string(flags) + ".png";
    ASSERT_TRUE(platform::SavePixmapPNG(*p, name, 1));
    TTexturePtr t = TTexture::LoadTexture(name, flags);
    ASSERT_TRUE(t);
    t->TextureBlend(1);
    ball->EntityTexture(t, 0, 0);
    TGlobal::RenderWorld();
    ExpectPixel(32, 32, kGreen, 0, "flags " + std::to_string(flags));
    EXPECT_NO_GL_ERROR() << flags;
  }
}

TEST_F(MeshDrawGlTest, TrianglesBeyondTheVerticesAreNotDrawn) {
  // Client arrays (2 triangles) and buffers (250): the lower-right triangle
  // names vertex 99, or its vertex 3 lies beyond a cut colour array; the
  // other triangle is drawn all the same.
  for (int padding : {0, 248}) {
    for (bool cut : {false, true}) {
      ResetEngineLists();
      camera_ = TCamera::CreateCamera(nullptr);
      TMeshPtr m = TMesh::CreateMesh(nullptr);
      m->EntityColor(255, 0, 0);
      m->EntityFX(1);
      TSurfacePtr s = Square(*m, padding);
      if (cut) {
        s->vert_col.resize(3 * 4);
      } else {
        s->tris[3 * (padding + 1)] = 99;  // stored reversed: the third corner
      }
      TGlobal::RenderWorld();
      const std::string what =
          std::to_string(padding + 2) + " triangles, " + (cut ? "cut colours" : "index 99");
      ExpectPixel(24, 24, kRed, 0, what);
      ExpectPixel(40, 40, kBlack, 0, what);
      if (padding > 0 && TGlobal::vbo_enabled) {
        EXPECT_NE(s->vbo_id[0], 0u) << what;
      }
      EXPECT_NO_GL_ERROR();
    }
  }
}

TEST_F(MeshDrawGlTest, SurfacesOf250TrianglesLiveInBuffers) {
  if (!TGlobal::vbo_enabled) GTEST_SKIP() << "the driver offers no vertex buffer objects";
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  m->EntityColor(0, 0, 255);
  m->EntityFX(1);
  TSurfacePtr s = Square(*m, 247);  // 249 triangles
  TGlobal::RenderWorld();
  EXPECT_EQ(s->vbo_id[0], 0u);
  ExpectPixel(40, 40, kBlue, 0, "249 from client arrays");

  s->AddTriangle(0, 0, 0);  // 250
  TGlobal::RenderWorld();
  EXPECT_NE(s->vbo_id[0], 0u);
  EXPECT_EQ(s->reset_vbo, 0);
  ExpectPixel(40, 40, kBlue, 0, "250 from buffers");

  // Down to 249: the buffers go; back at 250 new ones hold everything.
  s->ClearSurface(0, 1);
  for (int i = 0; i < 247; ++i) s->AddTriangle(0, 0, 0);
  s->AddTriangle(0, 1, 2);
  s->AddTriangle(0, 2, 3);
  TGlobal::RenderWorld();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s->vbo_id[i], 0u) << i;
  EXPECT_EQ(s->reset_vbo, -1);
  s->VertexColor(0, 0, 0, 0, 1);  // a change while unbuffered
  s->AddTriangle(0, 0, 0);
  m->EntityFX(1 | 2);  // vertex colours
  TGlobal::RenderWorld();
  EXPECT_NE(s->vbo_id[0], 0u);
  const Rgb px = Pixel(40, 40);
  EXPECT_LT(px.r + px.g + px.b, 255 * 3) << "vertex colour from the new buffer";

  // Buffers switched off: a surface of 250 triangles is drawn from client
  // arrays but keeps its buffers (only a smaller one loses them).
  const GLuint kept = s->vbo_id[0];
  TGlobal::vbo_enabled = 0;
  m->EntityFX(1);
  TGlobal::RenderWorld();
  TGlobal::vbo_enabled = 1;
  EXPECT_EQ(s->vbo_id[0], kept);
  ExpectPixel(40, 40, kBlue, 0, "250 from client arrays");
  EXPECT_NO_GL_ERROR();
}

TEST_F(MeshDrawGlTest, AnimatedPositionsComeFromTheAnimatedSurfaces) {
  // The animated copy holds the square moved 1 to the right (8 pixels).
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  m->EntityColor(0, 255, 0);
  m->EntityFX(1);
  TSurfacePtr s = Square(*m, 0);
  auto a = std::make_shared<TSurface>();
  for (int v = 0; v < 4; ++v) a->AddVertex(s->VertexX(v) + 1, s->VertexY(v), s->VertexZ(v));
  m->anim_surf_list.AddLast(a);
  m->anim = 1;
  TGlobal::RenderWorld();
  ExpectPixel(17, 32, kGreen, 0, "own positions without anim_render");
  m->anim_render = 1;
  TGlobal::RenderWorld();
  ExpectPixel(17, 32, kBlack, 0, "animated positions");
  ExpectPixel(54, 32, kGreen, 0, "animated positions");
}

TEST_F(MeshDrawGlTest, SpritesFaceTheCamera) {
  // The camera turned yaw 90 (to the left) looks along -x; a sprite at
  // x -5 of half-size 0.5 covers 32 +- 3.2 pixels.
  camera_->RotateEntity(0, 90, 0, 0);
  TSpritePtr sprite = TSprite::CreateSprite(nullptr);
  sprite->PositionEntity(-5, 0, 0, 0);
  sprite->ScaleSprite(0.5f, 0.5f);
  sprite->EntityColor(255, 0, 0);
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, kRed, 0, "sprite");
  ExpectPixel(37, 32, kBlack, 0, "beside the sprite");
  // A handle of (1, 1) puts the square's corner (1, 1) at the sprite's
  // position: the square now lies below and to one side of the centre.
  sprite->HandleSprite(1, 1);
  TGlobal::RenderWorld();
  ExpectPixel(32, 32, kBlack, 0, "centre after the handle");
  EXPECT_NO_GL_ERROR();
}

}  // namespace
