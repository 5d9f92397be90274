// Picking along lines without a GL context: LinePick in the three pick
// modes, nearest and tied candidates, EntityPick, EntityVisible, what a
// failed pick leaves, and the command forms.
//
// The line in most cases runs from (0.5, -0.5, -10) along (0, 0, 20), so
// t = (z + 10) / 20. The target is a cube of -1..1 at the origin with
// radius_x 1.5 and the default box -1..1.

#include <cmath>

#include "collision_test_support.h"
#include "engine/camera.h"
#include "engine/commands_collision.h"

namespace {

struct Picked {
  float x, y, z, nx, ny, nz, time;
};

void ExpectPicked(const Picked& want, float tol = 1e-5f) {
  EXPECT_VEC3_NEAR(PickedX(), PickedY(), PickedZ(), want.x, want.y, want.z, tol);
  EXPECT_VEC3_NEAR(PickedNX(), PickedNY(), PickedNZ(), want.nx, want.ny, want.nz, tol);
  EXPECT_NEAR(PickedTime(), want.time, tol);
}

}  // namespace

class PickTest : public CollisionTest {
 protected:
  static TMeshPtr Target(int mode) {
    TMeshPtr cube = TMesh::CreateCube(nullptr);
    cube->EntityRadius(1.5f, 0.0f);
    cube->EntityPickMode(mode, 0);
    return cube;
  }
};

TEST_F(PickTest, LinePickByMode) {
  // Sphere: the ray meets radius 1.5 where 0.5^2 + 0.5^2 + z^2 = 2.25,
  // z = -sqrt(1.75). Box and triangles: the face z = -1 at t = 0.45; the
  // point (0.5, -0.5) lies below the front face's diagonal x = y, in its
  // second triangle.
  const float zs = -std::sqrt(1.75f);
  struct Case {
    int mode;
    Picked want;
    int surface, triangle;
  };
  const Case cases[] = {
      {1, {0.5f, -0.5f, zs, 0.5f / 1.5f, -0.5f / 1.5f, zs / 1.5f, (zs + 10.0f) / 20.0f}, 0, 0},
      {2, {0.5f, -0.5f, -1.0f, 0.0f, 0.0f, -1.0f, 0.45f}, 1, 1},
      {3, {0.5f, -0.5f, -1.0f, 0.0f, 0.0f, -1.0f, 0.45f}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    ResetEngineLists();
    ResetCollisionState();
    TMeshPtr cube = Target(c.mode);
    EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), cube);
    ExpectPicked(c.want);
    EXPECT_EQ(PickedEntity(), cube);
    EXPECT_EQ(PickedSurface(), c.surface ? cube->GetSurface(c.surface) : nullptr);
    EXPECT_EQ(PickedTriangle(), c.triangle);
    EXPECT_TRUE(cube->col_tree->c_col_tree);  // built whatever the mode

    // The type function gives the same.
    ResetPickValues();
    EXPECT_EQ(TPick::LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), cube);
    ExpectPicked(c.want);
  }
}

TEST_F(PickTest, RadiusWidensTheLine) {
  // Radius 0.5 against the box: the centre stops at z = -1.5, t = 0.425;
  // the point is on the sphere, 0.5 ahead: z = -1. A line passing 1.4 beside
  // the box still touches it with radius 0.5 and misses it with radius 0.
  TMeshPtr cube = Target(3);
  EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.5f), cube);
  ExpectPicked({0.5f, -0.5f, -1.0f, 0.0f, 0.0f, -1.0f, 0.425f});
  EXPECT_EQ(LinePick(0.0f, 2.4f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), nullptr);
  EXPECT_EQ(LinePick(0.0f, 1.4f, -10.0f, 0.0f, 0.0f, 20.0f, 0.5f), cube);
}

TEST_F(PickTest, PolygonsAreSolidFromTheirDrawnSideOnly) {
  TMeshPtr cube = Target(2);
  // From inside, every face is seen from behind.
  EXPECT_EQ(LinePick(0.5f, -0.5f, 0.0f, 0.0f, 0.0f, 20.0f, 0.0f), nullptr);
  // Through the cube from +z: the near face is z = 1, at t = 9 / 20.
  EXPECT_EQ(LinePick(0.5f, -0.5f, 10.0f, 0.0f, 0.0f, -20.0f, 0.0f), cube);
  ExpectPicked({0.5f, -0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.45f});
}

