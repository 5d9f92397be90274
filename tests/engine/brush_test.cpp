/*
 * Checks TBrush and its helpers: the default colour and empty texture layers, 0–255 colour scaled
 * to 0..1, how BrushTexture grows no_texs and clamps the frame to the texture's frame count, which
 * fields CompareBrushes weighs, that GetSurfaceBrush hands back an independent copy sharing
 * texture pointers, and that LoadBrush of a missing file still yields a brush. Each test builds
 * its own brushes and textures, so no test depends on another's state.
 */
#include "engine/brush.h"

#include <gtest/gtest.h>

#include "engine/surface.h"
#include "engine/texture.h"
#include "engine_test_support.h"

class BrushTest : public EngineTest {};

TEST_F(BrushTest, DefaultsAndCreate) {
  TBrush b;
  EXPECT_EQ(b.red, 1.0f);
  EXPECT_EQ(b.green, 1.0f);
  EXPECT_EQ(b.blue, 1.0f);
  EXPECT_EQ(b.alpha, 1.0f);
  EXPECT_EQ(b.shine, 0.0f);
  EXPECT_EQ(b.blend, 0);
  EXPECT_EQ(b.fx, 0);
  EXPECT_EQ(b.no_texs, 0);
  for (const auto& t : b.tex) EXPECT_EQ(t, nullptr);
  // Each channel is divided by 255, so 128 gives about 0.502.
  TBrushPtr c = TBrush::CreateBrush(255, 128, 0);
  EXPECT_FLOAT_EQ(c->red, 1.0f);
  EXPECT_FLOAT_EQ(c->green, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c->blue, 0.0f);
}

TEST_F(BrushTest, TextureLayersAndFrames) {
  auto t = std::make_shared<TTexture>();
  t->no_frames = 4;
  TBrush b;
  // Setting layer 3 counts layers 0..3, so no_texs becomes 4 although layers 0..2 stay empty.
  b.BrushTexture(t, 0, 3);
  EXPECT_EQ(b.no_texs, 4);
  EXPECT_EQ(b.tex[0], nullptr);
  EXPECT_EQ(b.tex[3], t);
  b.BrushTexture(t, 0, 1);
  EXPECT_EQ(b.no_texs, 4);  // never decreases
  struct Case {
    int frames, frame, expected;
  } cases[] = {{4, 7, 3}, {4, -2, 0}, {4, 2, 2}, {1, 5, 0}, {0, 3, 0}, {0, -1, 0}};
  for (const Case& c : cases) {
    t->no_frames = c.frames;
    b.BrushTexture(t, c.frame, 0);
    EXPECT_EQ(b.tex_frame, c.expected) << c.frames << " frames, frame " << c.frame;
  }
  b.BrushTexture(nullptr, 2, 0);  // a null texture empties the layer
  EXPECT_EQ(b.tex[0], nullptr);
  // With no texture the requested frame is kept as given, without clamping.
  EXPECT_EQ(b.tex_frame, 2);
  b.BrushTexture(t, 0, 8);  // outside 0..7: nothing changes
  b.BrushTexture(t, 0, -1);
  EXPECT_EQ(b.no_texs, 4);
  EXPECT_EQ(b.tex_frame, 2);
  EXPECT_EQ(TTexture::GetBrushTexture(&b, 3), t);
  EXPECT_EQ(TTexture::GetBrushTexture(&b, 8), nullptr);
  EXPECT_EQ(TTexture::GetBrushTexture(nullptr, 0), nullptr);
}

TEST_F(BrushTest, CompareBrushes) {
  auto t1 = std::make_shared<TTexture>();
  auto t2 = std::make_shared<TTexture>();  // as if loaded again from the same file
  t2->file = t1->file;
  TBrush a, b;
  // Two null brushes count as equal, but a null against a real brush never does.
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, nullptr), 1);
  EXPECT_EQ(TBrush::CompareBrushes(&a, nullptr), 0);
  EXPECT_EQ(TBrush::CompareBrushes(nullptr, &a), 0);
  a.name = "one";
  b.tex_frame = 3;
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), 1);  // name and frame do not count
  a.BrushTexture(t1, 0, 0);
  b.BrushTexture(t2, 0, 0);
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), 0);  // different texture objects
  b.BrushTexture(t1, 0, 0);
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), 1);
  b.BrushShininess(0.5f);
  EXPECT_EQ(TBrush::CompareBrushes(&a, &b), 0);
}

TEST_F(BrushTest, CopiesAreIndependentAndShareTextures) {
  auto t = std::make_shared<TTexture>();
  TSurface s;
  s.brush->BrushTexture(t, 0, 0);
  s.brush->BrushColor(10, 20, 30);
  TBrushPtr copy = TBrush::GetSurfaceBrush(&s);
  EXPECT_EQ(copy->tex[0], t);
  copy->BrushColor(255, 255, 255);
  // The colour was copied, so the surface's own brush still holds 10/255.
  EXPECT_FLOAT_EQ(s.brush->red, 10.0f / 255.0f);
  EXPECT_EQ(TBrush::GetSurfaceBrush(nullptr), nullptr);
}

TEST_F(BrushTest, LoadBrushOfMissingFileHasOneEmptyLayer) {
  TBrushPtr b = TBrush::LoadBrush("no/such/texture_file.png", 1, 2, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->no_texs, 1);
  EXPECT_EQ(b->tex[0], nullptr);
}
