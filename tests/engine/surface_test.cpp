/*
 * Tests TSurface's vertex and triangle storage. Vertex and triangle arrays grow by doubling their
 * capacity. Z and normal Z are stored negated, and colours are stored on a 0 to 1 scale but read
 * back on 0 to 255. Triangle indices are stored in reverse order, yet TriangleVertex returns them
 * in the order given. The tests also cover Copy, removal and clearing, and Compare, which sorts
 * opaque surfaces before alpha-enabled ones.
 */
#include "engine/surface.h"

#include <gtest/gtest.h>

// Capacity starts at 1 and doubles once the count reaches it, so four vertices leave room for
// eight.
TEST(Surface, VerticesGrowByDoubling) {
  TSurface s;
  EXPECT_EQ(s.vert_array_size, 1);
  EXPECT_EQ(s.AddVertex(0, 0, 0), 0);
  EXPECT_EQ(s.vert_array_size, 2);
  EXPECT_EQ(s.AddVertex(0, 0, 0), 1);
  EXPECT_EQ(s.AddVertex(0, 0, 0), 2);
  EXPECT_EQ(s.vert_array_size, 4);
  s.AddVertex(0, 0, 0);
  EXPECT_EQ(s.vert_array_size, 8);
  // The arrays are sized to capacity, not count: 8 slots times 3 coordinates is 24, times 2
  // texture coordinates is 16, times 4 colour channels is 32.
  EXPECT_EQ(s.vert_coords.size(), 24u);
  EXPECT_EQ(s.vert_tex_coords1.size(), 16u);
  EXPECT_EQ(s.vert_col.size(), 32u);
  EXPECT_EQ(s.CountVertices(), 4);
}

TEST(Surface, StoresZNegatedAndColoursOnAZeroToOneScale) {
  TSurface s;
  s.reset_vbo = 0;
  const int v = s.AddVertex(1, 2, 3, 0.25f, 0.75f, 9);
  EXPECT_EQ(s.reset_vbo, 0);  // a new vertex alone marks nothing
  EXPECT_EQ(s.vert_coords[2], -3.0f);
  EXPECT_EQ(s.VertexZ(v), 3.0f);
  // A new vertex defaults to white, which reads back as 255.
  EXPECT_EQ(s.VertexRed(v), 255.0f);  // white
  EXPECT_EQ(s.VertexAlpha(v), 1.0f);
  EXPECT_EQ(s.VertexU(v, 0), 0.25f);
  EXPECT_EQ(s.VertexV(v, 1), 0.0f);

  s.VertexColor(v, 255, 128, 0, 0.5f);
  // 128 is stored as 128/255 and multiplied back on reading, hence the small tolerance.
  EXPECT_FLOAT_EQ(s.vert_col[1], 128.0f / 255.0f);
  EXPECT_NEAR(s.VertexGreen(v), 128.0f, 1e-4f);
  EXPECT_EQ(s.VertexAlpha(v), 0.5f);
  EXPECT_EQ(s.reset_vbo, TSurface::kVboColors);

  s.VertexNormal(v, 0, 0, 1);
  EXPECT_EQ(s.vert_norm[2], -1.0f);
  EXPECT_EQ(s.VertexNZ(v), 1.0f);

  s.reset_vbo = 0;
  // Only sets 0 and 1 exist, so set 2 writes nothing, yet the texture-coordinate buffer is still
  // flagged.
  s.VertexTexCoords(v, 5, 6, 0, 2);  // no such set: nothing stored
  EXPECT_EQ(s.VertexU(v, 0), 0.25f);
  EXPECT_EQ(s.VertexU(v, 1), 0.0f);
  EXPECT_EQ(s.VertexU(v, 2), 0.0f);
  EXPECT_EQ(s.reset_vbo, TSurface::kVboTexCoords);
  s.VertexTexCoords(v, 5, 6, 0, 1);
  EXPECT_EQ(s.VertexV(v, 1), 6.0f);
  EXPECT_EQ(s.VertexW(v, 1), 0.0f);

  // Indices outside the arrays are ignored rather than written.
  s.VertexCoords(1000, 1, 1, 1);
  s.VertexColor(-1, 1, 1, 1, 1);
  EXPECT_EQ(s.VertexX(1000), 0.0f);
}

TEST(Surface, TrianglesAreStoredReversed) {
  TSurface s;
  for (int i = 0; i < 3; ++i) s.AddVertex(0, 0, 0);
  s.reset_vbo = 0;
  EXPECT_EQ(s.AddTriangle(0, 1, 2), 1);
  EXPECT_EQ(s.tris[0], 2u);
  EXPECT_EQ(s.tris[1], 1u);
  EXPECT_EQ(s.tris[2], 0u);
  EXPECT_EQ(s.TriangleVertex(0, 0), 0);
  EXPECT_EQ(s.TriangleVertex(0, 2), 2);
  EXPECT_EQ(s.reset_vbo, 19);
  EXPECT_EQ(s.tri_array_size, 2);
  EXPECT_EQ(s.AddTriangle(2, 1, 0), 2);
  EXPECT_EQ(s.tri_array_size, 4);
}

TEST(Surface, IndicesBeyond16BitsStayExact) {
  TSurface s;
  for (int i = 0; i < 70000; ++i) s.AddVertex(static_cast<float>(i), 0, 0);
  // 65536 and 69999 would wrap if indices were kept in 16 bits; here they come back unchanged.
  s.AddTriangle(0, 65536, 69999);
  EXPECT_EQ(s.TriangleVertex(0, 1), 65536);
  EXPECT_EQ(s.TriangleVertex(0, 2), 69999);
  EXPECT_EQ(s.VertexX(s.TriangleVertex(0, 2)), 69999.0f);
}

