// The collision pass through UpdateWorld: movers against spheres, boxes and
// meshes with stop and slide responses, the impacts they record, and the
// order in which rules, types and targets are taken. GL-free.
//
// Working used below: a sphere of radius r swept from o along d meets a
// plane n . p = k (n facing the mover) when n . (o + d t) - k = r. The stop
// response puts the centre 0.001 in front of its contact position along n;
// the recorded point is the contact centre minus n times the radius.

#include <cmath>
#include <vector>

#include "collision_test_support.h"
#include "engine/collision_pass.h"
#include "engine/commands_collision.h"

namespace {

struct Impact {
  float x, y, z, nx, ny, nz, time;
};

void ExpectImpact(const TEntity& e, int i, const Impact& want, float tol = 1e-4f) {
  SCOPED_TRACE(testing::Message() << "impact " << i);
  EXPECT_VEC3_NEAR(e.CollisionX(i), e.CollisionY(i), e.CollisionZ(i), want.x, want.y, want.z, tol);
  EXPECT_VEC3_NEAR(e.CollisionNX(i), e.CollisionNY(i), e.CollisionNZ(i), want.nx, want.ny,
                   want.nz, tol);
  EXPECT_NEAR(e.CollisionTime(i), want.time, tol);
}

}  // namespace

class CollisionPassTest : public CollisionTest {
 protected:
  // A pivot of `type` with radii (rx, ry) that starts its sweeps at (x, y, z).
  static TEntityPtr Mover(float x, float y, float z, int type, float rx = 1.0f, float ry = 0.0f) {
    TEntityPtr m = PivotAt(x, y, z);
    m->EntityRadius(rx, ry);
    m->EntityType(type, 0);
    return m;
  }
  static void ExpectAt(const TEntity& e, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_VEC3_NEAR(e.EntityX(1), e.EntityY(1), e.EntityZ(1), x, y, z, tol);
  }
};

TEST_F(CollisionPassTest, SphereStop) {
  // Radii 1 + 1 from z = -10 towards z = -1: contact at centre distance 2,
  // z = -2, t = 8 / 9; stop at z = -2.001. The point is (0, 0, -1).
  TEntityPtr target = PivotAt(0.0f, 0.0f, 0.0f);
  target->EntityType(2, 0);
  TEntityPtr mover = Mover(0.0f, 0.0f, -10.0f, 1);
  Collisions(1, 2, 1, 1);
  mover->PositionEntity(0.0f, 0.0f, -1.0f, 0);
  EXPECT_EQ(UpdateWorld(1.0f), 0);

  ExpectAt(*mover, 0.0f, 0.0f, -2.001f);
  ASSERT_EQ(CountCollisions(mover), 1);
  ExpectImpact(*mover, 1, {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 8.0f / 9.0f});
  EXPECT_EQ(CollisionEntity(mover, 1), target);
  EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
  EXPECT_EQ(EntityCollided(mover, 2), target);
  EXPECT_EQ(EntityCollided(target, 1), mover);  // only the mover recorded it
  EXPECT_EQ(CountCollisions(target), 0);
  EXPECT_VEC3_NEAR(mover->old_x, mover->old_y, mover->old_z, 0.0f, 0.0f, -2.001f, 1e-4f);

  // At rest now: the next pass records nothing and leaves it there.
  UpdateWorld(0.0f);
  EXPECT_EQ(CountCollisions(mover), 0);
  ExpectAt(*mover, 0.0f, 0.0f, -2.001f);
}

