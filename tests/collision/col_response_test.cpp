// Collision responses: stop, slide, horizontal-limited slide, creases, and
// the cases in which a sweep gives up.

#include <cmath>
#include <vector>

#include "col_test_support.h"
#include "collision/col_results.h"
#include "collision/col_sweep.h"

using namespace coltest;

namespace {

const float kRoot2 = std::sqrt(2.0f);
const float kRootHalf = std::sqrt(0.5f);

struct Target {
  const ColMesh* tree;
  int method;
};

struct Impact {
  ColVector point, normal;
  float time;
  int surface, triangle;
};

struct Outcome {
  bool finished = false;
  ColVector final_position;
  std::vector<Impact> impacts;
};

// One mover's sweep in the library's calling order: detect against every
// target, respond while the response says go on, then finish.
Outcome RunSweep(const ColVector& source, const ColVector& destination, const ColVector& radii,
                 const std::vector<Target>& targets, int response) {
  Outcome out;
  auto sweep = colSweepNew(destination, source, radii);
  for (;;) {
    auto hit = colHitNew();
    bool any = false;
    for (const Target& t : targets) {
      if (colSweepDetect(*sweep, *hit, ColTransform{}, t.tree, t.method)) any = true;
    }
    if (!any) break;
    const bool go_on = colSweepRespond(*sweep, *hit, response);
    out.impacts.push_back(
        {ResultPoint(), ResultNormal(), colResultTime(), colResultSurface(), colResultTriangle()});
    colHitFree(hit);
    if (!go_on) break;
  }
  out.finished = colSweepFinish(*sweep);
  if (out.finished) out.final_position = FinalPosition();
  colSweepFree(sweep);
  return out;
}

// The plane y = 0 facing up: (0,0,400) x (400,0,0) = (0,160000,0).
std::unique_ptr<ColMesh> Floor() {
  TestSurface s;
  s.Tri(V(-100, 0, -100), V(-100, 0, 300), V(300, 0, -100));
  return BuildMesh({s});
}

// The plane x + y = 0 facing (1,1,0) / sqrt 2: (0,0,40) x (60,-60,0) =
// (2400,2400,0). Its long edge crosses z = 0 at x = 10.
std::unique_ptr<ColMesh> Slope() {
  TestSurface s;
  s.Tri(V(-20, 20, -20), V(-20, 20, 20), V(40, -40, -20));
  return BuildMesh({s});
}

}  // namespace

// Floor, radius 1, from (0,5,0) to (0,-5,0): contact at t = 0.4 with the
// centre at y 1. The plane of the response lies 0.001 above: tn = 0.3999,
// and the mover stops at y 1.001.
TEST(ColRespond, StopHoldsTheCentreJustShortOfTheContact) {
  auto floor = Floor();
  const Outcome out =
      RunSweep(V(0, 5, 0), V(0, -5, 0), V(1, 1, 1), {{floor.get(), kColMethodPolygon}}, 1);
  ASSERT_TRUE(out.finished);
  EXPECT_VEC_NEAR(out.final_position, 0, 1.001f, 0, 1e-6f);
  ASSERT_EQ(out.impacts.size(), 1u);
  const Impact& i = out.impacts[0];
  EXPECT_VEC_NEAR(i.point, 0, 0, 0, 1e-6f);
  EXPECT_VEC_NEAR(i.normal, 0, 1, 0, 1e-6f);
  EXPECT_FLOAT_EQ(i.time, 0.4f);
  EXPECT_EQ(i.surface, 1);
  EXPECT_EQ(i.triangle, 0);
}

TEST(ColRespond, MovesTheSweepToThePlaneTime) {
  auto floor = Floor();
  auto sweep = colSweepNew(V(0, -5, 0), V(0, 5, 0), V(1, 1, 1));
  auto hit = colHitNew();
  ASSERT_TRUE(colSweepDetect(*sweep, *hit, ColTransform{}, floor.get(), kColMethodPolygon));
  EXPECT_FALSE(colSweepRespond(*sweep, *hit, kColResponseStop));
  // tn = -(G + n.o) / (n.d) with G = -1 - 0.001: (5 - 1.001) / 10.
  EXPECT_NEAR(hit->time, 0.3999f, 1e-6f);
  EXPECT_VEC_NEAR(sweep->pos, 0, 1.001f, 0, 1e-6f);
  EXPECT_VEC_NEAR(sweep->dest, 0, 1.001f, 0, 1e-6f);
  EXPECT_NEAR(sweep->remaining, 10.0f * (1.0f - 0.3999f), 1e-5f);
  EXPECT_EQ(sweep->hits, 1);
}

