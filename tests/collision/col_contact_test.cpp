// Contacts of a moving sphere with sphere and box targets, the rule that
// keeps the earliest contact, sweep space for ellipsoids, and the Euler
// helper.

#include <cmath>

#include "col_test_support.h"
#include "collision/col_euler.h"
#include "collision/col_results.h"
#include "collision/col_sweep.h"

using namespace coltest;

namespace {

ColTransform At(const ColVector& position, const ColMatrix& matrix = {}) {
  ColTransform t;
  t.matrix = matrix;
  t.position = position;
  return t;
}

// A sweep used only to carry the target's radius and box into a pick.
std::unique_ptr<ColSweep> Target(float radius, const ColBox& box = {V(-1, -1, -1), V(1, 1, 1)}) {
  auto sweep = colSweepNew(V(0, 0, 0), V(0, 0, 0), V(1, 1, 1));
  colSweepSetTarget(*sweep, radius, box.min.x, box.min.y, box.min.z, box.max.x, box.max.y,
                    box.max.z);
  return sweep;
}

}  // namespace

TEST(ColSphere, ContactTimesNormalsAndPoints) {
  ColMatrix scaled;
  scaled.i = V(5, 0, 0);
  scaled.j = V(0, 0, 5);
  scaled.k = V(0, -5, 0);
  struct Case {
    const char* name;
    ColVector centre;
    ColMatrix matrix;
    ColVector o, d;
    float r;
    bool hit;
    float t;
    ColVector n, point;
  } cases[] = {
      // a = 400, w = (0,0,-10), b = -400, c = 100 - 2^2 = 96: disc = 6400,
      // t = (400 - 80) / 800 = 0.4; centre (0,0,-2), normal (0,0,-1).
      {"ray", V(0, 0, 0), {}, V(0, 0, -10), V(0, 0, 20), 0, true, 0.4f, V(0, 0, -1), V(0, 0, -2)},
      // R = 3: c = 91, disc = 14400, t = (400 - 120) / 800 = 0.35; the point
      // is the centre (0,0,-3) minus the normal times 1.
      {"r 1", V(0, 0, 0), {}, V(0, 0, -10), V(0, 0, 20), 1, true, 0.35f, V(0, 0, -1), V(0, 0, -2)},
      {"rotation and scale ignored", V(0, 0, 0), scaled, V(0, 0, -10), V(0, 0, 20), 1, true, 0.35f,
       V(0, 0, -1), V(0, 0, -2)},
      // The path passes 3.5 from the centre, beyond R = 3: disc < 0.
      {"passes beside", V(3.5f, 0, 0), {}, V(0, 0, -10), V(0, 0, 20), 1, false, 0, {}, {}},
      // Contact centre z = 17: t = 27 / 20 > 1.
      {"beyond the end", V(0, 0, 20), {}, V(0, 0, -10), V(0, 0, 20), 1, false, 0, {}, {}},
      {"no motion", V(0, 0, 0), {}, V(0, 0, -10), V(0, 0, 0), 1, false, 0, {}, {}},
      // Starts 2 deep, moving out: smaller root t = -0.2, contact (0,0,-3),
      // and n.o - n.(o + d t) = -1 - 3 < -0.001.
      {"deep inside, leaving", V(0, 0, 0), {}, V(0, 0, 1), V(0, 0, 20), 1, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    auto target = Target(2.0f);
    auto hit = colHitNew();
    const bool got = colPickTest(*target, {c.o, c.d}, c.r, *hit, At(c.centre, c.matrix), nullptr,
                                 kColMethodSphere);
    ASSERT_EQ(got, c.hit) << c.name;
    if (!got) continue;
    EXPECT_FLOAT_EQ(colResultTime(), c.t) << c.name;
    EXPECT_VEC_NEAR(ResultNormal(), c.n.x, c.n.y, c.n.z, 1e-6f);
    EXPECT_VEC_NEAR(ResultPoint(), c.point.x, c.point.y, c.point.z, 1e-6f);
  }
}

// Spheres of radius 0.5 at (+-0.6, 0, 10), mover radius 0.5 along z: both
// touch when the z gap is 0.8, t = 9.2 / 20 = 0.46, exactly the same time.
// The one tested later wins; sphere hits keep the hit's surface and
// triangle.
TEST(ColHitRule, AmongEqualTimesTheTargetTestedLaterWins) {
  auto target = Target(0.5f);
  const ColLine line{V(0, 0, 0), V(0, 0, 20)};
  for (const float first_x : {0.6f, -0.6f}) {
    auto hit = colHitNew();
    hit->surface = 3;
    hit->triangle = 7;
    ASSERT_TRUE(
        colPickTest(*target, line, 0.5f, *hit, At(V(first_x, 0, 10)), nullptr, kColMethodSphere));
    ASSERT_TRUE(
        colPickTest(*target, line, 0.5f, *hit, At(V(-first_x, 0, 10)), nullptr, kColMethodSphere));
    EXPECT_FLOAT_EQ(hit->time, 0.46f);
    // Normal from the later centre to the contact centre (0,0,9.2).
    EXPECT_VEC_NEAR(ResultNormal(), first_x, 0, -0.8f, 1e-6f);
    EXPECT_EQ(colResultSurface(), 3);
    EXPECT_EQ(colResultTriangle(), 7);
  }
}

TEST(ColHitRule, ALaterContactLeavesTheHitAndTheResultsAlone) {
  auto target = Target(2.0f);
  auto hit = colHitNew();
  ASSERT_TRUE(colPickTest(*target, {V(0, 0, -10), V(0, 0, 20)}, 0.0f, *hit, At(V(0, 0, 0)), nullptr,
                          kColMethodSphere));
  // A sphere further along (contact at t = 0.9) does not improve t = 0.4.
  EXPECT_FALSE(colPickTest(*target, {V(0, 0, -10), V(0, 0, 20)}, 0.0f, *hit, At(V(0, 0, 10)),
                           nullptr, kColMethodSphere));
  EXPECT_FLOAT_EQ(hit->time, 0.4f);
  EXPECT_FLOAT_EQ(colResultTime(), 0.4f);
  EXPECT_FLOAT_EQ(colResultZ(), -2.0f);
  // Unknown methods and a polygon test without a tree never hit.
  for (const int method : {0, 2, 4}) {
    EXPECT_FALSE(colPickTest(*target, {V(0, 0, -10), V(0, 0, 20)}, 0.0f, *hit, At(V(0, 0, -5)),
                             nullptr, method))
        << method;
  }
}

// Box -1 .. 1 at the origin, mover radius 0.5 starting at 5 N and moving
// -10 N: the face with outward normal N is reached at t = (5 - 1 - 0.5) / 10
// = 0.35, contact point N.
TEST(ColBoxTarget, EachFaceAnswersWithItsOutwardNormal) {
  const ColVector normals[] = {V(0, 0, -1), V(1, 0, 0), V(0, 0, 1),
                               V(-1, 0, 0), V(0, 1, 0), V(0, -1, 0)};
  auto target = Target(1.0f);
  for (const ColVector& n : normals) {
    auto hit = colHitNew();
    const ColLine line{V(5 * n.x, 5 * n.y, 5 * n.z), V(-10 * n.x, -10 * n.y, -10 * n.z)};
    ASSERT_TRUE(colPickTest(*target, line, 0.5f, *hit, At(V(0, 0, 0)), nullptr, kColMethodBox))
        << n.x << n.y << n.z;
    EXPECT_FLOAT_EQ(colResultTime(), 0.35f);
    EXPECT_VEC_NEAR(ResultNormal(), n.x, n.y, n.z, 1e-6f);
    EXPECT_VEC_NEAR(ResultPoint(), n.x, n.y, n.z, 1e-6f);
  }
}

// Rows i = (0,0,-2), j = (0,2,0), k = (2,0,0) at (0,0,10): normalised they
// turn x to -z. The mover (radius 0.5) from the origin along (0,0,20) comes
// in the box's frame from (10,0,0) along (-20,0,0) and meets the max-x face
// of the unscaled box at t = (10 - 1 - 0.5) / 20 = 0.425 (a box scaled by 2
// would give 0.375); the normal (1,0,0) turns back to (0,0,-1).
TEST(ColBoxTarget, TheBoxTurnsWithItsTargetButKeepsItsSize) {
  ColMatrix m;
  m.i = V(0, 0, -2);
  m.j = V(0, 2, 0);
  m.k = V(2, 0, 0);
  auto target = Target(1.0f);
  auto hit = colHitNew();
  ASSERT_TRUE(colPickTest(*target, {V(0, 0, 0), V(0, 0, 20)}, 0.5f, *hit, At(V(0, 0, 10), m),
                          nullptr, kColMethodBox));
  EXPECT_FLOAT_EQ(colResultTime(), 0.425f);
  EXPECT_VEC_NEAR(ResultNormal(), 0, 0, -1, 1e-6f);
  EXPECT_VEC_NEAR(ResultPoint(), 0, 0, 9, 1e-5f);
}

TEST(ColBoxTarget, EdgesTiesAndMisses) {
  auto target = Target(1.0f);
  {
    // 0.6 beside the min-x face: the min-z face's edge x = -1 is met when
    // the z gap is 0.8: centre z -1.8, t = 8.2 / 20 = 0.41.
    auto hit = colHitNew();
    ASSERT_TRUE(colPickTest(*target, {V(-1.6f, 0, -10), V(0, 0, 20)}, 1.0f, *hit, At(V(0, 0, 0)),
                            nullptr, kColMethodBox));
    EXPECT_NEAR(colResultTime(), 0.41f, 1e-6f);
    EXPECT_VEC_NEAR(ResultNormal(), -0.6f, 0, -0.8f, 1e-5f);
    EXPECT_VEC_NEAR(ResultPoint(), -1, 0, -1, 1e-5f);
  }
  {
    // A ray onto the edge between the min-z and min-x faces reaches both at
    // t = 0.5 on their boundary; min x is tested after min z and wins.
    auto hit = colHitNew();
    ASSERT_TRUE(colPickTest(*target, {V(-6, 0, -6), V(10, 0, 10)}, 0.0f, *hit, At(V(0, 0, 0)),
                            nullptr, kColMethodBox));
    EXPECT_EQ(colResultTime(), 0.5f);
    EXPECT_VEC_NEAR(ResultNormal(), -1, 0, 0, 0);
  }
  {
    // A ray past the face's edge hits nothing (edges are not tried).
    auto hit = colHitNew();
    EXPECT_FALSE(colPickTest(*target, {V(-1.5f, 0, -10), V(0, 0, 20)}, 0.0f, *hit, At(V(0, 0, 0)),
                             nullptr, kColMethodBox));
  }
  {
    // An earlier contact (0.3) rules out the face plane reached at 0.45.
    auto hit = colHitNew();
    hit->time = 0.3f;
    EXPECT_FALSE(colPickTest(*target, {V(0, 0, -10), V(0, 0, 20)}, 0.0f, *hit, At(V(0, 0, 0)),
                             nullptr, kColMethodBox));
    EXPECT_EQ(hit->time, 0.3f);
  }
}

// Radii (2, 1, 2): sweep space doubles y. From (0,10,0) to the origin the
// sweep runs from y 20 to 0 with radius 2.
TEST(ColSweepSpace, TargetsStandInSweepSpace) {
  {
    // Sphere radius 1 at (0,3,0): centre y 6 in sweep space, radius kept
    // at 1, so R = 3 and the contact centre is y 9: t = 11 / 20 = 0.55.
    auto sweep = colSweepNew(V(0, 0, 0), V(0, 10, 0), V(2, 1, 2));
    colSweepSetTarget(*sweep, 1.0f, -1, -1, -1, 1, 1, 1);
    auto hit = colHitNew();
    ASSERT_TRUE(colSweepDetect(*sweep, *hit, At(V(0, 3, 0)), nullptr, kColMethodSphere));
    EXPECT_FLOAT_EQ(colResultTime(), 0.55f);
    EXPECT_VEC_NEAR(ResultNormal(), 0, 1, 0, 1e-6f);
  }
  {
    // Box -1 .. 1 at (0,2,0): its centre moves to y 4 but the normalised
    // rows keep its size, top at 5: contact centre y 7, t = 13 / 20 = 0.65.
    auto sweep = colSweepNew(V(0, 0, 0), V(0, 10, 0), V(2, 1, 2));
    colSweepSetTarget(*sweep, 1.0f, -1, -1, -1, 1, 1, 1);
    auto hit = colHitNew();
    ASSERT_TRUE(colSweepDetect(*sweep, *hit, At(V(0, 2, 0)), nullptr, kColMethodBox));
    EXPECT_FLOAT_EQ(colResultTime(), 0.65f);
    EXPECT_VEC_NEAR(ResultNormal(), 0, 1, 0, 1e-6f);
  }
}

TEST(ColSweepNew, SetsUpSweepSpace) {
  // Radii (2, 1, 2): yScale 2, so the source (0,6,0) becomes (0,12,0) and
  // the destination (3,-4,4) becomes (3,-8,4): d = (3,-20,4),
  // |d| = sqrt(9 + 400 + 16), horizontal length sqrt(9 + 16) = 5.
  auto sweep = colSweepNew(V(3, -4, 4), V(0, 6, 0), V(2, 1, 2));
  EXPECT_EQ(sweep->yScale, 2.0f);
  EXPECT_EQ(sweep->invYScale, 0.5f);
  EXPECT_EQ(sweep->radius, 2.0f);
  EXPECT_EQ(sweep->yTransform.matrix.j.y, 2.0f);
  EXPECT_VEC_NEAR(sweep->pos, 0, 12, 0, 0);
  EXPECT_VEC_NEAR(sweep->dest, 3, -8, 4, 0);
  EXPECT_VEC_NEAR(sweep->fallback, 0, 6, 0, 0);
  EXPECT_VEC_NEAR(sweep->line.d, 3, -20, 4, 0);
  EXPECT_FLOAT_EQ(sweep->remaining, std::sqrt(425.0f));
  EXPECT_FLOAT_EQ(sweep->remainingXZ, 5.0f);
  EXPECT_EQ(sweep->hits, 0);
  EXPECT_EQ(sweep->planeCount, 0);
  // Nothing hit: no final position.
  EXPECT_FALSE(colSweepFinish(*sweep));
  colSweepFree(sweep);
  EXPECT_EQ(sweep, nullptr);
}

// Half angles -a1/2, a2/2, -a3/2; with one or two right angles every sine
// and cosine is +-sqrt(1/2).
TEST(ColEulerToQuat, MatchesTheHalfAngleFormulas) {
  const float half_pi = 1.57079633f;
  const float h = std::sqrt(0.5f);
  struct Case {
    float a1, a2, a3;
    ColQuat q;
  } cases[] = {
      {0, 0, 0, {1, 0, 0, 0}},
      {half_pi, 0, 0, {h, -h, 0, 0}},                     // s1 = sin(-pi/4)
      {0, half_pi, 0, {h, 0, h, 0}},                      // y = c1 s2 c3
      {0, 0, half_pi, {h, 0, 0, -h}},                     // z = c1 c2 s3, s3 = sin(-pi/4)
      {half_pi, half_pi, 0, {0.5f, -0.5f, 0.5f, -0.5f}},  // z = s1 s2 c3
  };
  for (const Case& c : cases) {
    const ColQuat q = colEulerToQuat(c.a1, c.a2, c.a3);
    EXPECT_NEAR(q.w, c.q.w, 1e-6f) << c.a1 << " " << c.a2 << " " << c.a3;
    EXPECT_NEAR(q.x, c.q.x, 1e-6f) << c.a1 << " " << c.a2 << " " << c.a3;
    EXPECT_NEAR(q.y, c.q.y, 1e-6f) << c.a1 << " " << c.a2 << " " << c.a3;
    EXPECT_NEAR(q.z, c.q.z, 1e-6f) << c.a1 << " " << c.a2 << " " << c.a3;
  }
}

TEST(ColRecords, NewSetAndFree) {
  auto v = colVectorNew(1, 2, 3);
  colVectorSet(*v, 4, 5, 6);
  EXPECT_EQ(colVectorX(*v), 4.0f);
  EXPECT_EQ(colVectorY(*v), 5.0f);
  EXPECT_EQ(colVectorZ(*v), 6.0f);
  auto m = colMatrixNew(V(1, 0, 0), *v, V(0, 0, 1));
  EXPECT_EQ(m->j.y, 5.0f);
  auto t = colTransformNew(*m, V(7, 8, 9));
  EXPECT_EQ(t->matrix.j.z, 6.0f);
  EXPECT_EQ(t->position.z, 9.0f);
  auto line = colLineNew(1, 2, 3, 4, 5, 6);
  colLineSet(*line, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(line->d.z, -1.0f);
  auto hit = colHitNew();
  EXPECT_EQ(hit->time, 1.0f);
  EXPECT_EQ(hit->normal.x, 0.0f);
  EXPECT_EQ(hit->surface, 0);
  EXPECT_EQ(hit->triangle, 0);
  colVectorFree(v);
  colMatrixFree(m);
  colTransformFree(t);
  colLineFree(line);
  colHitFree(hit);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(hit, nullptr);
  colHitFree(hit);  // no handle: nothing
}
