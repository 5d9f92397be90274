// The generator's mesh builders, quaternion turns and option switches: pure
// engine data, no GL context needed.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/commands.h"
#include "engine/global.h"
#include "engine/light.h"
#include "generator/mesh_builders.h"
#include "generator/option_switches.h"
#include "generator/quaternion_turn.h"

namespace {

constexpr float kTol = 1e-4f;

class BuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngine();
    Reset();
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    std::vector<TEntityPtr> all;
    for (const TEntityPtr& e : TEntity::entity_list) all.push_back(e);
    for (const TEntityPtr& e : all) e->FreeEntity();
  }
};

struct Vertex {
  int index;
  float x, y, z;
};

void ExpectPositions(TSurface* s, const std::vector<Vertex>& want) {
  for (const Vertex& v : want) {
    SCOPED_TRACE(testing::Message() << "vertex " << v.index);
    EXPECT_NEAR(VertexX(s, v.index), v.x, kTol);
    EXPECT_NEAR(VertexY(s, v.index), v.y, kTol);
    EXPECT_NEAR(VertexZ(s, v.index), v.z, kTol);
  }
}

TEST_F(BuildersTest, RingMeshesHoldAtMost360QuadsOfFourVertices) {
  struct Case {
    int segments, vertices, triangles;
  } cases[] = {{500, 1440, 720}, {360, 1440, 720}, {128, 512, 256}, {4, 16, 8}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segments);
    const TMeshPtr ring = CreateRingMesh(nullptr, c.segments, 1.0f, 2.0f, 0, 255, 255, 255, 1.0f);
    EXPECT_EQ(CountVertices(GetSurface(ring, 1)), c.vertices);
    EXPECT_EQ(CountTriangles(GetSurface(ring, 1)), c.triangles);
  }
}

TEST_F(BuildersTest, TheGeneratorsRingStartsAtTheCentreWithItsTextureAcross) {
  // Radii 0: every vertex at the origin; inner vertices UV (0, 0), outer (1, 1).
  const TMeshPtr ring = CreateRingMesh(nullptr, 128, 0.0f, 0.0f, 19, 0, 0, 0, 1.0f);
  const TSurfacePtr s = GetSurface(ring, 1);
  ASSERT_EQ(CountVertices(s), 512);
  for (int v = 0; v < 512; ++v) {
    const float uv = (v % 4 < 2) ? 0.0f : 1.0f;
    ASSERT_EQ(VertexX(s, v), 0.0f);
    ASSERT_EQ(VertexY(s, v), 0.0f);
    ASSERT_EQ(VertexU(s, v, 0), uv) << v;
    ASSERT_EQ(VertexV(s, v, 0), uv) << v;
    ASSERT_EQ(VertexAlpha(s, v), 1.0f);
  }
  EXPECT_EQ(ring->brush->fx, 19);
  // Quad 1 (i = 1, s = 90 degrees for 4 segments): inner at 0 and 180, outer at 135 and 45.
  const TMeshPtr small = CreateRingMesh(nullptr, 4, 1.0f, 2.0f, 0, 0, 0, 0, 1.0f);
  const float h = 2.0f * std::sqrt(0.5f);
  ExpectPositions(GetSurface(small, 1).get(), {{0, 1, 0, 0}, {1, -1, 0, 0}, {2, -h, h, 0}, {3, h, h, 0}});
  EXPECT_EQ(TriangleVertex(GetSurface(small, 1), 0, 0), 2);  // (v2, v1, v0) then (v0, v3, v2)
  EXPECT_EQ(TriangleVertex(GetSurface(small, 1), 1, 1), 3);
}

