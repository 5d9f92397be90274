// The collision tree: gathering, construction, and swept spheres against
// its triangles.

#include <cmath>
#include <limits>
#include <vector>

#include "col_test_support.h"
#include "collision/col_mesh.h"
#include "collision/col_results.h"
#include "collision/col_sweep.h"

using namespace coltest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A triangle shrunk to the point c: its centre (3c x 0.33333334) sorts like c.
void PointTri(TestSurface& s, const ColVector& c) { s.Tri(c, c, c); }

std::vector<int> List(const ColNode* node) { return node->triangles; }

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

int CountNodes(const ColNode* node) {
  if (!node) return 0;
  return 1 + CountNodes(node->left.get()) + CountNodes(node->right.get());
}

// The test triangle of the sweep cases: stored corners (0,0,0), (0,4,0),
// (4,0,0) in the plane z = 0; normal (0,4,0) x (4,0,0) = (0,0,-16), i.e.
// (0,0,-1): solid for movers coming from -z.
TestSurface FacingMinusZ(float z = 0.0f) {
  TestSurface s;
  s.Tri(V(0, 0, z), V(0, 4, z), V(4, 0, z));
  return s;
}

}  // namespace

TEST(ColMeshData, AddSurfaceAppendsTrianglesThenVerticesAsGiven) {
  auto data = colMeshDataNew();
  const int16_t first[] = {0, 1, 2, 2, 1, -1};  // -1: an index past 32767
  const float first_coords[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  colMeshDataAddSurface(*data, 2, 3, first, first_coords, 4);
  const int16_t second[] = {3, 3, 3};
  const float second_coords[] = {-1, -2, -3};
  colMeshDataAddSurface(*data, 1, 1, second, second_coords, 6);

  ASSERT_EQ(data->triangles.size(), 3u);
  const int expected[3][5] = {{4, 0, 1, 2, 0}, {4, 2, 1, -1, 1}, {6, 3, 3, 3, 0}};
  for (int i = 0; i < 3; ++i) {
    const ColTriangle& t = data->triangles[i];
    EXPECT_EQ(t.surface, expected[i][0]) << i;
    EXPECT_EQ(t.v0, expected[i][1]) << i;
    EXPECT_EQ(t.v1, expected[i][2]) << i;
    EXPECT_EQ(t.v2, expected[i][3]) << i;
    EXPECT_EQ(t.index, expected[i][4]) << i;
  }
  ASSERT_EQ(data->vertices.size(), 4u);
  EXPECT_VEC_NEAR(data->vertices[1], 4, 5, 6, 0);
  EXPECT_VEC_NEAR(data->vertices[3], -1, -2, -3, 0);

  colMeshDataFree(data);
  EXPECT_EQ(data, nullptr);
  colMeshDataFree(data);  // no handle: nothing
}

TEST(ColMeshBuild, SixteenTrianglesMakeASingleLeaf) {
  TestSurface s;
  for (int k = 0; k < 16; ++k) PointTri(s, V(static_cast<float>(k), 0, -1));
  auto mesh = BuildMesh({s});
  ASSERT_TRUE(mesh->root);
  EXPECT_FALSE(mesh->root->left);
  EXPECT_FALSE(mesh->root->right);
  EXPECT_EQ(List(mesh->root.get()), Range(0, 15));
  ASSERT_EQ(mesh->leaves.size(), 1u);
  EXPECT_EQ(mesh->leaves[0], mesh->root.get());
  EXPECT_VEC_NEAR(mesh->root->box.min, 0, 0, -1, 0);
  EXPECT_VEC_NEAR(mesh->root->box.max, 15, 0, -1, 0);
  colMeshFree(mesh);
  EXPECT_EQ(mesh, nullptr);
}

// 17 triangles along y, listed from the top down: the root splits on y into
// a left leaf of the 8 lowest (triangle numbers 16 .. 9, sorted by y) and a
// right leaf of the other 9.
TEST(ColMeshBuild, SeventeenTrianglesSplitIntoEightAndNine) {
  TestSurface s;
  for (int k = 16; k >= 0; --k) {
    const float y = static_cast<float>(k);
    s.Tri(V(0, y, 0), V(1, y, 0), V(0, y + 0.5f, 0));
  }
  auto mesh = BuildMesh({s});
  const ColNode* root = mesh->root.get();
  ASSERT_TRUE(root->left && root->right);
  EXPECT_TRUE(root->triangles.empty());
  EXPECT_VEC_NEAR(root->box.min, 0, 0, 0, 0);
  EXPECT_VEC_NEAR(root->box.max, 1, 16.5f, 0, 0);
  EXPECT_EQ(List(root->left.get()), (std::vector<int>{16, 15, 14, 13, 12, 11, 10, 9}));
  EXPECT_EQ(List(root->right.get()), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // Leaf boxes: y 0 .. 7.5 and 8 .. 16.5.
  EXPECT_VEC_NEAR(root->left->box.max, 1, 7.5f, 0, 0);
  EXPECT_VEC_NEAR(root->right->box.min, 0, 8, 0, 0);
  ASSERT_EQ(mesh->leaves.size(), 2u);
  EXPECT_EQ(mesh->leaves[0], root->left.get());
  EXPECT_EQ(mesh->leaves[1], root->right.get());
}

// 17 point triangles k = 0 .. 16 at (sx k, sy (16 - k), sz ((5k) mod 17)):
// extents 16 sx, 16 sy, 16 sz. The 8 lowest keys are k = 0 .. 7 on x,
// k = 16 .. 9 on y, and on z the k with 5k mod 17 in 0 .. 7, i.e.
// k = 7m mod 17 for m = 0 .. 7 (7 is 5's inverse mod 17).
TEST(ColMeshBuild, SplitsTheLongestExtentPreferringYThenZ) {
  const std::vector<int> on_x = Range(0, 7);
  const std::vector<int> on_y = {16, 15, 14, 13, 12, 11, 10, 9};
  const std::vector<int> on_z = {0, 7, 14, 4, 11, 1, 8, 15};
  struct Case {
    float sx, sy, sz;
    const std::vector<int>* left;
  } cases[] = {
      {1, 1, 1, &on_y},  // all equal: y
      {2, 1, 2, &on_z},  // x = z > y: z
      {2, 1, 1, &on_x},  // x longest
      {1, 2, 1, &on_y},  // y longest
      {1, 1, 2, &on_z},  // z longest
      {2, 2, 1, &on_y},  // x = y > z: y
      {1, 2, 2, &on_y},  // y = z > x: y
  };
  for (const Case& c : cases) {
    TestSurface s;
    for (int k = 0; k <= 16; ++k) {
      PointTri(s, V(c.sx * static_cast<float>(k), c.sy * static_cast<float>(16 - k),
                    c.sz * static_cast<float>((5 * k) % 17)));
    }
    auto mesh = BuildMesh({s});
    ASSERT_TRUE(mesh->root->left) << c.sx << " " << c.sy << " " << c.sz;
    EXPECT_EQ(List(mesh->root->left.get()), *c.left) << c.sx << " " << c.sy << " " << c.sz;
  }
}

// Odd triangles have centre y 0, even ones y 1 (x spreads them, y is the
// longest extent): the 8 odd ones go left and each side keeps list order.
TEST(ColMeshBuild, EqualKeysKeepTheirListOrderAcrossTheSplit) {
  TestSurface s;
  for (int k = 0; k <= 16; ++k) {
    const float x = 0.1f * static_cast<float>(k);
    const float y = (k % 2 == 0) ? 1.0f : 0.0f;
    s.Tri(V(x, y - 1.0f, 0), V(x, y + 2.0f, 0), V(x, y + 2.0f, 0));  // centre y: y + 1
  }
  auto mesh = BuildMesh({s});
  ASSERT_TRUE(mesh->root->left);
  EXPECT_EQ(List(mesh->root->left.get()), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15}));
  EXPECT_EQ(List(mesh->root->right.get()), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
}

// 40 triangles: 20 / 20 at the root, 10 / 10 below: 7 nodes, 4 leaves,
// listed left to right. z = (7i + 3) mod 40 makes the list order differ
// from the key order.
TEST(ColMeshBuild, LeavesAreListedLeftToRightDepthFirst) {
  TestSurface s;
  for (int i = 0; i < 40; ++i) PointTri(s, V(0, 0, static_cast<float>((7 * i + 3) % 40)));
  auto mesh = BuildMesh({s});
  EXPECT_EQ(CountNodes(mesh->root.get()), 7);
  ASSERT_EQ(mesh->leaves.size(), 4u);
  for (int leaf = 0; leaf < 4; ++leaf) {
    const ColNode* node = mesh->leaves[leaf];
    EXPECT_FALSE(node->left);
    ASSERT_EQ(node->triangles.size(), 10u);
    // Leaf `leaf` holds z = 10 leaf .. 10 leaf + 9.
    EXPECT_FLOAT_EQ(node->box.min.z, 10.0f * static_cast<float>(leaf)) << leaf;
    EXPECT_FLOAT_EQ(node->box.max.z, 10.0f * static_cast<float>(leaf) + 9.0f) << leaf;
  }
  EXPECT_EQ(mesh->leaves[0], mesh->root->left->left.get());
  EXPECT_EQ(mesh->leaves[3], mesh->root->right->right.get());
}

TEST(ColMeshBuild, AMeshWithoutTrianglesIsAnEmptyLeafThatNothingHits) {
  auto mesh = BuildMesh({});
  ASSERT_TRUE(mesh->root);
  EXPECT_FALSE(mesh->root->left);
  EXPECT_TRUE(mesh->root->triangles.empty());
  EXPECT_EQ(mesh->root->box.min.x, kInf);
  EXPECT_EQ(mesh->root->box.max.y, -kInf);
  ASSERT_EQ(mesh->leaves.size(), 1u);

  ColHit hit;
  hit.time = 0.75f;
  hit.surface = 3;
  const ColLine line{V(0, 0, -5), V(0, 0, 10)};
  EXPECT_FALSE(mesh->sweep(line, 1.0f, ColTransform{}, hit));
  EXPECT_EQ(hit.time, 0.75f);
  EXPECT_EQ(hit.surface, 3);
}

// A vertex index past the signed 16-bit range arrives negative: the mesh is
// left out of polygon tests instead of being read out of bounds.
TEST(ColMeshBuild, AnIndexOutsideTheVertexListTakesTheMeshOutOfPolygonTests) {
  auto data = colMeshDataNew();
  const int16_t indices[] = {2, 1, 0, 2, 1, -32768};
  const float coords[] = {0, 0, 0, 0, 4, 0, 4, 0, 0};
  colMeshDataAddSurface(*data, 2, 3, indices, coords, 1);
  auto mesh = colMeshBuild(*data);
  EXPECT_TRUE(mesh->root->triangles.empty());
  ColHit hit;
  EXPECT_FALSE(mesh->sweep({V(1, 1, -5), V(0, 0, 10)}, 0.0f, ColTransform{}, hit));
}

// The cases run the test triangle (plane z = 0, normal (0,0,-1), corners
// (0,0), (0,4), (4,0) in x, y) with the pick test, which writes the contact
// point o + d t - n r.
TEST(ColMeshSweep, FaceEdgeAndCornerContacts) {
  struct Case {
    const char* name;
    ColVector o, d;
    float r;
    bool hit;
    float t;
    ColVector n, point;
  } cases[] = {
      // Face: t = -(n.o - n.p0 - r) / (n.d) = -(5 - 0 - 1) / -10 = 0.4; centre
      // (1,1,-1) lies inside all three edges.
      {"face", V(1, 1, -5), V(0, 0, 10), 1, true, 0.4f, V(0, 0, -1), V(1, 1, 0)},
      {"face ray", V(1, 1, -5), V(0, 0, 10), 0, true, 0.5f, V(0, 0, -1), V(1, 1, 0)},
      // Edge x = 0, 0.6 beside it: contact when (10t - 5)^2 + 0.36 = 1, so
      // t = 0.42; the normal runs from the edge to the centre, (-0.6, 0, -0.8).
      {"edge", V(-0.6f, 1, -5), V(0, 0, 10), 1, true, 0.42f, V(-0.6f, 0, -0.8f), V(0, 1, 0)},
      // Beyond corner (0,0,0), 0.6 away in the plane: the edge x = 0 is
      // reached at s = -0.48 < 0, so the corner answers: z gap 0.8, t = 0.42,
      // normal (-0.36, -0.48, -0.8).
      {"corner", V(-0.36f, -0.48f, -5), V(0, 0, 10), 1, true, 0.42f, V(-0.36f, -0.48f, -0.8f),
       V(0, 0, 0)},
      {"ray beside an edge", V(-0.6f, 1, -5), V(0, 0, 10), 0, false, 0, {}, {}},
      {"from the back", V(1, 1, 5), V(0, 0, -10), 1, false, 0, {}, {}},
      {"along the plane", V(-5, 1, -0.5f), V(10, 0, 0), 1, false, 0, {}, {}},
      {"moving away", V(1, 1, -2), V(0, 0, -10), 1, false, 0, {}, {}},
      {"beyond the segment", V(1, 1, -15), V(0, 0, 10), 1, false, 0, {}, {}},
      // Starts 0.0005 inside the contact distance: t = -(0.9995 - 1) / -10 =
      // -0.00005, and n.o - n.(o + d t) = -0.0005 >= -0.001.
      {"0.0005 deep", V(1, 1, -0.9995f), V(0, 0, 10), 1, true, -0.00005f, V(0, 0, -1), V(1, 1, 0)},
      // 0.002 deep: -0.002 < -0.001.
      {"0.002 deep", V(1, 1, -0.998f), V(0, 0, 10), 1, false, 0, {}, {}},
  };
  auto mesh = BuildMesh({FacingMinusZ()});
  auto sweep = colSweepNew(V(0, 0, 0), V(0, 0, 0), V(1, 1, 1));
  for (const Case& c : cases) {
    auto hit = colHitNew();
    const bool got =
        colPickTest(*sweep, {c.o, c.d}, c.r, *hit, ColTransform{}, mesh.get(), kColMethodPolygon);
    ASSERT_EQ(got, c.hit) << c.name;
    if (!got) {
      EXPECT_EQ(hit->time, 1.0f) << c.name;
      continue;
    }
    EXPECT_NEAR(colResultTime(), c.t, 1e-6f) << c.name;
    EXPECT_NEAR(hit->time, c.t, 1e-6f) << c.name;
    EXPECT_VEC_NEAR(ResultNormal(), c.n.x, c.n.y, c.n.z, 1e-5f);
    EXPECT_VEC_NEAR(ResultPoint(), c.point.x, c.point.y, c.point.z, 1e-5f);
    EXPECT_EQ(colResultSurface(), 1) << c.name;
    EXPECT_EQ(colResultTriangle(), 0) << c.name;
  }
}

// Surface 1 holds one triangle at z = 5; surface 2 one at z = 8 and one at
// z = 2 (its triangle 1). A ray from z = -5 meets z = 2 first: t = 7 / 20.
TEST(ColMeshSweep, AHitNamesTheSurfaceAndItsOwnTriangleNumber) {
  TestSurface second = FacingMinusZ(8);
  second.Tri(V(0, 0, 2), V(0, 4, 2), V(4, 0, 2));
  auto mesh = BuildMesh({FacingMinusZ(5), second});
  ColHit hit;
  ASSERT_TRUE(mesh->sweep({V(1, 1, -5), V(0, 0, 20)}, 0.0f, ColTransform{}, hit));
  EXPECT_FLOAT_EQ(hit.time, 0.35f);
  EXPECT_EQ(hit.surface, 2);
  EXPECT_EQ(hit.triangle, 1);
}

// 40 parallel triangles at z = (7i + 3) mod 40 spread over four leaves
// (z 0 .. 9, .., 30 .. 39). Facing -z and met from z = -5 along +50, the
// first is z = 0, triangle 11 (7 x 11 + 3 = 80): t = 5 / 50 for a ray,
// 4 / 50 for a sphere of radius 1. Facing +z and met from z = 45 along -50,
// the first is z = 39, triangle 28 (7 x 28 + 3 = 199), in the last leaf:
// t = 6 / 50 and 5 / 50, while the left subtree already reports later hits.
TEST(ColMeshSweep, TheEarliestContactWinsAcrossLeaves) {
  struct Case {
    bool facing_minus_z;
    float start_z, dz;
    int triangle;
    float gap;
  } cases[] = {{true, -5, 50, 11, 5}, {false, 45, -50, 28, 6}};
  for (const Case& c : cases) {
    TestSurface s;
    for (int i = 0; i < 40; ++i) {
      const float z = static_cast<float>((7 * i + 3) % 40);
      if (c.facing_minus_z) {
        s.Tri(V(0, 0, z), V(0, 4, z), V(4, 0, z));
      } else {
        s.Tri(V(4, 0, z), V(0, 4, z), V(0, 0, z));
      }
    }
    auto mesh = BuildMesh({s});
    ASSERT_EQ(mesh->leaves.size(), 4u);
    for (const float r : {0.0f, 1.0f}) {
      ColHit hit;
      ASSERT_TRUE(mesh->sweep({V(1, 1, c.start_z), V(0, 0, c.dz)}, r, ColTransform{}, hit)) << r;
      EXPECT_FLOAT_EQ(hit.time, (c.gap - r) / 50.0f) << r;
      EXPECT_EQ(hit.triangle, c.triangle) << r;
    }
  }
}

TEST(ColMeshSweep, AmongEqualTimesTheTriangleTestedLastWins) {
  TestSurface twice = FacingMinusZ();
  twice.Tri(V(0, 0, 0), V(0, 4, 0), V(4, 0, 0));
  const ColLine line{V(1, 1, -5), V(0, 0, 10)};
  {
    auto mesh = BuildMesh({twice});
    ColHit hit;
    ASSERT_TRUE(mesh->sweep(line, 1.0f, ColTransform{}, hit));
    EXPECT_EQ(hit.triangle, 1);
  }
  {
    auto mesh = BuildMesh({FacingMinusZ(), FacingMinusZ()});
    ColHit hit;
    ASSERT_TRUE(mesh->sweep(line, 1.0f, ColTransform{}, hit));
    EXPECT_EQ(hit.surface, 2);
    EXPECT_EQ(hit.triangle, 0);
  }
}

// The segment ends exactly on the triangle's plane: the query box (z up to
// 0 for the ray, -6 .. 0 for the sphere) only touches the triangle's box
// (z = 0) and the contact comes at t = 1.
TEST(ColMeshSweep, ABoxThatOnlyTouchesTheTrianglesBoxIsStillTested) {
  auto mesh = BuildMesh({FacingMinusZ()});
  ColHit ray_hit;
  EXPECT_TRUE(mesh->sweep({V(1, 1, -5), V(0, 0, 5)}, 0.0f, ColTransform{}, ray_hit));
  EXPECT_EQ(ray_hit.time, 1.0f);
  ColHit sphere_hit;
  EXPECT_TRUE(mesh->sweep({V(1, 1, -6), V(0, 0, 5)}, 1.0f, ColTransform{}, sphere_hit));
  EXPECT_EQ(sphere_hit.time, 1.0f);
}

// Placement rows i = (0,0,3), j = (0,2,0), k = (-1,0,0), position (10,0,0):
// the test triangle lands in the plane x = 10 with corners (10,0,0),
// (10,8,0), (10,0,12) and normal (0,8,0) x (0,0,12) -> (1,0,0). A sphere
// from (15, 0.5, 10) moving (-10,0,0) touches at x = 11: t = 0.4, inside
// (0.5/8 + 10/12 < 1). In mesh space its query box is x 3 .. 3.67,
// y -0.25 .. 0.75, z -6 .. 6, which meets the triangle's box only when the
// scale is undone (x 27 .. 33 with the transpose).
TEST(ColMeshSweep, APlacedMeshIsHitWhereItsTrianglesAre) {
  auto mesh = BuildMesh({FacingMinusZ()});
  ColTransform placed;
  placed.matrix = {V(0, 0, 3), V(0, 2, 0), V(-1, 0, 0)};
  placed.position = V(10, 0, 0);
  auto sweep = colSweepNew(V(0, 0, 0), V(0, 0, 0), V(1, 1, 1));
  ColHit hit;
  ASSERT_TRUE(colPickTest(*sweep, {V(15, 0.5f, 10), V(-10, 0, 0)}, 1.0f, hit, placed, mesh.get(),
                          kColMethodPolygon));
  EXPECT_NEAR(colResultTime(), 0.4f, 1e-6f);
  EXPECT_VEC_NEAR(ResultNormal(), 1, 0, 0, 1e-6f);
  EXPECT_VEC_NEAR(ResultPoint(), 10, 0.5f, 10, 1e-5f);
}

TEST(ColMeshSweep, APlacementScaledToNothingNeverHits) {
  auto mesh = BuildMesh({FacingMinusZ()});
  ColTransform flat;
  flat.matrix.k = V(0, 0, 0);
  ColHit hit;
  EXPECT_FALSE(mesh->sweep({V(1, 1, -5), V(0, 0, 10)}, 1.0f, flat, hit));
  EXPECT_EQ(hit.time, 1.0f);
}

// A: the test triangle (plane z = 0, x + y <= 4). B: corners (1,1,-1),
// (1,1,1), (1,3,0) in the plane x = 1; its edge x = 1, y = 1 runs through
// z = 0. A moved by 0.5 along z is still crossed at (1,1,0.5); moved by
// -2.5 along x the boxes still overlap but (1,1,0) is outside A
// (3.5 + 1 > 4) and A's edges meet x = 1 at y 0 and 0.5, below B.
TEST(ColMeshIntersects, ReportsTrianglesThatCross) {
  auto a = BuildMesh({FacingMinusZ()});
  TestSurface b_surface;
  b_surface.Tri(V(1, 1, -1), V(1, 1, 1), V(1, 3, 0));
  auto b = BuildMesh({b_surface});
  struct Case {
    ColVector position;
    bool crosses;
  } cases[] = {
      {V(0, 0, 0), true}, {V(0, 0, 0.5f), true}, {V(-2.5f, 0, 0), false}, {V(5, 0, 0), false}};
  for (const Case& c : cases) {
    ColTransform t;
    t.position = c.position;
    EXPECT_EQ(a->intersects(*b, t), c.crosses) << c.position.x << " " << c.position.z;
  }
}