// Radii (2, 1, 2): in sweep space the path runs from y 10 to -10 with
// radius 2, contact centre y 2 (t = 0.4), stop at y 2.001; back in world
// space the centre is at 1.0005, the lowest point 0.0005 above the floor,
// and the contact point (2 - 2) / 2 = 0.
TEST(ColRespond, AnEllipsoidStopsWithItsLowestPointOnTheFloor) {
  auto floor = Floor();
  const Outcome out =
      RunSweep(V(0, 5, 0), V(0, -5, 0), V(2, 1, 2), {{floor.get(), kColMethodPolygon}}, 1);
  ASSERT_TRUE(out.finished);
  EXPECT_VEC_NEAR(out.final_position, 0, 1.0005f, 0, 1e-6f);
  ASSERT_EQ(out.impacts.size(), 1u);
  EXPECT_VEC_NEAR(out.impacts[0].point, 0, 0, 0, 1e-6f);
  EXPECT_FLOAT_EQ(out.impacts[0].time, 0.4f);
}

// A zero radius on one axis leaves the other as a sphere: radii (0, 2, 0)
// and (2, 0, 2) both fall from y 5 as a sphere of radius 2 and stop at
// y 2.001 (t = 0.3), without any squashing of y.
TEST(ColRespond, AZeroRadiusOnOneAxisSweepsASphereOfTheOther) {
  auto floor = Floor();
  for (const ColVector& radii : {V(0, 2, 0), V(2, 0, 2)}) {
    SCOPED_TRACE(testing::Message() << "radii " << radii.x << ", " << radii.y);
    auto sweep = colSweepNew(V(0, -5, 0), V(0, 5, 0), radii);
    EXPECT_EQ(sweep->radius, 2.0f);
    EXPECT_EQ(sweep->yScale, 1.0f);
    EXPECT_EQ(sweep->invYScale, 1.0f);
    const Outcome out = RunSweep(V(0, 5, 0), V(0, -5, 0), radii,
                                 {{floor.get(), kColMethodPolygon}}, 1);
    ASSERT_TRUE(out.finished);
    EXPECT_VEC_NEAR(out.final_position, 0, 2.001f, 0, 1e-6f);
    ASSERT_EQ(out.impacts.size(), 1u);
    EXPECT_VEC_NEAR(out.impacts[0].point, 0, 0, 0, 1e-6f);
    EXPECT_FLOAT_EQ(out.impacts[0].time, 0.3f);
  }
}

// From (0,3,0) to (4,-1,0): contact at t = 0.5, centre (2,1,0). The slide
// target is the destination lifted onto the plane y = 1.001: (4, 1.001, 0);
// the slide runs level, so nothing else is hit.
TEST(ColRespond, SlideFollowsTheFloorToTheDestinationsProjection) {
  auto floor = Floor();
  const Outcome out =
      RunSweep(V(0, 3, 0), V(4, -1, 0), V(1, 1, 1), {{floor.get(), kColMethodPolygon}}, 2);
  ASSERT_TRUE(out.finished);
  EXPECT_VEC_NEAR(out.final_position, 4, 1.001f, 0, 1e-5f);
  ASSERT_EQ(out.impacts.size(), 1u);
  EXPECT_VEC_NEAR(out.impacts[0].point, 2, 0, 0, 1e-5f);
}