TEST_F(BuildersTest, UpdateRingMeshLaysTheRingFlatWithTheShadowCoordinates) {
  // 4 segments, s = 90: quad 0 spans -90 .. 90 in the XZ plane.
  const TMeshPtr ring = CreateRingMesh(nullptr, 4, 0.0f, 0.0f, 19, 0, 0, 0, 1.0f);
  UpdateRingMesh(ring.get(), 4, 1.0f, 2.0f, 51, 10, 20, 30, 0.5f);
  const TSurfacePtr s = GetSurface(ring, 1);
  ExpectPositions(s.get(), {{0, 0, 0, -1},
                            {1, 0, 0, 1},
                            {2, 0, 0, 2},
                            {3, 0, 0, -2},
                            // quad 3 spans 180 .. 360
                            {12, -1, 0, 0},
                            {13, 1, 0, 0},
                            {14, 2, 0, 0},
                            {15, -2, 0, 0}});
  EXPECT_NEAR(VertexU(s, 2, 1), 0.0f, kTol);  // set 1 = (x, z)
  EXPECT_NEAR(VertexV(s, 2, 1), 2.0f, kTol);
  EXPECT_NEAR(VertexU(s, 14, 1), 2.0f, kTol);
  EXPECT_EQ(VertexU(s, 2, 0), 1.0f);           // set 0 untouched
  EXPECT_NEAR(VertexRed(s, 7), 10.0f, 1e-3f);  // read back on the 0..255 scale
  EXPECT_EQ(VertexAlpha(s, 7), 0.5f);
  EXPECT_EQ(ring->brush->fx, 51);
}

TEST_F(BuildersTest, UpdateRingMeshNeverWritesPastTheQuadsTheMeshHas) {
  // Asked for 16 quads of a mesh with 8: the 8 are rewritten at the finer
  // step (22.5 degrees), nothing is added.
  const TMeshPtr ring = CreateRingMesh(nullptr, 8, 0.0f, 0.0f, 19, 0, 0, 0, 1.0f);
  UpdateRingMesh(ring.get(), 16, 1.0f, 2.0f, 51, 255, 255, 255, 1.0f);
  const TSurfacePtr s = GetSurface(ring, 1);
  EXPECT_EQ(CountVertices(s), 32);
  ExpectPositions(s.get(), {{29, -1, 0, 0}});  // quad 7 ends at 8 x 22.5 = 180 degrees
}

TEST_F(BuildersTest, GridMeshIsCentredWithOneUnitCells) {
  const TMeshPtr grid = CreateGridMesh(nullptr, 16.0f, 16.0f, 255, 255, 255);
  const TSurfacePtr s = GetSurface(grid, 1);
  ASSERT_EQ(CountVertices(s), 1024);
  EXPECT_EQ(CountTriangles(s), 512);
  // First cell's A at (-8, 8) with UV (0, 0) and normal (2 x -8 / 16, 2 x 8 / 16, 1).
  ExpectPositions(s.get(), {{0, -8, 8, 0}, {1, -8, 7, 0}, {2, -7, 7, 0}, {3, -7, 8, 0}, {1022, 8, -8, 0}});
  EXPECT_EQ(VertexU(s, 0, 0), 0.0f);
  EXPECT_EQ(VertexNX(s, 0), -1.0f);
  EXPECT_EQ(VertexNY(s, 0), 1.0f);
  EXPECT_EQ(VertexNZ(s, 0), 1.0f);
  EXPECT_EQ(VertexU(s, 1022, 0), 1.0f);
  EXPECT_EQ(VertexV(s, 1022, 0), 1.0f);
  EXPECT_EQ(TriangleVertex(s, 0, 0), 3);  // (D, A, B)
  EXPECT_EQ(TriangleVertex(s, 1, 0), 2);  // (C, D, B)
  // The second cell goes down the column (y inner): its A is at (-8, 7).
  ExpectPositions(s.get(), {{4, -8, 7, 0}});
  EXPECT_EQ(VertexAlpha(s, 5), 1.0f);
}

