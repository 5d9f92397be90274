#include "engine/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/pivot.h"
#include "engine_test_support.h"

namespace {

constexpr float kTol = 1e-5f;

// Position and UV (set 0, and set 1 when `uv1` is set) of one vertex.
struct VertexCase {
  int surface, index;
  float x, y, z, u, v;
  bool uv1;
};

void ExpectVertex(const TMesh& mesh, const VertexCase& c) {
  SCOPED_TRACE(testing::Message() << "surface " << c.surface << " vertex " << c.index);
  TSurfacePtr s = mesh.GetSurface(c.surface);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->VertexX(c.index), c.x, kTol);
  EXPECT_NEAR(s->VertexY(c.index), c.y, kTol);
  EXPECT_NEAR(s->VertexZ(c.index), c.z, kTol);
  EXPECT_NEAR(s->VertexU(c.index, 0), c.u, kTol);
  EXPECT_NEAR(s->VertexV(c.index, 0), c.v, kTol);
  EXPECT_NEAR(s->VertexU(c.index, 1), c.uv1 ? c.u : 0.0f, kTol);
  EXPECT_NEAR(s->VertexV(c.index, 1), c.uv1 ? c.v : 0.0f, kTol);
}

float NormalLength(const TSurface& s, int v) {
  return std::sqrt(s.VertexNX(v) * s.VertexNX(v) + s.VertexNY(v) * s.VertexNY(v) +
                   s.VertexNZ(v) * s.VertexNZ(v));
}

// A mesh with one surface holding one triangle at the given x offset.
TMeshPtr Triangle(float x, const TBrush* brush = nullptr) {
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  TSurfacePtr s = m->CreateSurface(brush);
  s->AddVertex(x, 0, 0);
  s->AddVertex(x + 1, 0, 0);
  s->AddVertex(x + 1, 1, 0);
  s->AddTriangle(0, 1, 2);
  return m;
}

}  // namespace

class MeshTest : public EngineTest {};