// Falling straight down from (0,5,0) to (0,-5,0) onto the slope x + y = 0:
// the centre stops 1.001 from the plane on x = 0, at y = 1.001 sqrt 2.
// Sliding (responses 2 and any other) goes on to the destination's
// projection onto that plane: (0,-5,0) + n (1.001 + 5 / sqrt 2) =
// (2.5 + 1.001 / sqrt 2, -2.5 + 1.001 / sqrt 2, 0). Response 3 has no
// horizontal travel to spend (the fall is vertical) and stays put.
TEST(ColRespond, OnASlopeOnlyTheSlidesWithLengthLeftMoveDownhill) {
  auto slope = Slope();
  const float rest_y = 1.001f * kRoot2;
  const float slide = 1.001f / kRoot2;
  struct Case {
    int response;
    ColVector final_position;
  } cases[] = {
      {1, V(0, rest_y, 0)},
      {2, V(2.5f + slide, -2.5f + slide, 0)},
      {3, V(0, rest_y, 0)},
      {7, V(2.5f + slide, -2.5f + slide, 0)},
  };
  for (const Case& c : cases) {
    const Outcome out = RunSweep(V(0, 5, 0), V(0, -5, 0), V(1, 1, 1),
                                 {{slope.get(), kColMethodPolygon}}, c.response);
    ASSERT_TRUE(out.finished) << c.response;
    EXPECT_EQ(out.impacts.size(), 1u) << c.response;
    EXPECT_VEC_NEAR(out.final_position, c.final_position.x, c.final_position.y, c.final_position.z,
                    1e-4f);
    EXPECT_VEC_NEAR(out.impacts[0].normal, kRootHalf, kRootHalf, 0, 1e-6f);
  }
}

// A V-shaped trough along z: walls 2x + y = 0 (normal (2,1,0) / sqrt 5,
// x <= 0) and y - 2x = 0 (normal (-2,1,0) / sqrt 5, x >= 0), 74 degrees
// apart. Dropped onto the left wall from (-2,8,0) towards (-2,-4,4), the
// sphere slides down it into the right wall, whose projection would push it
// back into the left one: it follows the crease instead, ending 1.001 from
// both walls (x 0, y 1.001 sqrt 5) at the destination's z.
TEST(ColRespond, TwoWallsMeetingInACreaseAreFollowedAlongIt) {
  TestSurface left, right;
  left.Tri(V(0, 0, -50), V(-25, 50, -50), V(0, 0, 50));
  right.Tri(V(0, 0, -50), V(0, 0, 50), V(25, 50, -50));
  auto left_wall = BuildMesh({left});
  auto right_wall = BuildMesh({right});
  const Outcome out =
      RunSweep(V(-2, 8, 0), V(-2, -4, 4), V(1, 1, 1),
               {{left_wall.get(), kColMethodPolygon}, {right_wall.get(), kColMethodPolygon}}, 2);
  ASSERT_TRUE(out.finished);
  ASSERT_EQ(out.impacts.size(), 2u);
  const float a = 2.0f / std::sqrt(5.0f), b = 1.0f / std::sqrt(5.0f);
  EXPECT_VEC_NEAR(out.impacts[0].normal, a, b, 0, 1e-6f);
  EXPECT_VEC_NEAR(out.impacts[1].normal, -a, b, 0, 1e-6f);
  EXPECT_VEC_NEAR(out.final_position, 0, 1.001f * std::sqrt(5.0f), 4, 1e-4f);
}

// The hits below are made by hand to drive the response into its rarer
// branches.

// First a floor (0,1,0) at t = 0.1 on the way from the origin to (10,-10,0);
// the slide then runs level along y -0.999 (plane offset G0 = 0.999). The
// next contact faces almost straight down, normal (-0.001,-1,0) / |..|:
// its projection of the destination lies below the first plane and
// |n . n0| = 0.9999995 >= 0.999999, so the sweep gives up and the mover
// returns to its source.
TEST(ColRespond, ParallelSlidingPlanesReturnTheMoverToItsSource) {
  auto sweep = colSweepNew(V(10, -10, 0), V(0, 0, 0), V(1, 1, 1));
  ColHit floor{0.1f, V(0, 1, 0), 0, 0};
  ASSERT_TRUE(colSweepRespond(*sweep, floor, 2));
  ASSERT_EQ(sweep->planeCount, 1);
  const float len = std::sqrt(0.001f * 0.001f + 1.0f);
  ColHit ceiling{0.5f, V(-0.001f / len, -1.0f / len, 0), 0, 0};
  EXPECT_FALSE(colSweepRespond(*sweep, ceiling, 2));
  EXPECT_EQ(sweep->hits, kColMaxResponses);
  ASSERT_TRUE(colSweepFinish(*sweep));
  EXPECT_VEC_NEAR(FinalPosition(), 0, 0, 0, 0);
}