TEST_F(BuildersTest, QuadIsScaledColouredAndKeepsItsPlaceUnderAParent) {
  const TPivotPtr parent = CreatePivot(nullptr);
  PositionEntity(parent, 5.0f, 0.0f, 0.0f, 0);
  const TMeshPtr quad = CreateQuad(parent.get(), 16.0f, nullptr, 3, 1, 255, 128, 0, 0.5f);
  EXPECT_EQ(GetParent(quad).get(), parent.get());
  TFormPoint(1.0f, 1.0f, 0.0f, quad, nullptr);  // a corner, in the world
  EXPECT_NEAR(TFormedX(), 16.0f, kTol);
  EXPECT_NEAR(TFormedY(), 16.0f, kTol);
  const TSurfacePtr s = GetSurface(quad, 1);
  EXPECT_EQ(VertexU(s, 0, 0), 1.0f);
  EXPECT_EQ(VertexV(s, 2, 0), 1.0f);
  EXPECT_NEAR(VertexGreen(s, 3), 128.0f, 1e-3f);
  EXPECT_EQ(VertexAlpha(s, 3), 0.5f);
  EXPECT_EQ(quad->brush->blend, 3);
  EXPECT_EQ(quad->brush->fx, 1);
  EXPECT_EQ(quad->brush->alpha, 0.5f);
  EXPECT_NEAR(quad->brush->green, 128.0f / 255.0f, kTol);
}

TEST_F(BuildersTest, MeshColouringTouchesSurfaceOneOnly) {
  const TMeshPtr mesh = CreateMesh(nullptr);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  for (int i = 0; i < 6; ++i) AddVertex(s, 0, 0, 0, 0, 0, 0);
  SetQuadGradient(mesh.get(), 255, 0, 0, 1.0f, 0, 0, 255, 0.25f);
  EXPECT_EQ(VertexRed(s, 1), 255.0f);  // colours read back on the 0..255 scale
  EXPECT_EQ(VertexGreen(s, 1), 0.0f);
  EXPECT_EQ(VertexBlue(s, 2), 255.0f);
  EXPECT_EQ(VertexRed(s, 2), 0.0f);
  EXPECT_EQ(VertexAlpha(s, 3), 0.25f);
  EXPECT_EQ(VertexGreen(s, 4), 255.0f);  // past the last group of four: still white
  EXPECT_EQ(VertexRed(s, 5), 255.0f);
  EXPECT_EQ(VertexBlue(s, 5), 255.0f);

  SetMeshColor(mesh.get(), 0, 51, 0, 0.5f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(VertexRed(s, i), 0.0f);
    EXPECT_NEAR(VertexGreen(s, i), 51.0f, 1e-3f);
    EXPECT_EQ(VertexAlpha(s, i), 0.5f);
  }
  EXPECT_EQ(mesh->brush->red, 1.0f);                       // the entity colour stays
  SetMeshColor(CreateMesh(nullptr).get(), 1, 2, 3, 1.0f);  // no surface: nothing
}

TEST_F(BuildersTest, SilhouetteScaleFitsTheOutline) {
  // factor x d / sqrt(d^2 - 1): d = 3 gives 1.04 x 3 / sqrt(8) = 1.10309.
  struct Case {
    float distance, scale;
  } cases[] = {{3.0f, 1.10309f}, {2.0f, 1.04f * 2.0f / std::sqrt(3.0f)}, {1000.0f, 1.04f}};
  const TMeshPtr sphere = CreateMesh(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const TPivotPtr camera = CreatePivot(nullptr);
    PositionEntity(camera, 0.0f, c.distance, 0.0f, 0);
    const TMeshPtr billboard = CreateMesh(nullptr);
    ScaleToSilhouette(billboard.get(), camera.get(), sphere.get(), 1.04f);
    EXPECT_NEAR(EntityScaleX(billboard, 0), c.scale, 1e-4f);
    EXPECT_NEAR(EntityScaleZ(billboard, 0), c.scale, 1e-4f);
  }
  // From inside the sphere there is no outline: the scale stays.
  const TPivotPtr inside = CreatePivot(nullptr);
  PositionEntity(inside, 0.5f, 0.0f, 0.0f, 0);
  const TMeshPtr billboard = CreateMesh(nullptr);
  ScaleEntity(billboard, 2.0f, 2.0f, 2.0f, 0);
  ScaleToSilhouette(billboard.get(), inside.get(), sphere.get(), 1.04f);
  EXPECT_EQ(EntityScaleX(billboard, 0), 2.0f);
}