TEST_F(PickTest, NearestCandidateWinsAndTiesGoToTheLaterOne) {
  TMeshPtr far_cube = Target(3);
  TMeshPtr near_cube = Target(3);
  near_cube->PositionEntity(0.0f, 0.0f, -4.0f, 0);  // face at z = -5, t = 0.25
  TMeshPtr twin = Target(3);
  twin->PositionEntity(0.0f, 0.0f, -4.0f, 0);
  EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), twin);
  EXPECT_NEAR(PickedTime(), 0.25f, 1e-6f);
  twin->HideEntity();  // hidden candidates are passed over
  EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), near_cube);
  near_cube->EntityPickMode(0, 0);
  EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), far_cube);
}

TEST_F(PickTest, ANearerSphereOrBoxHitNamesNoSurface) {
  // The polygon-mode cube at the origin is tested first and is hit in its
  // front face's second triangle; the nearer candidate at z = -4 then wins
  // by its sphere or box, which has no surface or triangle.
  const float zs = -4.0f - std::sqrt(1.75f);  // radius 1.5 around (0, 0, -4)
  struct Case {
    const char* what;
    bool mesh;
    int mode;
    float z;
  };
  const Case cases[] = {
      {"mesh in sphere mode", true, 1, zs},
      {"mesh in box mode", true, 3, -5.0f},
      {"pivot in sphere mode", false, 1, zs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TMeshPtr far_cube = Target(2);
    TEntityPtr near_target =
        c.mesh ? TEntityPtr(TMesh::CreateCube(nullptr)) : TEntityPtr(TPivot::CreatePivot(nullptr));
    near_target->EntityRadius(1.5f, 0.0f);
    near_target->PositionEntity(0.0f, 0.0f, -4.0f, 0);
    near_target->EntityPickMode(c.mode, 0);

    EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), near_target);
    EXPECT_NEAR(PickedZ(), c.z, 1e-5f);
    EXPECT_NEAR(PickedTime(), (c.z + 10.0f) / 20.0f, 1e-5f);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_EQ(PickedTriangle(), 0);

    // Alone on the line, the polygon cube still names its face.
    near_target->HideEntity();
    EXPECT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), far_cube);
    EXPECT_EQ(PickedSurface(), far_cube->GetSurface(1));
    EXPECT_EQ(PickedTriangle(), 1);
  }
}

TEST_F(PickTest, ZeroXRadiusSphereTakesTheYRadius) {
  // EntityRadius(0, 2) in sphere mode: the ray along z through the centre
  // meets the sphere of radius 2 at z = -2 (t = 0.4), as a mover of these
  // radii is swept; both zero is still a point, which a ray of radius 0
  // cannot touch.
  TEntityPtr pivot = PivotAt(0.0f, 0.0f, 0.0f);
  pivot->EntityPickMode(1, 0);
  pivot->EntityRadius(0.0f, 2.0f);
  EXPECT_EQ(LinePick(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), pivot);
  ExpectPicked({0.0f, 0.0f, -2.0f, 0.0f, 0.0f, -1.0f, 0.4f});
  pivot->EntityRadius(0.0f, 0.0f);
  EXPECT_EQ(LinePick(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), nullptr);
}

TEST_F(PickTest, PolygonModeSkipsEntitiesWithoutTriangles) {
  TEntityPtr pivot = PivotAt(0.0f, 0.0f, 0.0f);
  pivot->EntityPickMode(2, 0);
  EXPECT_EQ(LinePick(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), nullptr);
  pivot->EntityPickMode(1, 0);  // the same pivot as a sphere of radius 1
  EXPECT_EQ(LinePick(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), pivot);
  EXPECT_NEAR(PickedZ(), -1.0f, 1e-5f);
  EXPECT_EQ(PickedSurface(), nullptr);
}

TEST_F(PickTest, AFailedPickClearsOnlyTheEntityAndTime) {
  TMeshPtr cube = Target(2);
  ASSERT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), cube);
  EXPECT_EQ(LinePick(0.5f, 5.0f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);
  EXPECT_VEC3_NEAR(PickedX(), PickedY(), PickedZ(), 0.5f, -0.5f, -1.0f, 1e-5f);
  EXPECT_EQ(PickedNZ(), -1.0f);
  EXPECT_EQ(PickedSurface(), cube->GetSurface(1));
  EXPECT_EQ(PickedTriangle(), 1);
}

TEST_F(PickTest, EntityPickFollowsTheEntityRotationAndScale) {
  // At (5, 0, 0) with yaw 90 the entity's z axis points to -x; a z scale of
  // 0.5 halves the range: the line runs from x = 5 to x = 0 and meets the
  // box face x = 1 at t = 4 / 5.
  TMeshPtr cube = Target(3);
  TEntityPtr picker = PivotAt(5.0f, 0.0f, 0.0f);
  picker->RotateEntity(0.0f, 90.0f, 0.0f, 0);
  picker->ScaleEntity(1.0f, 1.0f, 0.5f, 0);
  EXPECT_EQ(EntityPick(picker, 10.0f), cube);
  ExpectPicked({1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.8f});
  ResetPickValues();
  EXPECT_EQ(picker->EntityPick(10.0f), cube);
  ExpectPicked({1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.8f});
  EXPECT_EQ(EntityPick(picker, 3.0f), nullptr);  // ends at x = 3.5
  EXPECT_EQ(EntityPick(nullptr, 3.0f), nullptr);
}