TEST_F(MeshTest, BuilderCounts) {
  struct Case {
    const char* what;
    TMeshPtr mesh;
    int surfaces;
    int verts[2];
    int tris[2];
  };
  // Sphere s >= 3: 8s^2 - 4s vertices, 4s^2 - 4s triangles. Cylinder: body
  // 2s + 2 / 2s, caps 2s / 2s - 4. Cone: side 2s + 1 / s, base s + 1 / s - 1.
  const Case cases[] = {
      {"cube", TMesh::CreateCube(nullptr), 1, {24, 0}, {12, 0}},
      {"sphere 2", TMesh::CreateSphere(2, nullptr), 1, {16, 0}, {8, 0}},
      {"sphere 8", TMesh::CreateSphere(8, nullptr), 1, {480, 0}, {224, 0}},
      {"cylinder 8 solid", TMesh::CreateCylinder(8, 1, nullptr), 2, {18, 16}, {16, 12}},
      {"cylinder 8", TMesh::CreateCylinder(8, 0, nullptr), 1, {18, 0}, {16, 0}},
      {"cone 8 solid", TMesh::CreateCone(8, 1, nullptr), 2, {17, 9}, {8, 7}},
      {"cone 3", TMesh::CreateCone(3, 0, nullptr), 1, {7, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.mesh, nullptr);
    EXPECT_EQ(c.mesh->EntityClass(), "Mesh");
    ASSERT_EQ(c.mesh->CountSurfaces(), c.surfaces);
    for (int i = 0; i < c.surfaces; ++i) {
      EXPECT_EQ(c.mesh->GetSurface(i + 1)->CountVertices(), c.verts[i]);
      EXPECT_EQ(c.mesh->GetSurface(i + 1)->CountTriangles(), c.tris[i]);
    }
  }
}

TEST_F(MeshTest, SegmentCountsOutOfRangeMakeNothing) {
  const int before = TEntity::entity_list.Count();
  EXPECT_EQ(TMesh::CreateSphere(1, nullptr), nullptr);
  EXPECT_EQ(TMesh::CreateSphere(101, nullptr), nullptr);
  EXPECT_EQ(TMesh::CreateCylinder(2, 1, nullptr), nullptr);
  EXPECT_EQ(TMesh::CreateCone(101, 0, nullptr), nullptr);
  EXPECT_EQ(TEntity::entity_list.Count(), before);
}

TEST_F(MeshTest, CubeVerticesNormalsAndTriangles) {
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  ExpectVertex(*cube, {1, 0, -1, -1, -1, 0, 1, true});
  ExpectVertex(*cube, {1, 14, 1, 1, -1, 1, 1, true});
  ExpectVertex(*cube, {1, 19, 1, -1, 1, 1, 1, true});
  TSurfacePtr s = cube->GetSurface(1);
  EXPECT_EQ(s->VertexNZ(0), -1.0f);
  EXPECT_EQ(s->VertexNY(14), 1.0f);
  EXPECT_EQ(s->VertexNX(19), 1.0f);
  EXPECT_EQ(s->TriangleVertex(2, 0), 6);  // back face (6, 5, 4)
  EXPECT_EQ(s->TriangleVertex(2, 2), 4);
  EXPECT_FLOAT_EQ(cube->MeshWidth(), 2.0f);
  EXPECT_NEAR(cube->cull_radius, std::sqrt(3.0f), kTol);
}

TEST_F(MeshTest, SphereVertices) {
  // s = 8: step 22.5 degrees, udiv 1/16, vdiv 1/8. Longitude starts at 90
  // (the +z side): x = -cos(rot) r, z = sin(rot) r.
  const float c22 = 0.9238795f, s22 = 0.3826834f, h = 0.7071068f;
  TMeshPtr sphere = TMesh::CreateSphere(8, nullptr);
  const VertexCase cases[] = {
      {1, 0, 0, 1, 0, 0.96875f, 0, false},                        // top pole
      {1, 1, 0, -1, 0, 0.96875f, 1, false},                       // bottom pole
      {1, 2, 0, c22, s22, 1, 0.125f, false},                      // cap ring, rot 90
      {1, 3, 0, -c22, s22, 1, 0.875f, false},                     // its mirror below
      {1, 4, s22 * s22, c22, c22 * s22, 0.9375f, 0.125f, false},  // rot 112.5
      {1, 96, 0, c22, s22, 1, 0.125f, true},                      // first band vertex p
      {1, 97, 0, h, h, 1, 0.25f, true},                           // q, one ring lower
      {1, 98, s22 * s22, c22, c22 * s22, 0.9375f, 0.125f, true},  // p2
  };
  for (const VertexCase& c : cases) ExpectVertex(*sphere, c);
  TSurfacePtr s = sphere->GetSurface(1);
  EXPECT_EQ(s->TriangleVertex(0, 0), 0);  // (top, a, b)
  EXPECT_EQ(s->TriangleVertex(0, 1), 2);
  EXPECT_EQ(s->TriangleVertex(0, 2), 4);
}

TEST_F(MeshTest, TwoSegmentSphereIsAnOctahedron) {
  // s = 2: steps of 90 degrees from rot 90, udiv 1/4; per step top, bottom,
  // a, b. Step 2 ends at rot 360, which is brought back to 0, so its b lies
  // at (-cos 0, 0, sin 0) = (-1, 0, 0) exactly.
  TMeshPtr sphere = TMesh::CreateSphere(2, nullptr);
  const VertexCase cases[] = {
      {1, 0, 0, 1, 0, 0.875f, 0, false},     // top: upos - udiv / 2
      {1, 1, 0, -1, 0, 0.875f, 1, false},
      {1, 2, 0, 0, 1, 1, 0.5f, false},       // a at rot 90
      {1, 3, 1, 0, 0, 0.75f, 0.5f, false},   // b at rot 180
      {1, 7, 0, 0, -1, 0.5f, 0.5f, false},   // b at rot 270
      {1, 11, -1, 0, 0, 0.25f, 0.5f, false},
      {1, 12, 0, 1, 0, 0.125f, 0, false},
      {1, 15, 0, 0, 1, 0, 0.5f, false},      // the seam: back at rot 90 with u 0
  };
  for (const VertexCase& c : cases) ExpectVertex(*sphere, c);
  TSurfacePtr s = sphere->GetSurface(1);
  EXPECT_EQ(s->VertexZ(11), 0.0f);
  // Triangles (top, a, b) and (b, a, bottom) of step 0.
  EXPECT_EQ(s->TriangleVertex(0, 1), 2);
  EXPECT_EQ(s->TriangleVertex(0, 2), 3);
  EXPECT_EQ(s->TriangleVertex(1, 0), 3);
  EXPECT_EQ(s->TriangleVertex(1, 2), 1);
  // Each face normal is (+-1, +-1, +-1) / sqrt 3 pointing outward; the four
  // faces at an equator corner or a pole sum to that axis.
  const struct {
    int v;
    float nx, ny, nz;
  } normals[] = {{0, 0, 1, 0}, {1, 0, -1, 0},  {2, 0, 0, 1},
                 {3, 1, 0, 0}, {11, -1, 0, 0}, {15, 0, 0, 1}};
  for (const auto& n : normals) {
    EXPECT_NEAR(s->VertexNX(n.v), n.nx, kTol) << n.v;
    EXPECT_NEAR(s->VertexNY(n.v), n.ny, kTol) << n.v;
    EXPECT_NEAR(s->VertexNZ(n.v), n.nz, kTol) << n.v;
  }
}

TEST_F(MeshTest, SphereNormalsAreSmoothUnitAndOutward) {
  TMeshPtr sphere = TMesh::CreateSphere(8, nullptr);
  TSurfacePtr s = sphere->GetSurface(1);
  for (int v = 0; v < s->CountVertices(); ++v) {
    ASSERT_NEAR(NormalLength(*s, v), 1.0f, 1e-5f) << v;
    const float dot = s->VertexNX(v) * s->VertexX(v) + s->VertexNY(v) * s->VertexY(v) +
                      s->VertexNZ(v) * s->VertexZ(v);
    EXPECT_GT(dot, 0.97f) << v;  // close to the radial direction
  }
  for (int step = 0; step < 16; ++step) {  // every pole vertex of the caps
    const int top = step * 6, bottom = step * 6 + 1;
    EXPECT_NEAR(s->VertexNY(top), 1.0f, 1e-5f);
    EXPECT_NEAR(s->VertexNY(bottom), -1.0f, 1e-5f);
  }
  // The seam: the first cap step's a (rot 90) and the last one's b (rot 450).
  const int first = 2, last = 15 * 6 + 4;
  EXPECT_NEAR(s->VertexX(first), s->VertexX(last), 1e-6f);
  EXPECT_EQ(s->VertexNX(first), s->VertexNX(last));
  EXPECT_EQ(s->VertexNY(first), s->VertexNY(last));
  EXPECT_EQ(s->VertexNZ(first), s->VertexNZ(last));
}

TEST_F(MeshTest, LargestSphereNeedsThirtyTwoBitIndices) {
  TMeshPtr sphere = TMesh::CreateSphere(100, nullptr);
  TSurfacePtr s = sphere->GetSurface(1);
  ASSERT_EQ(s->CountVertices(), 79600);  // 8 * 100^2 - 4 * 100
  ASSERT_EQ(s->CountTriangles(), 39600);
  // The last triangle is (q2, p2, q) of the last band step, whose vertices
  // p, q, p2, q2 are the last four: 79596 .. 79599.
  const int last = s->CountTriangles() - 1;
  EXPECT_EQ(s->TriangleVertex(last, 0), 79599);
  EXPECT_EQ(s->TriangleVertex(last, 1), 79598);
  EXPECT_EQ(s->TriangleVertex(last, 2), 79597);
  for (int v = 79590; v < 79600; ++v) EXPECT_NEAR(NormalLength(*s, v), 1.0f, 1e-5f) << v;
}

TEST_F(MeshTest, CylinderAndConeVertices) {
  const float h = 0.7071068f;
  TMeshPtr cyl = TMesh::CreateCylinder(8, 1, nullptr);
  const VertexCase cyl_cases[] = {
      {1, 0, 0, 1, 1, 1, 0, true},       // upper ring at rot 90
      {1, 1, h, 1, h, 0.875f, 0, true},  // rot 135
      {1, 9, 0, -1, 1, 1, 1, true},      // lower ring starts
      {2, 0, 0, 1, 1, 0.5f, 1, true},    // top0: UV from x / 2 + 0.5, z / 2 + 0.5
      {2, 1, 0, -1, 1, 0.5f, 1, true},   // bottom0
      {2, 2, h, 1, h, h / 2 + 0.5f, h / 2 + 0.5f, true},
  };
  for (const VertexCase& c : cyl_cases) ExpectVertex(*cyl, c);
  TSurfacePtr body = cyl->GetSurface(1);
  EXPECT_EQ(body->TriangleVertex(0, 0), 1);  // (upper 1, upper 0, lower 0)
  EXPECT_EQ(body->TriangleVertex(0, 2), 9);
  // Upper vertex 0 and its seam twin 8 share a position touched by one
  // triangle of segment 1 (outward normal at rot 112.5: (0.3827, 0, 0.9239))
  // and both triangles of segment 8 (at rot 67.5: (-0.3827, 0, 0.9239)):
  // (-0.3827, 0, 2.7716) normalised = (-0.136772, 0, 0.990602).
  EXPECT_NEAR(body->VertexNX(0), -0.136772f, 1e-5f);
  EXPECT_NEAR(body->VertexNY(0), 0.0f, 1e-6f);
  EXPECT_NEAR(body->VertexNZ(0), 0.990602f, 1e-5f);
  EXPECT_EQ(body->VertexNX(8), body->VertexNX(0));
  TSurfacePtr caps = cyl->GetSurface(2);
  EXPECT_NEAR(caps->VertexNY(0), 1.0f, 1e-5f);
  EXPECT_NEAR(caps->VertexNY(1), -1.0f, 1e-5f);

  TMeshPtr cone = TMesh::CreateCone(8, 1, nullptr);
  const VertexCase cone_cases[] = {
      {1, 0, 0, 1, 0, 0.9375f, 0, true},  // apex: upos - udiv / 2
      {1, 1, 0, -1, 1, 1, 1, true},       // right at rot 90
      {1, 2, h, -1, h, 0.875f, 1, true},  // left at rot 135
      {2, 0, 0, -1, 1, 0.5f, 1, true},    // base0
  };
  for (const VertexCase& c : cone_cases) ExpectVertex(*cone, c);
  TSurfacePtr side = cone->GetSurface(1);
  // One apex vertex per segment: 0 first, then 3, 5, ... (each step adds an
  // apex and a left vertex). All share one position, so one normal: +y.
  for (int apex : {0, 3, 5, 7, 9, 11, 13, 15}) {
    EXPECT_NEAR(side->VertexNX(apex), 0.0f, 1e-5f);
    EXPECT_NEAR(side->VertexNY(apex), 1.0f, 1e-5f);
  }
}

TEST_F(MeshTest, DegenerateConeBaseGivesNoNaNNormals) {
  for (int segments : {3, 4, 8, 100}) {
    TMeshPtr cone = TMesh::CreateCone(segments, 1, nullptr);
    TSurfacePtr base = cone->GetSurface(2);
    for (int v = 0; v < base->CountVertices(); ++v) {
      ASSERT_FALSE(std::isnan(base->VertexNX(v)) || std::isnan(base->VertexNY(v)) ||
                   std::isnan(base->VertexNZ(v)))
          << segments << " segments, vertex " << v;
      EXPECT_NEAR(base->VertexNY(v), -1.0f, 1e-5f);
    }
  }
}

TEST_F(MeshTest, AddMeshAppendsToASurfaceWithAnEqualBrush) {
  TMeshPtr dest = Triangle(0);
  TMeshPtr src = Triangle(5);
  src->GetSurface(1)->VertexColor(2, 0, 255, 0, 0.5f);
  src->GetSurface(1)->VertexTexCoords(2, 0.25f, 0.5f, 0, 1);
  src->AddMesh(dest.get());
  ASSERT_EQ(dest->CountSurfaces(), 1);
  TSurfacePtr s = dest->GetSurface(1);
  ASSERT_EQ(s->CountVertices(), 6);
  EXPECT_EQ(s->TriangleVertex(1, 0), 3);  // offset by the old vertex count
  EXPECT_EQ(s->TriangleVertex(1, 2), 5);
  EXPECT_EQ(s->VertexX(3), 5.0f);
  EXPECT_EQ(s->VertexGreen(5), 255.0f);
  EXPECT_EQ(s->VertexAlpha(5), 0.5f);
  EXPECT_EQ(s->VertexV(5, 1), 0.5f);
  EXPECT_EQ(s->reset_vbo, -1);
  EXPECT_EQ(dest->reset_bounds, 1);

  // A different brush makes a new surface with a copy of that brush.
  TBrushPtr red = TBrush::CreateBrush(255, 0, 0);
  TMeshPtr other = Triangle(9, red.get());
  other->AddMesh(dest.get());
  ASSERT_EQ(dest->CountSurfaces(), 2);
  EXPECT_EQ(TBrush::CompareBrushes(dest->GetSurface(2)->brush.get(), red.get()), 1);
  EXPECT_NE(dest->GetSurface(2)->brush, red);
  EXPECT_EQ(dest->FindSurface(red.get()), dest->GetSurface(2));
  EXPECT_EQ(dest->CountVertices(), 9);
  EXPECT_EQ(dest->CountTriangles(), 3);
}

TEST_F(MeshTest, CopyMeshMergesSurfacesWithEqualBrushes) {
  TMeshPtr m = Triangle(0);
  TSurfacePtr second = m->CreateSurface(nullptr);
  second->AddVertex(0, 0, 0);
  second->AddVertex(0, 1, 0);
  second->AddVertex(0, 1, 1);
  second->AddTriangle(0, 1, 2);
  m->CreateSurface(nullptr);  // empty: skipped
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  TMeshPtr copy = m->CopyMesh(parent.get());
  EXPECT_EQ(copy->GetParent(), parent);
  ASSERT_EQ(copy->CountSurfaces(), 1);
  EXPECT_EQ(copy->CountVertices(), 6);
  EXPECT_EQ(copy->CountTriangles(), 2);
}

TEST_F(MeshTest, FlipScalePositionRotate) {
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  TSurfacePtr s = cube->GetSurface(1);
  const auto tris = s->tris;
  const auto norms = s->vert_norm;
  cube->FlipMesh();
  EXPECT_EQ(s->TriangleVertex(0, 0), 2);  // (0, 1, 2) became (2, 1, 0)
  EXPECT_EQ(s->VertexNZ(0), 1.0f);
  EXPECT_EQ(cube->col_tree->reset_col_tree, 1);
  cube->FlipMesh();
  EXPECT_EQ(s->tris, tris);
  EXPECT_EQ(s->vert_norm, norms);

  cube->ScaleMesh(2, 2, 2);
  EXPECT_FLOAT_EQ(cube->MeshWidth(), 4.0f);
  EXPECT_FLOAT_EQ(cube->MeshDepth(), 4.0f);
  EXPECT_EQ(s->vert_norm, norms);

  cube->PositionMesh(2, 0, 3);  // user z moves by +3
  cube->GetBounds();
  EXPECT_FLOAT_EQ(cube->min_x, 0.0f);
  EXPECT_FLOAT_EQ(cube->min_z, 1.0f);
  EXPECT_FLOAT_EQ(cube->max_z, 5.0f);

  // Yaw 90 turns -z to +x: the front face's normal (0, 0, -1) becomes (1, 0, 0).
  s->reset_vbo = 0;
  cube->RotateMesh(0, 90, 0);
  EXPECT_NEAR(s->VertexNX(0), 1.0f, kTol);
  EXPECT_NEAR(s->VertexNZ(0), 0.0f, kTol);
  EXPECT_EQ(s->reset_vbo, 5);
}

TEST_F(MeshTest, FitMeshPlacesVerticesInTheBox) {
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->FitMesh(0, 0, 0, 4, 2, 2, 0);
  TSurfacePtr s = cube->GetSurface(1);
  EXPECT_FLOAT_EQ(cube->MeshWidth(), 4.0f);
  EXPECT_FLOAT_EQ(cube->min_x, 0.0f);
  EXPECT_FLOAT_EQ(s->VertexX(18), 4.0f);
  EXPECT_FLOAT_EQ(s->VertexNX(18), 0.5f);  // normal times old width / new width

  // Uniform: the cube keeps its shape, centred on the long axis: x 1..3.
  TMeshPtr cube2 = TMesh::CreateCube(nullptr);
  cube2->FitMesh(0, 0, 0, 4, 2, 2, 1);
  EXPECT_FLOAT_EQ(cube2->MeshWidth(), 2.0f);
  EXPECT_FLOAT_EQ(cube2->min_x, 1.0f);
  EXPECT_FLOAT_EQ(cube2->min_y, 0.0f);

  // A flat mesh: every vertex on the low side of the box, no NaN.
  TMeshPtr flat = Triangle(0);
  flat->FitMesh(0, 0, 7, 1, 1, 1, 0);
  for (int v = 0; v < 3; ++v) EXPECT_FLOAT_EQ(flat->GetSurface(1)->VertexZ(v), 7.0f);
}

// FitMesh with uniform = 1 on the 2 x 2 x 2 cube: the axis with the largest
// ratio of mesh size to box size decides the scale, and the cube is centred
// in the box on the other two axes. The box's low corner is (10, 20, 30).
TEST_F(MeshTest, UniformFitCentresOnTheTwoOtherAxes) {
  struct Case {
    float w, h, d;
    float lo[3], hi[3];
    float normal_x;  // vertex 18's normal x: (1, 0, 0) times 2 / fitted width
  } cases[] = {
      // Ratios 1, 0.5, 1: x decides (ties go to x); y += (4 - 2) / 2.
      {2, 4, 2, {10, 21, 30}, {12, 23, 32}, 1},
      // Ratios 0.5, 2, 0.5: y decides; x and z += (4 - 2 / 2) / 2 = 1.5.
      {4, 1, 4, {11.5f, 20, 31.5f}, {12.5f, 21, 32.5f}, 2},
      // Ratios 0.5, 0.5, 2: z decides; x and y += 1.5.
      {4, 4, 1, {11.5f, 21.5f, 30}, {12.5f, 22.5f, 31}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " x " << c.d);
    TMeshPtr cube = TMesh::CreateCube(nullptr);
    cube->FitMesh(10, 20, 30, c.w, c.h, c.d, 1);
    cube->GetBounds();
    EXPECT_FLOAT_EQ(cube->min_x, c.lo[0]);
    EXPECT_FLOAT_EQ(cube->min_y, c.lo[1]);
    EXPECT_FLOAT_EQ(cube->min_z, c.lo[2]);
    EXPECT_FLOAT_EQ(cube->max_x, c.hi[0]);
    EXPECT_FLOAT_EQ(cube->max_y, c.hi[1]);
    EXPECT_FLOAT_EQ(cube->max_z, c.hi[2]);
    TSurfacePtr s = cube->GetSurface(1);
    EXPECT_FLOAT_EQ(s->VertexX(0), c.lo[0]);  // vertex 0 is the (-1, -1, -1) corner
    EXPECT_FLOAT_EQ(s->VertexZ(18), c.hi[2]);  // vertex 18 the (1, 1, 1) corner
    EXPECT_FLOAT_EQ(s->VertexNX(18), c.normal_x);
  }
}

TEST_F(MeshTest, BoundsAndCullRadius) {
  TMeshPtr empty = TMesh::CreateMesh(nullptr);
  EXPECT_FLOAT_EQ(empty->MeshWidth(), -2000000000.0f);
  EXPECT_NEAR(empty->cull_radius, 1.732e9f, 1e6f);

  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->MeshCullRadius(5);
  cube->GetBounds();
  EXPECT_FLOAT_EQ(cube->cull_radius, -5.0f);
  cube->MeshCullRadius(0);
  cube->reset_bounds = 1;
  cube->GetBounds();
  EXPECT_NEAR(cube->cull_radius, std::sqrt(3.0f), kTol);
}

TEST_F(MeshTest, CopyEntitySharesGeometry) {
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->PositionEntity(3, 0, 0, 0);
  TPivotPtr child = TPivot::CreatePivot(cube.get());
  child->PositionEntity(0, 1, 0, 0);
  cube->GetBounds();
  auto copy = std::dynamic_pointer_cast<TMesh>(cube->CopyEntity(nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->surf_list, cube->surf_list);
  EXPECT_EQ(copy->col_tree, cube->col_tree);
  EXPECT_NE(copy->brush, cube->brush);
  ASSERT_EQ(copy->CountChildren(), 1);
  EXPECT_VEC3_NEAR(copy->GetChild(1)->EntityX(1), copy->GetChild(1)->EntityY(1),
                   copy->GetChild(1)->EntityZ(1), 3, 1, 0, kTol);

  copy->ScaleMesh(2, 2, 2);
  EXPECT_EQ(copy->reset_bounds, 1);
  EXPECT_EQ(cube->reset_bounds, 0);  // only the mesh operated on
  EXPECT_FLOAT_EQ(cube->GetSurface(1)->VertexX(2), 2.0f);

  copy->CreateSurface(nullptr);
  EXPECT_EQ(copy->CountSurfaces(), 2);
  EXPECT_EQ(cube->CountSurfaces(), 1);
  EXPECT_EQ(cube->surf_list->Count(), 2);

  copy->FreeEntity();
  EXPECT_EQ(cube->GetSurface(1)->CountVertices(), 24);  // the shared list stays
}

TEST_F(MeshTest, BlendPaintAndCreateSurfaceBrushes) {
  TBrushPtr b = TBrush::CreateBrush(0, 255, 0);
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  TSurfacePtr s1 = m->CreateSurface(b.get());
  EXPECT_NE(s1->brush, b);
  EXPECT_NE(m->brush, s1->brush);  // two separate copies
  EXPECT_FLOAT_EQ(m->brush->red, 0.0f);
  TSurfacePtr s2 = m->CreateSurface(nullptr);
  m->EntityBlend(3);
  EXPECT_EQ(m->brush->blend, 3);
  EXPECT_EQ(s1->brush->blend, 3);
  EXPECT_EQ(s2->brush->blend, 3);

  TBrushPtr paint = TBrush::CreateBrush(1, 2, 3);
  s1->brush->tex_frame = 4;
  m->PaintMesh(paint.get());
  EXPECT_FLOAT_EQ(s2->brush->blue, 3.0f / 255.0f);
  EXPECT_EQ(s1->brush->tex_frame, 4);
  m->PaintMesh(nullptr);

  TMatrix t;
  t.LoadIdentity();
  t.Translate(0, 0, -2);  // stored z: user z moves by +2
  TMeshPtr tri = Triangle(0);
  tri->reset_bounds = 0;
  tri->TransformMesh(t);
  EXPECT_FLOAT_EQ(tri->GetSurface(1)->VertexZ(0), 2.0f);
  EXPECT_EQ(tri->reset_bounds, 0);
}

TEST_F(MeshTest, AlphaMarksTransparentSurfaces) {
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  TSurfacePtr clear = m->CreateSurface(nullptr);
  TSurfacePtr solid = m->CreateSurface(nullptr);
  clear->brush->BrushAlpha(0.5f);
  EXPECT_EQ(m->Alpha(), 1);
  EXPECT_EQ(clear->alpha_enable, 1);
  EXPECT_EQ(solid->alpha_enable, 0);
  m->fade_alpha = 0.25f;
  m->Alpha();
  EXPECT_EQ(solid->alpha_enable, 1);
}
