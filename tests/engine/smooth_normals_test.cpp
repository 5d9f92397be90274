#include "collision/smooth_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Mesh {
  std::vector<float> coords;
  std::vector<uint32_t> tris;
  std::vector<float> normals;
  void Vertex(float x, float y, float z) { coords.insert(coords.end(), {x, y, z}); }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { tris.insert(tris.end(), {a, b, c}); }
  void Smooth() {
    normals.assign(coords.size(), 9.0f);
    colSmoothNormals(static_cast<int>(tris.size() / 3), static_cast<int>(coords.size() / 3),
                     tris.data(), coords.data(), normals.data());
  }
  void ExpectNormal(int v, float x, float y, float z) const {
    EXPECT_NEAR(normals[3 * v], x, 1e-6f) << "vertex " << v;
    EXPECT_NEAR(normals[3 * v + 1], y, 1e-6f) << "vertex " << v;
    EXPECT_NEAR(normals[3 * v + 2], z, 1e-6f) << "vertex " << v;
  }
};

}  // namespace

TEST(SmoothNormals, FlatQuadGetsItsFaceNormal) {
  Mesh m;
  m.Vertex(0, 0, 0);
  m.Vertex(1, 0, 0);
  m.Vertex(1, 1, 0);
  m.Vertex(0, 1, 0);
  // Face normal (p1 - p0) x (p2 - p1): (1,0,0) x (0,1,0) = (0,0,1) for both.
  m.Tri(0, 1, 2);
  m.Tri(0, 2, 3);
  m.Smooth();
  for (int v = 0; v < 4; ++v) m.ExpectNormal(v, 0, 0, 1);
}

// Triangle A (normal +z) has a corner at the origin; triangle B (normal +x)
// a corner `offset` away from it. Within 1e-6 on every axis the two corners
// share one normal, (1, 0, 1) / sqrt 2; further apart each keeps its face's.
TEST(SmoothNormals, PositionsWithinToleranceShareANormal) {
  struct Case {
    float offset;
    bool shared;
  } cases[] = {{0.0f, true}, {0.0000005f, true}, {0.00001f, false}};
  const float h = static_cast<float>(std::sqrt(0.5));
  for (const Case& c : cases) {
    Mesh m;
    m.Vertex(0, 0, 0);
    m.Vertex(1, 0, 0);
    m.Vertex(1, 1, 0);
    m.Vertex(0, c.offset, 0);
    m.Vertex(0, 1, 0);
    m.Vertex(0, 1, 1);
    m.Tri(0, 1, 2);  // (1,0,0) x (0,1,0) = +z
    m.Tri(3, 4, 5);  // (0,1,0) x (0,0,1) = +x
    m.Smooth();
    SCOPED_TRACE(c.offset);
    if (c.shared) {
      m.ExpectNormal(0, h, 0, h);
      m.ExpectNormal(3, h, 0, h);
    } else {
      m.ExpectNormal(0, 0, 0, 1);
      m.ExpectNormal(3, 1, 0, 0);
    }
  }
}

TEST(SmoothNormals, DegenerateTrianglesAndLooseVerticesGiveNoNaN) {
  Mesh m;
  m.Vertex(0, 0, 0);
  m.Vertex(1, 0, 0);
  m.Vertex(1, 1, 0);
  m.Vertex(5, 5, 5);  // used by no triangle
  m.Vertex(1, 0, 0);  // a second copy of vertex 1's position
  m.Tri(0, 1, 2);
  m.Tri(0, 1, 4);  // zero area: 1 and 4 coincide
  m.Tri(1, 1, 1);
  m.Tri(0, 1, 99);  // an index past the vertices is left out
  m.Smooth();
  for (float n : m.normals) EXPECT_FALSE(std::isnan(n));
  m.ExpectNormal(0, 0, 0, 1);  // only the real face counts
  m.ExpectNormal(4, 0, 0, 1);  // shares vertex 1's position
  m.ExpectNormal(3, 0, 0, 0);
}