TEST_F(CollisionPassTest, BoxSlide) {
  // Box -1..1, mover radius 0.5 from (0, 0, -5) to (1, 0, 0), d = (1, 0, 5).
  // Min-z face: 5 - 5t = 1.5 at t = 0.7, centre (0.7, 0, -1.5), point
  // (0.7, 0, -1). Slide: the centre is held at z = -1.501 and the target
  // (1, 0, 0) is projected onto that plane: (1, 0, -1.501). Moving along x
  // it meets nothing more.
  TEntityPtr box = PivotAt(0.0f, 0.0f, 0.0f);
  box->EntityType(2, 0);
  TEntityPtr mover = Mover(0.0f, 0.0f, -5.0f, 1, 0.5f);
  Collisions(1, 2, 3, 2);
  mover->PositionEntity(1.0f, 0.0f, 0.0f, 0);
  UpdateWorld(1.0f);

  ExpectAt(*mover, 1.0f, 0.0f, -1.501f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  ExpectImpact(*mover, 1, {0.7f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.7f});
}

TEST_F(CollisionPassTest, MeshWallStopNamesTheFaceTouched) {
  // Surface 1 lies far away; surface 2 is the wall z = 0 facing -z. A mover
  // of radius 1 from z = -5 to 0 at (1, -1) touches the wall's second
  // triangle (below its diagonal x = y) at t = 0.8 and stops at z = -1.001.
  TMeshPtr wall = TMesh::CreateMesh(nullptr);
  AddQuad(*wall, {-1.0f, 100.0f, 0.0f}, {-1.0f, 101.0f, 0.0f}, {1.0f, 101.0f, 0.0f},
          {1.0f, 100.0f, 0.0f});
  TSurfacePtr face = AddQuad(*wall, {-2.0f, -2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f},
                             {2.0f, 2.0f, 0.0f}, {2.0f, -2.0f, 0.0f});
  wall->EntityType(2, 0);
  TEntityPtr mover = Mover(1.0f, -1.0f, -5.0f, 1);
  Collisions(1, 2, 2, 1);
  mover->PositionEntity(1.0f, -1.0f, 0.0f, 0);
  UpdateWorld(1.0f);

  ExpectAt(*mover, 1.0f, -1.0f, -1.001f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  ExpectImpact(*mover, 1, {1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.8f});
  EXPECT_EQ(mover->CollisionEntity(1), wall);
  EXPECT_EQ(mover->CollisionSurface(1), face);
  EXPECT_EQ(mover->CollisionTriangle(1), 1);

  // From behind, the wall is not solid.
  TEntityPtr back = Mover(1.0f, -1.0f, 5.0f, 1);
  back->PositionEntity(1.0f, -1.0f, -5.0f, 0);
  UpdateWorld(1.0f);
  ExpectAt(*back, 1.0f, -1.0f, -5.0f, 0.0f);
  EXPECT_EQ(back->CountCollisions(), 0);
}

TEST_F(CollisionPassTest, ClosedMeshIsSolidFromOutside) {
  // A cube of -1..1 met head-on by a mover of radius 0.5 from z = -5: stop
  // at z = -1.501; from inside it moves out freely.
  TMeshPtr cube = TMesh::CreateCube(nullptr);
  cube->EntityType(2, 0);
  TEntityPtr outside = Mover(0.25f, 0.25f, -5.0f, 1, 0.5f);
  TEntityPtr inside = Mover(-0.25f, 0.0f, 0.0f, 1, 0.5f);
  Collisions(1, 2, 2, 1);
  outside->PositionEntity(0.25f, 0.25f, 5.0f, 0);
  inside->PositionEntity(-0.25f, 0.0f, 5.0f, 0);
  UpdateWorld(1.0f);
  ExpectAt(*outside, 0.25f, 0.25f, -1.501f);
  ExpectAt(*inside, -0.25f, 0.0f, 5.0f, 0.0f);
  EXPECT_EQ(inside->CountCollisions(), 0);
}

TEST_F(CollisionPassTest, SlidesAlongAFloorIntoAWall) {
  // Floor y = 0 facing up, wall x = 5 facing -x; mover radius 1 from
  // (0, 3, 0) to (6, -1, 0), d = (6, -4, 0), slide response.
  // 1) floor: 3 - 4t = 1 at t = 0.5, centre (3, 1, 0), point (2 + 1, 0, 0)
  //    = (3, 0, 0); held at y = 1.001, the target becomes (6, 1.001, 0).
  // 2) wall: from x = 2.9985 along (3.0015, 0, 0), x + 1 = 5 at
  //    t = 1.0015 / 3.0015; point (5, 1.001, 0). Held at x = 3.999, the
  //    target projected onto that plane is (3.999, 1.001, 0), which lies on
  //    the kept floor plane: no move is left, the mover stops there.
  TMeshPtr floor = TMesh::CreateMesh(nullptr);
  AddQuad(*floor, {10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 10.0f},
          {10.0f, 0.0f, 10.0f});
  TMeshPtr wall = TMesh::CreateMesh(nullptr);
  AddQuad(*wall, {5.0f, -10.0f, 10.0f}, {5.0f, 10.0f, 10.0f}, {5.0f, 10.0f, -10.0f},
          {5.0f, -10.0f, -10.0f});
  floor->EntityType(2, 0);
  wall->EntityType(2, 0);
  TEntityPtr mover = Mover(0.0f, 3.0f, 0.0f, 1);
  Collisions(1, 2, 2, 2);
  mover->PositionEntity(6.0f, -1.0f, 0.0f, 0);
  UpdateWorld(1.0f);

  ExpectAt(*mover, 3.999f, 1.001f, 0.0f);
  ASSERT_EQ(mover->CountCollisions(), 2);
  ExpectImpact(*mover, 1, {3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f});
  ExpectImpact(*mover, 2, {5.0f, 1.001f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0015f / 3.0015f});
  EXPECT_EQ(mover->CollisionEntity(1), floor);
  EXPECT_EQ(mover->CollisionEntity(2), wall);
  // The floor's diagonal runs x = -z: (3, 0, 0) lies in its second triangle.
  EXPECT_EQ(mover->CollisionTriangle(1), 1);
}

TEST_F(CollisionPassTest, EllipsoidRestsOnItsLowestPoint) {
  // Radii (2, 1): y is doubled in sweep space, where the sphere of radius 2
  // falls from y = 10 to -10 onto y = 0 and stops at 2.001: y = 1.0005 in
  // world space. The point returns to y = 0.
  TMeshPtr floor = TMesh::CreateMesh(nullptr);
  AddQuad(*floor, {10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 10.0f},
          {10.0f, 0.0f, 10.0f});
  floor->EntityType(2, 0);
  TEntityPtr mover = Mover(0.5f, 5.0f, 0.0f, 1, 2.0f, 1.0f);
  Collisions(1, 2, 2, 1);
  mover->PositionEntity(0.5f, -5.0f, 0.0f, 0);
  UpdateWorld(1.0f);
  ExpectAt(*mover, 0.5f, 1.0005f, 0.0f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  ExpectImpact(*mover, 1, {0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.4f});
}

TEST_F(CollisionPassTest, OnlyMoversAreTestedAndOnlyByTheirOwnRules) {
  struct Case {
    const char* what;
    bool rule;        // rule 1 -> 2
    bool move_mover;  // else the target moves through the resting mover
  };
  const Case cases[] = {
      {"no rules", false, true},
      {"mover at rest, target moves into it", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TEntityPtr target = PivotAt(0.0f, 0.0f, 0.0f);
    target->EntityType(2, 0);
    TEntityPtr mover = Mover(0.0f, 0.0f, -5.0f, 1);
    if (c.rule) Collisions(1, 2, 1, 1);
    if (c.move_mover) {
      mover->PositionEntity(0.0f, 0.0f, 5.0f, 0);
    } else {
      target->PositionEntity(0.0f, 0.0f, -5.0f, 0);
    }
    UpdateWorld(1.0f);
    EXPECT_EQ(mover->CountCollisions(), 0);
    EXPECT_EQ(target->CountCollisions(), 0);
    ExpectAt(*mover, 0.0f, 0.0f, c.move_mover ? 5.0f : -5.0f, 0.0f);
    ExpectAt(*target, 0.0f, 0.0f, c.move_mover ? 0.0f : -5.0f, 0.0f);
  }
}

TEST_F(CollisionPassTest, SameTypeMeetsOthersButNeverItself) {
  TEntityPtr a = Mover(0.0f, 0.0f, -10.0f, 1);
  TEntityPtr b = Mover(0.0f, 0.0f, 0.0f, 1);
  Collisions(1, 1, 1, 1);
  a->PositionEntity(0.0f, 0.0f, -1.0f, 0);
  UpdateWorld(1.0f);
  ExpectAt(*a, 0.0f, 0.0f, -2.001f);  // as in SphereStop
  ASSERT_EQ(a->CountCollisions(), 1);
  EXPECT_EQ(a->CollisionEntity(1), b);
  EXPECT_EQ(b->CountCollisions(), 0);
}

TEST_F(CollisionPassTest, EqualTimesGoToTheTargetTestedLater) {
  struct Case {
    const char* what;
    int first_type, second_type;
  };
  // Two targets at the same place: by rule order (types 2 then 3), or by
  // type-list order (both type 2).
  const Case cases[] = {{"later rule", 2, 3}, {"later in the type list", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TEntityPtr first = PivotAt(0.0f, 0.0f, 0.0f);
    TEntityPtr second = PivotAt(0.0f, 0.0f, 0.0f);
    first->EntityType(c.first_type, 0);
    second->EntityType(c.second_type, 0);
    TEntityPtr mover = Mover(0.0f, 0.0f, -10.0f, 1);
    Collisions(1, 2, 1, 1);
    Collisions(1, 3, 1, 1);
    mover->PositionEntity(0.0f, 0.0f, -1.0f, 0);
    UpdateWorld(1.0f);
    ASSERT_EQ(mover->CountCollisions(), 1);
    EXPECT_EQ(mover->CollisionEntity(1), second);
  }
}

TEST_F(CollisionPassTest, HiddenMoverWaitsAndIsSweptFromBeforeItHid) {
  TEntityPtr target = PivotAt(0.0f, 0.0f, 0.0f);
  target->EntityType(2, 0);
  TEntityPtr mover = Mover(0.0f, 0.0f, -10.0f, 1);
  Collisions(1, 2, 1, 1);
  mover->PositionEntity(0.0f, 0.0f, -1.0f, 0);
  UpdateWorld(1.0f);
  ASSERT_EQ(mover->CountCollisions(), 1);

  mover->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  UpdateWorld(1.0f);  // now at -10, old position -10
  mover->HideEntity();
  mover->PositionEntity(0.0f, 0.0f, 5.0f, 0);
  UpdateWorld(1.0f);
  EXPECT_EQ(mover->CountCollisions(), 0);
  ExpectAt(*mover, 0.0f, 0.0f, 5.0f, 0.0f);
  EXPECT_EQ(mover->old_z, -10.0f);

  // A hidden target is passed over as well.
  mover->ShowEntity();
  target->HideEntity();
  mover->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  mover->ResetEntity();
  mover->PositionEntity(0.0f, 0.0f, 5.0f, 0);
  UpdateWorld(1.0f);
  ExpectAt(*mover, 0.0f, 0.0f, 5.0f, 0.0f);

  target->ShowEntity();
  mover->PositionEntity(0.0f, 0.0f, -10.0f, 0);
  mover->ResetEntity();
  mover->HideEntity();
  mover->PositionEntity(0.0f, 0.0f, 5.0f, 0);
  UpdateWorld(1.0f);
  mover->ShowEntity();
  UpdateWorld(1.0f);  // swept from -10 to 5: stops in front of the target
  ExpectAt(*mover, 0.0f, 0.0f, -2.001f);
  EXPECT_EQ(mover->CountCollisions(), 1);
}

TEST_F(CollisionPassTest, LaterTypesMeetEarlierMoversWhereTheyWereCorrected) {
  // Mover A runs from z = -10 to 0 into a sphere at z = 0 and is corrected
  // to -2.001. Mover B runs from -20 to -3 against A (radii 1 + 1): when A's
  // type comes first, B meets A's corrected place and stops at -4.002;
  // otherwise A still stands at 0, 3 away, and B arrives at -3.
  struct Case {
    int a_type, b_type;
    float b_z;
  };
  const Case cases[] = {{1, 3, -4.002f}, {3, 1, -3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "A type " << c.a_type);
    ResetEngineLists();
    ResetCollisionState();
    TEntityPtr sphere = PivotAt(0.0f, 0.0f, 0.0f);
    sphere->EntityType(2, 0);
    TEntityPtr a = Mover(0.0f, 0.0f, -10.0f, c.a_type);
    TEntityPtr b = Mover(0.0f, 0.0f, -20.0f, c.b_type);
    Collisions(c.a_type, 2, 1, 1);
    Collisions(c.b_type, c.a_type, 1, 1);
    a->PositionEntity(0.0f, 0.0f, 0.0f, 0);
    b->PositionEntity(0.0f, 0.0f, -3.0f, 0);
    UpdateWorld(1.0f);
    ExpectAt(*a, 0.0f, 0.0f, -2.001f);
    ExpectAt(*b, 0.0f, 0.0f, c.b_z);
  }
}

TEST_F(CollisionPassTest, TenthContactPutsTheMoverBack) {
  // Inside a ring of 100 inward-facing wall strips (a flipped open cylinder
  // of radius 10), a mover heading almost along the wall slides from strip
  // to strip; the tenth contact gives the sweep up.
  TMeshPtr ring = TMesh::CreateCylinder(100, 0, nullptr);
  ring->FlipMesh();
  ring->ScaleEntity(10.0f, 10.0f, 10.0f, 0);
  ring->EntityType(2, 0);
  const float start_x = 10.0f * std::cos(-0.1f * 3.14159265f) - 1.0f;
  const float start_z = 10.0f * std::sin(-0.1f * 3.14159265f);
  TEntityPtr mover = Mover(start_x, 0.0f, start_z, 1, 0.5f);
  Collisions(1, 2, 2, 2);
  mover->PositionEntity(start_x + 2.0f, 0.0f, start_z + 20.0f, 0);
  UpdateWorld(1.0f);
  EXPECT_EQ(mover->CountCollisions(), 10);
  ExpectAt(*mover, start_x, 0.0f, start_z, 1e-5f);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(mover->CollisionEntity(i), ring) << i;
}

TEST_F(CollisionPassTest, ACopyStartsWhereItStands) {
  // A type-1 entity at (10, 0, 0) beside a sphere of radius 1 at (5, 0, 0).
  // Neither has moved, so no pass may sweep either of them; a copy swept
  // from the origin would stop at x = 2.999 with one impact.
  enum Kind { kPivot, kMesh, kUnderAParent, kChildOfACopy };
  struct Case {
    const char* what;
    Kind kind;
    float x;  // where the copy stands
  };
  const Case cases[] = {
      {"pivot", kPivot, 10.0f},
      {"mesh", kMesh, 10.0f},
      {"copy placed below a parent at x = 20", kUnderAParent, 30.0f},
      {"typed child of a copied untyped parent", kChildOfACopy, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TEntityPtr wall = PivotAt(5.0f, 0.0f, 0.0f);
    wall->EntityType(2, 0);
    Collisions(1, 2, 1, 1);

    TEntityPtr source, copy;
    if (c.kind == kMesh) {
      source = TMesh::CreateCube(nullptr);
      source->PositionEntity(10.0f, 0.0f, 0.0f, 0);
      source->EntityType(1, 0);
      copy = source->CopyEntity(nullptr);
    } else if (c.kind == kChildOfACopy) {
      TEntityPtr holder = PivotAt(0.0f, 0.0f, 0.0f);
      source = TPivot::CreatePivot(holder.get());
      source->PositionEntity(10.0f, 0.0f, 0.0f, 0);
      source->EntityType(1, 0);
      TEntityPtr holder_copy = holder->CopyEntity(nullptr);
      ASSERT_EQ(holder_copy->CountChildren(), 1);
      copy = holder_copy->GetChild(1);
    } else {
      source = Mover(10.0f, 0.0f, 0.0f, 1);
      TEntityPtr parent = c.kind == kUnderAParent ? PivotAt(20.0f, 0.0f, 0.0f) : nullptr;
      copy = source->CopyEntity(parent.get());
    }
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetEntityType(), 1);
    EXPECT_VEC3_NEAR(copy->old_x, copy->old_y, copy->old_z, c.x, 0.0f, 0.0f, 0.0f);

    UpdateWorld(1.0f);
    ExpectAt(*copy, c.x, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(copy->CountCollisions(), 0);
    ExpectAt(*source, 10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(source->CountCollisions(), 0);

    // Moved afterwards, the copy is swept from where it was made: from
    // x = 10 to 4 it meets the sphere at x = 7 and stops at 7.001.
    if (c.kind == kPivot) {
      copy->PositionEntity(4.0f, 0.0f, 0.0f, 0);
      UpdateWorld(1.0f);
      ExpectAt(*copy, 7.001f, 0.0f, 0.0f);
      EXPECT_EQ(copy->CountCollisions(), 1);
    }
  }
}

TEST_F(CollisionPassTest, ZeroXRadiusMoverIsASphereOfItsYRadius) {
  // EntityRadius(0, 2): the mover is swept as a sphere of radius 2 (the
  // counterpart of a zero y radius taking the x radius). From z = -10
  // towards z = 1 it stops 2.001 in front of what it meets: the sphere of
  // radius 1 and the box -1..1 at the origin at z = -3.001, the wall z = 0
  // at z = -2.001.
  struct Case {
    const char* what;
    int method;
    float stop_z;
    float point_z;  // contact point: 2 ahead of the centre at contact
  };
  const Case cases[] = {
      {"sphere", 1, -3.001f, -1.0f},
      {"polygon", 2, -2.001f, 0.0f},
      {"box", 3, -3.001f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TEntityPtr target = c.method == 2 ? TEntityPtr(Wall(5.0f)) : PivotAt(0.0f, 0.0f, 0.0f);
    target->EntityType(2, 0);
    TEntityPtr mover = Mover(0.0f, 0.0f, -10.0f, 1, 0.0f, 2.0f);
    EXPECT_EQ(mover->radius_x, 0.0f);  // kept as given
    EXPECT_EQ(mover->radius_y, 2.0f);
    Collisions(1, 2, c.method, 1);
    mover->PositionEntity(0.0f, 0.0f, 1.0f, 0);
    UpdateWorld(1.0f);

    EXPECT_TRUE(std::isfinite(mover->EntityX(1)));
    EXPECT_TRUE(std::isfinite(mover->EntityY(1)));
    EXPECT_TRUE(std::isfinite(mover->EntityZ(1)));
    ExpectAt(*mover, 0.0f, 0.0f, c.stop_z);
    ASSERT_EQ(mover->CountCollisions(), 1);
    ExpectImpact(*mover, 1, {0.0f, 0.0f, c.point_z, 0.0f, 0.0f, -1.0f, (c.stop_z + 10.001f) / 11.0f});
  }
}

TEST_F(CollisionPassTest, ZeroXRadiusTargetIsASphereOfItsYRadius) {
  // The same entity as a sphere-method target: EntityRadius(0, 2) is a
  // sphere of radius 2, not a point. A mover of radius 1 from z = -10
  // towards z = 1 meets it at centre distance 3 and stops at z = -3.001.
  TEntityPtr target = PivotAt(0.0f, 0.0f, 0.0f);
  target->EntityRadius(0.0f, 2.0f);
  target->EntityType(2, 0);
  TEntityPtr mover = Mover(0.0f, 0.0f, -10.0f, 1);
  Collisions(1, 2, 1, 1);
  mover->PositionEntity(0.0f, 0.0f, 1.0f, 0);
  UpdateWorld(1.0f);

  ExpectAt(*mover, 0.0f, 0.0f, -3.001f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  ExpectImpact(*mover, 1, {0.0f, 0.0f, -2.0f, 0.0f, 0.0f, -1.0f, 7.0f / 11.0f});
}

TEST_F(CollisionPassTest, SphereAndBoxImpactsNameNoSurface) {
  // Rule 1 -> 2 tests the wall z = 0 by its polygons first; rule 1 -> 3
  // then finds the nearer target at z = -4 by its sphere or box. The mover
  // (radius 1, from (0.5, -0.5, -10) towards z = 1) crosses the wall in its
  // second triangle, but it stops at the nearer target, which has no
  // surface or triangle in the contact.
  struct Case {
    const char* what;
    bool mesh;
    int method;
  };
  const Case cases[] = {
      {"mesh by its sphere", true, 1},
      {"mesh by its box", true, 3},
      {"pivot by its sphere", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngineLists();
    ResetCollisionState();
    TMeshPtr wall = Wall(5.0f);
    wall->EntityType(2, 0);
    TEntityPtr near_target =
        c.mesh ? TEntityPtr(TMesh::CreateCube(nullptr)) : TEntityPtr(TPivot::CreatePivot(nullptr));
    near_target->PositionEntity(0.0f, 0.0f, -4.0f, 0);
    near_target->EntityType(3, 0);
    TEntityPtr mover = Mover(0.5f, -0.5f, -10.0f, 1);
    Collisions(1, 2, 2, 1);
    Collisions(1, 3, c.method, 1);
    mover->PositionEntity(0.5f, -0.5f, 1.0f, 0);
    UpdateWorld(1.0f);

    ASSERT_EQ(mover->CountCollisions(), 1);
    EXPECT_EQ(mover->CollisionEntity(1), near_target);
    EXPECT_EQ(mover->CollisionSurface(1), nullptr);
    EXPECT_EQ(mover->CollisionTriangle(1), 0);
    EXPECT_LT(mover->EntityZ(1), -5.0f);
  }
}

TEST(CollisionPassFunctions, EntityMovedComparesTheWorldPositionExactly) {
  InitEngine();
  TEntityPtr parent = TPivot::CreatePivot(nullptr);
  TEntityPtr e = TPivot::CreatePivot(parent.get());
  e->ResetEntity();
  EXPECT_FALSE(EntityMoved(e.get()));
  parent->TranslateEntity(0.0f, 0.0f, 1e-3f, 0);  // moved by its parent
  EXPECT_TRUE(EntityMoved(e.get()));
  e->ResetEntity();
  EXPECT_FALSE(EntityMoved(e.get()));
  EXPECT_FALSE(EntityMoved(nullptr));
  parent->FreeEntity();
}