TEST(Surface, TriangleNormalIsUnnormalisedCross) {
  TSurface s;
  s.AddVertex(0, 0, 0);
  s.AddVertex(1, 0, 0);
  s.AddVertex(1, 1, 0);
  s.AddTriangle(0, 1, 2);
  // a = p1 - p0 = (1, 0, 0), b = p2 - p1 = (0, 1, 0): a x b = (0, 0, 1).
  EXPECT_EQ(s.TriangleNX(0), 0.0f);
  EXPECT_EQ(s.TriangleNY(0), 0.0f);
  EXPECT_EQ(s.TriangleNZ(0), 1.0f);
  s.VertexCoords(2, 3, 2, 0);  // b = (2, 2, 0): a x b = (0, 0, 2)
  EXPECT_EQ(s.TriangleNZ(0), 2.0f);
}

TEST(Surface, CopyKeepsCapacityAndDataWithoutBuffers) {
  TSurface s;
  for (int i = 0; i < 5; ++i) {
    s.AddVertex(static_cast<float>(i), 1, 2, 0.5f, 0.5f);
    s.VertexColor(i, 10, 20, 30, 0.25f);
  }
  s.AddTriangle(0, 1, 2);
  s.brush->BrushColor(0, 255, 0);
  s.reset_vbo = 0;
  s.alpha_enable = 1;
  // The copy gets its own brush, reset_vbo of -1 and zeroed buffer ids, while alpha_enable comes
  // back 0.
  TSurfacePtr c = s.Copy();
  EXPECT_EQ(c->vert_array_size, 8);
  EXPECT_EQ(c->CountVertices(), 5);
  EXPECT_EQ(c->vert_coords, s.vert_coords);
  EXPECT_EQ(c->vert_col, s.vert_col);
  EXPECT_EQ(c->tris, s.tris);
  EXPECT_NE(c->brush, s.brush);
  EXPECT_EQ(c->brush->green, 1.0f);
  EXPECT_EQ(c->reset_vbo, -1);
  EXPECT_EQ(c->alpha_enable, 0);
  for (unsigned id : c->vbo_id) EXPECT_EQ(id, 0u);
}

TEST(Surface, ClearAndRemove) {
  TSurface s;
  for (int i = 0; i < 8; ++i) {
    s.AddVertex(static_cast<float>(i), static_cast<float>(2 * i), static_cast<float>(3 * i),
                0.1f * i, 0.2f * i);
    s.VertexNormal(i, 0, 1, 0);
    s.VertexColor(i, static_cast<float>(10 * i), 0, 0, 0.5f);
    s.VertexTexCoords(i, 0.3f * i, 0.4f * i, 0, 1);
  }
  s.AddTriangle(2, 5, 7);
  // Only vertices named by a triangle survive, renumbered in order: old 2, 5 and 7 become 0, 1 and
  // 2, and the triangle is rewritten to match.
  TSurface::RemoveVerts(s);
  ASSERT_EQ(s.CountVertices(), 3);
  const int old_index[] = {2, 5, 7};
  for (int n = 0; n < 3; ++n) {
    const float i = static_cast<float>(old_index[n]);
    EXPECT_FLOAT_EQ(s.VertexX(n), i);
    EXPECT_FLOAT_EQ(s.VertexZ(n), 3 * i);
    EXPECT_FLOAT_EQ(s.VertexNY(n), 1.0f);
    EXPECT_NEAR(s.VertexRed(n), 10 * i, 1e-3f);
    EXPECT_FLOAT_EQ(s.VertexAlpha(n), 1.0f);
    EXPECT_FLOAT_EQ(s.VertexU(n, 0), 0.1f * i);
    EXPECT_FLOAT_EQ(s.VertexV(n, 1), 0.4f * i);
  }
  EXPECT_EQ(s.TriangleVertex(0, 0), 0);
  EXPECT_EQ(s.TriangleVertex(0, 1), 1);
  EXPECT_EQ(s.TriangleVertex(0, 2), 2);

  s.AddTriangle(2, 1, 0);
  s.AddTriangle(0, 2, 1);
  // Removing triangle 1 shifts the later triangle (0, 2, 1) down into index 1.
  TSurface::RemoveTri(s, 1);
  ASSERT_EQ(s.CountTriangles(), 2);
  EXPECT_EQ(s.TriangleVertex(1, 0), 0);
  EXPECT_EQ(s.TriangleVertex(1, 1), 2);

  // The first flag clears vertices only and shrinks their capacity to 1. The second flag, used
  // below, clears triangles.
  s.ClearSurface(1, 0);
  EXPECT_EQ(s.CountVertices(), 0);
  EXPECT_EQ(s.vert_array_size, 1);
  EXPECT_EQ(s.CountTriangles(), 2);  // still naming vertices that are gone
  EXPECT_EQ(s.reset_vbo, -1);
  s.ClearSurface(0, 1);
  EXPECT_EQ(s.CountTriangles(), 0);
  EXPECT_EQ(s.tri_array_size, 1);
}

// Compare gives -1, 1 or 0, so a sort places surfaces without alpha before those with it.
TEST(Surface, CompareSortsOpaqueFirst) {
  TSurface a, b;
  b.alpha_enable = 1;
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);
  EXPECT_EQ(a.Compare(a), 0);
}