// Each hand-made contact, at t = 0.1 of the current segment, is a wall
// turned 5 degrees into the motion and to its right, so every slide turns
// the mover a little to the left: nine responses go on; the tenth gives up
// and the mover returns to its source, while finishing after the ninth
// keeps the slid destination.
TEST(ColRespond, TheTenthResponseReturnsTheMoverToItsSource) {
  for (const int responses : {9, 10}) {
    auto sweep = colSweepNew(V(100, 0, 0), V(0, 0, 0), V(1, 1, 1));
    bool go_on = true;
    for (int k = 1; k <= responses; ++k) {
      const ColVector d = sweep->line.d;
      const float len = std::sqrt(d.x * d.x + d.z * d.z);
      const ColVector along{d.x / len, 0, d.z / len};
      const ColVector left{-along.z, 0, along.x};  // along x up
      const float s = std::sin(0.0872664626f), c = std::cos(0.0872664626f);
      ColHit hit{0.1f, V(-along.x * s + left.x * c, 0, -along.z * s + left.z * c), 0, 0};
      go_on = colSweepRespond(*sweep, hit, 2);
      if (k < 10) {
        ASSERT_TRUE(go_on) << k;
      }
    }
    ASSERT_TRUE(colSweepFinish(*sweep));
    if (responses == 10) {
      EXPECT_FALSE(go_on);
      EXPECT_VEC_NEAR(FinalPosition(), 0, 0, 0, 0);
    } else {
      EXPECT_VEC_NEAR(FinalPosition(), sweep->dest.x, sweep->dest.y, sweep->dest.z, 0);
      EXPECT_GT(colFinalX(), 50.0f);
    }
  }
}

// From the origin towards (10,0,0). Contact 1 at t = 0.5, normal
// (-0.6,0,-0.8): the slide heads for (8.1994, 0, -2.4008), i.e. along
// (0.8,0,-0.6). Contact 2 at t = 0.5 of that slide, normal
// (-1,0,0.5) / |..|: the projection of the rest, (0.8,0,-0.6) less
// n (n . (0.8,0,-0.6)) = (-0.08,0,-0.16) times its length, turns back
// against the first direction, so the mover stops 0.001 in front of
// contact 2 on the second segment.
TEST(ColRespond, ASlideThatWouldTurnBackStopsTheMover) {
  auto sweep = colSweepNew(V(10, 0, 0), V(0, 0, 0), V(1, 1, 1));
  ColHit first{0.5f, V(-0.6f, 0, -0.8f), 0, 0};
  ASSERT_TRUE(colSweepRespond(*sweep, first, 2));
  EXPECT_VEC_NEAR(sweep->dest, 8.1994f, 0, -2.4008f, 1e-5f);
  const ColLine second = sweep->line;
  const float len = std::sqrt(1.25f);
  const ColVector n{-1.0f / len, 0, 0.5f / len};
  ColHit hit{0.5f, n, 0, 0};
  EXPECT_FALSE(colSweepRespond(*sweep, hit, 2));
  ASSERT_TRUE(colSweepFinish(*sweep));
  const ColVector contact{second.o.x + second.d.x * 0.5f, 0, second.o.z + second.d.z * 0.5f};
  const ColVector f = FinalPosition();
  EXPECT_NEAR(n.x * (f.x - contact.x) + n.z * (f.z - contact.z), 0.001f, 1e-6f);
  // On the second segment: (f - o) parallel to d.
  EXPECT_NEAR((f.x - second.o.x) * second.d.z - (f.z - second.o.z) * second.d.x, 0, 1e-5f);
  EXPECT_LT(f.x, contact.x);
}

// A contact reported deep behind the start (t = -5, normal (-0.1,1,0) /
// |..|) leaves the mover where it is (tn < 0) and projects the destination
// further away than the path allows: G = -n.(-50,0,0) - 0.001 = -4.976186,
// q = (10,0,0) + n (0.995037 + 4.976186) = (9.405841, 5.941589, 0) of length
// 11.1253 > 10, cut to length 10: (8.454460, 5.340610, 0).
TEST(ColRespond, ASlideLongerThanThePathLeftIsCutToIt) {
  auto sweep = colSweepNew(V(10, 0, 0), V(0, 0, 0), V(1, 1, 1));
  const float len = std::sqrt(1.01f);
  ColHit hit{-5.0f, V(-0.1f / len, 1.0f / len, 0), 0, 0};
  ASSERT_TRUE(colSweepRespond(*sweep, hit, 2));
  ASSERT_TRUE(colSweepFinish(*sweep));
  EXPECT_VEC_NEAR(FinalPosition(), 8.454460f, 5.340610f, 0, 1e-4f);
}