TEST_F(PickTest, EntityVisibleKeepsThePickValues) {
  TMeshPtr wall = Target(3);
  TEntityPtr source = PivotAt(0.0f, 0.0f, -10.0f);
  TEntityPtr destination = PivotAt(0.0f, 0.0f, 10.0f);
  ASSERT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), wall);
  const Picked before{0.5f, -0.5f, -1.0f, 0.0f, 0.0f, -1.0f, 0.45f};

  struct Case {
    const char* what;
    bool wall_shown;
    int source_mode, destination_mode;
    int visible;
  };
  const Case cases[] = {
      {"blocked", true, 0, 0, 0},
      {"blocker hidden", false, 0, 0, 1},
      {"pickable ends do not block", false, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.wall_shown) {
      wall->ShowEntity();
    } else {
      wall->HideEntity();
    }
    source->EntityPickMode(c.source_mode, 0);
    destination->EntityPickMode(c.destination_mode, 0);
    EXPECT_EQ(EntityVisible(source, destination), c.visible);
    EXPECT_EQ(source->EntityVisible(source.get(), destination.get()), c.visible);
    ExpectPicked(before);
    EXPECT_EQ(PickedEntity(), wall);
    EXPECT_EQ(PickedSurface(), nullptr);
  }
  EXPECT_EQ(EntityVisible(source, nullptr), 0);
}

TEST_F(PickTest, CameraPickBeforeAnyRenderFindsNothing) {
  // Without a rendered frame the camera's matrices are zero and cannot be
  // inverted: the pick has no length.
  TMeshPtr cube = Target(3);
  TCameraPtr camera = TCamera::CreateCamera(nullptr);
  camera->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  ASSERT_EQ(LinePick(0.5f, -0.5f, -10.0f, 0.0f, 0.0f, 20.0f, 0.0f), cube);
  EXPECT_EQ(CameraPick(camera, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(PickedEntity(), nullptr);
  EXPECT_EQ(PickedTime(), 1.0f);
  EXPECT_EQ(CameraPick(nullptr, 0.0f, 0.0f), nullptr);
}

TEST_F(PickTest, TargetsArePlacedByTheirRotationAndScale) {
  // Yaw 90 turns local +z to world -x (and -z to +x).
  // A wall facing local -z at (3, 0, 0) scaled 3 along y faces +x and
  // reaches y = 3: met from x = 10 at t = 7 / 20, not from the other side.
  TMeshPtr wall = Wall(1.0f);
  wall->PositionEntity(3.0f, 0.0f, 0.0f, 0);
  wall->RotateEntity(0.0f, 90.0f, 0.0f, 0);
  wall->ScaleEntity(1.0f, 3.0f, 1.0f, 0);
  wall->EntityPickMode(2, 0);
  EXPECT_EQ(LinePick(10.0f, 2.5f, 0.5f, -20.0f, 0.0f, 0.0f, 0.0f), wall);
  ExpectPicked({3.0f, 2.5f, 0.5f, 1.0f, 0.0f, 0.0f, 7.0f / 20.0f});
  EXPECT_EQ(LinePick(-10.0f, 2.5f, 0.5f, 20.0f, 0.0f, 0.0f, 0.0f), nullptr);
  wall->EntityPickMode(0, 0);

  // A box from local z 0 to 4 turned the same way spans x -4..0; its local
  // max-z face (normal +z) is met from x = -10 at t = 6 / 20 with the
  // normal turned to -x. Scale does not size a box.
  TEntityPtr box = PivotAt(0.0f, 0.0f, 0.0f);
  box->EntityBox(-1.0f, -1.0f, 0.0f, 2.0f, 2.0f, 4.0f);
  box->RotateEntity(0.0f, 90.0f, 0.0f, 0);
  box->ScaleEntity(5.0f, 5.0f, 5.0f, 0);
  box->EntityPickMode(3, 0);
  EXPECT_EQ(LinePick(-10.0f, 0.5f, 0.5f, 20.0f, 0.0f, 0.0f, 0.0f), box);
  ExpectPicked({-4.0f, 0.5f, 0.5f, -1.0f, 0.0f, 0.0f, 0.3f});
}