TEST_F(BuildersTest, QuaternionTurnsComposeWithTheCurrentOrientation) {
  const TPivotPtr p = CreatePivot(nullptr);
  RotateEntity(p, 0.0f, 30.0f, 0.0f, 0);
  TurnEntityQuat(p.get(), 10.0f, 0.0f, 0.0f, 0);
  EXPECT_NEAR(EntityPitch(p, 0), 10.0f, 1e-3f);
  EXPECT_NEAR(EntityYaw(p, 0), 30.0f, 1e-3f);
  EXPECT_NEAR(EntityRoll(p, 0), 0.0f, 1e-3f);

  // add <> 0 adds the angles.
  TurnEntityQuat(p.get(), 5.0f, 5.0f, 5.0f, 1);
  EXPECT_NEAR(EntityPitch(p, 0), 15.0f, 1e-3f);
  EXPECT_NEAR(EntityYaw(p, 0), 35.0f, 1e-3f);
  EXPECT_NEAR(EntityRoll(p, 0), 5.0f, 1e-3f);

  // Round trips, and pitch 90 where yaw folds into the roll: with R = -roll / 2
  // the quaternion is (cos 45 cos R, cos 45 sin R, sin 45 cos R, -sin 45 sin R),
  // so s = 1 and roll = -ATan2(sin 2R, cos 2R) = roll.
  struct Case {
    float pitch, yaw, roll, want_pitch, want_yaw, want_roll;
  } cases[] = {{10, 20, 30, 10, 20, 30}, {-45, 170, -60, -45, 170, -60}, {90, 0, 40, 90, 0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.yaw << " " << c.roll);
    const TQuaternion q = EulerToQuat(c.pitch, c.yaw, c.roll);
    float pitch = 0, yaw = 0, roll = 0;
    QuatToEulerAngles(q.x, q.y, q.z, q.w, pitch, yaw, roll);
    EXPECT_NEAR(pitch, c.want_pitch, 0.05f);
    EXPECT_NEAR(yaw, c.want_yaw, 0.05f);
    EXPECT_NEAR(roll, c.want_roll, 0.05f);
  }

  // The product of two yaw turns is their sum, and normalising gives length 1.
  TQuaternion q = QuatMultiply(EulerToQuat(0, 20, 0), EulerToQuat(0, 30, 0));
  q.w *= 3.0f, q.x *= 3.0f, q.y *= 3.0f, q.z *= 3.0f;
  QuatNormalize(q);
  EXPECT_NEAR(q.w, std::cos(25.0 * M_PI / 180.0), 1e-5);
  EXPECT_NEAR(q.z, std::sin(25.0 * M_PI / 180.0), 1e-5);
}

TEST_F(BuildersTest, OptionSwitchesHoldBytes) {
  CreateOptionFlags();
  for (int i = 0; i < kOptionCount; ++i) EXPECT_EQ(GetOption(i), 0);
  EXPECT_EQ(ToggleOption(1), 1);
  EXPECT_EQ(GetOption(1), 1);
  EXPECT_EQ(ToggleOption(1), 0);
  SetOption(5, 258);  // AND 255
  EXPECT_EQ(GetOption(5), 2);
  EXPECT_EQ(ToggleOption(5), 255);  // (1 - 2) AND 255
  SetOption(16, 1);                 // outside the bank: nothing
  SetOption(-1, 1);
  EXPECT_EQ(GetOption(16), 0);
  EXPECT_EQ(GetOption(-1), 0);
  CreateOptionFlags();
  EXPECT_EQ(GetOption(5), 0);
}

}  // namespace
