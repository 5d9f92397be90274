#include <gtest/gtest.h>

#include <cmath>

#include "engine/matrix.h"
#include "engine/quaternion.h"
#include "engine/vector.h"

namespace {

void ExpectGrid(const TMatrix& m, const float (&expected)[4][4], float tol = 1e-6f) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      EXPECT_NEAR(m.grid[c][r], expected[c][r], tol) << "grid[" << c << "][" << r << "]";
    }
  }
}

TMatrix Identity() {
  TMatrix m;
  m.LoadIdentity();
  return m;
}

}  // namespace

TEST(Vector, CompareGoesAxisByAxisWithTolerance) {
  const TVector a(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(a.Compare(TVector(1.00005f, 0.0f, 0.0f)), 1);  // x within 0.0001, y decides
  EXPECT_EQ(a.Compare(TVector(1.0002f, 9.0f, 9.0f)), -1);  // x decides
  EXPECT_EQ(a.Compare(TVector(1.00005f, 2.00005f, 3.00005f)), 0);
  EXPECT_EQ(a.Compare(TVector(1.0f, 2.0f, 2.0f)), 1);
}

TEST(Vector, AnglesFaceTheDirection) {
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, 1, 0), -90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, -1, 0), 90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(1, 0, 0), -90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(0, 5, 1), 0.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(-1, 0, 0), 90.0f);
}

TEST(Vector, ArithmeticAndZeroVectors) {
  const TVector a(1, 2, 3), b(4, 5, 6);
  const TVector c = a.Cross(b);  // (2*6-3*5, 3*4-1*6, 1*5-2*4)
  EXPECT_FLOAT_EQ(c.x, -3.0f);
  EXPECT_FLOAT_EQ(c.y, 6.0f);
  EXPECT_FLOAT_EQ(c.z, -3.0f);
  EXPECT_FLOAT_EQ(a.Dot(b), 32.0f);
  TVector n(3, 4, 0);
  n.SetLength(10.0f);
  EXPECT_FLOAT_EQ(n.x, 6.0f);
  EXPECT_FLOAT_EQ(n.y, 8.0f);
  TVector zero;
  zero.Normalize();  // stays zero instead of turning into NaN
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_FALSE(std::isnan(zero.Length()));
}

TEST(Matrix, NewMatrixIsAllZeros) {
  const TMatrix m;
  const float zeros[4][4] = {};
  ExpectGrid(m, zeros, 0.0f);
}

TEST(Matrix, RotateComposesYawThenPitchThenRoll) {
  // Ry(90) x Rx(90): rows (0 1 0), (0 0 -1), (-1 0 0); grid[c][r] is row r,
  // column c.
  TMatrix m = Identity();
  m.Rotate(90, 90, 0);
  const float expected[4][4] = {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
  ExpectGrid(m, expected);
  // Pitch first then yaw is a different rotation: Rx(90) x Ry(90).
  TMatrix other = Identity();
  other.RotatePitch(90);
  other.RotateYaw(90);
  EXPECT_GT(std::fabs(other.grid[0][2] - m.grid[0][2]) + std::fabs(other.grid[1][0] - m.grid[1][0]),
            0.5f);
}

TEST(Matrix, MultiplyPostMultipliesAndKeepsRowThree) {
  TMatrix t = Identity();
  t.Translate(1, 2, 3);
  TMatrix s = Identity();
  s.Scale(2, 2, 2);
  TMatrix ts = t;
  ts.Multiply(s);  // T x S: scaled axes, translation (1, 2, 3)
  const float expected_ts[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}};
  ExpectGrid(ts, expected_ts);
  TMatrix st = s;
  st.Multiply(t);  // S x T: the translation is scaled too
  EXPECT_FLOAT_EQ(st.grid[3][0], 2.0f);
  EXPECT_FLOAT_EQ(st.grid[3][2], 6.0f);

  TMatrix a = Identity();
  a.grid[1][3] = 7.0f;  // a bottom row that is not (0 0 0 1)
  TMatrix b;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) b.grid[c][r] = static_cast<float>(c * 4 + r + 1);
  }
  a.Multiply(b);  // rows 0..2 of A are the identity's, so they become B's
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(a.grid[c][r], b.grid[c][r]);
  }
  EXPECT_FLOAT_EQ(a.grid[0][3], 0.0f);
  EXPECT_FLOAT_EQ(a.grid[1][3], 7.0f);
  EXPECT_FLOAT_EQ(a.grid[3][3], 1.0f);
}

TEST(Matrix, InverseUndoesRotationAndTranslationOnly) {
  TMatrix a = Identity();
  a.Translate(1, 2, 3);
  a.RotateYaw(90);
  TMatrix product = a;
  product.Multiply(a.Inverse());
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ExpectGrid(product, identity, 1e-6f);

  TMatrix s = Identity();
  s.Scale(2, 2, 2);
  TMatrix scaled = s;
  scaled.Multiply(s.Inverse());  // the transpose of S(2) is S(2): S x S = S(4)
  EXPECT_FLOAT_EQ(scaled.grid[0][0], 4.0f);
}

TEST(Quaternion, ToMatrixKeepsTranslationAndSnapsSmallValues) {
  TMatrix m = Identity();
  m.grid[3][0] = 5;
  m.grid[3][1] = 0.00005f;  // strictly inside +-0.0001: snapped
  m.grid[3][2] = 0.0001f;   // on the bound: kept
  TQuaternion::QuatToMat(1, 0, 0, 0, m);
  EXPECT_FLOAT_EQ(m.grid[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.grid[1][1], 1.0f);
  EXPECT_FLOAT_EQ(m.grid[2][2], 1.0f);
  EXPECT_FLOAT_EQ(m.grid[1][0], 0.0f);
  EXPECT_FLOAT_EQ(m.grid[3][0], 5.0f);
  EXPECT_EQ(m.grid[3][1], 0.0f);
  EXPECT_FLOAT_EQ(m.grid[3][2], 0.0001f);
}

TEST(Quaternion, ToEulerOfAYawQuaternion) {
  // (cos 15, 0, sin 15, 0): column 2 of the transposed matrix is
  // (2(xz - wy), 2(yz + wx), 1 - 2y^2) = (-0.5, 0, 0.866): yaw atan2(-0.5, 0.866).
  const float c = static_cast<float>(std::cos(15.0 * M_PI / 180.0));
  const float s = static_cast<float>(std::sin(15.0 * M_PI / 180.0));
  float pitch = 1, yaw = 1, roll = 1;
  TQuaternion::QuatToEuler(c, 0, s, 0, pitch, yaw, roll);
  EXPECT_NEAR(pitch, 0.0f, 1e-5f);
  EXPECT_NEAR(yaw, -30.0f, 1e-4f);
  EXPECT_NEAR(roll, 0.0f, 1e-5f);
}

TEST(Quaternion, SlerpCases) {
  float cx, cy, cz, cw;
  // a = b: a comes back and the result is 1.
  EXPECT_EQ(TQuaternion::Slerp(0, 0.6f, 0, 0.8f, 0, 0.6f, 0, 0.8f, cx, cy, cz, cw, 0.7f), 1);
  EXPECT_FLOAT_EQ(cy, 0.6f);
  EXPECT_FLOAT_EQ(cw, 0.8f);
  // t = 0 gives a.
  EXPECT_EQ(TQuaternion::Slerp(0, 0, 0, 1, 0, 0.7071068f, 0, 0.7071068f, cx, cy, cz, cw, 0.0f), 0);
  EXPECT_NEAR(cy, 0.0f, 1e-6f);
  EXPECT_NEAR(cw, 1.0f, 1e-6f);
  // Negative dot: towards -b = (0, 0.7071, 0, 0.7071), omega 45, t 0.5:
  // scale0 = scale1 = sin 22.5 / sin 45 = 0.541196, so c = (0, 0.382683, 0, 0.923880).
  EXPECT_EQ(TQuaternion::Slerp(0, 0, 0, 1, 0, -0.7071068f, 0, -0.7071068f, cx, cy, cz, cw, 0.5f),
            0);
  EXPECT_NEAR(cx, 0.0f, 1e-6f);
  EXPECT_NEAR(cy, 0.382683f, 1e-5f);
  EXPECT_NEAR(cz, 0.0f, 1e-6f);
  EXPECT_NEAR(cw, 0.923880f, 1e-5f);
}

TEST(Geometry, BoxAndSphereHelpers) {
  EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2), 1);  // touching corner
  EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, 1.01f, 0, 0, 2, 1, 1), 0);
  // Centre (3, 0, 0) is 2 from the box's x face: touches with radius 2 only.
  EXPECT_EQ(SphereTouchesBox(-1, -1, -1, 1, 1, 1, 3, 0, 0, 2), 1);
  EXPECT_EQ(SphereTouchesBox(-1, -1, -1, 1, 1, 1, 3, 0, 0, 1.9f), 0);
  float lx, ly, lz, hx, hy, hz;
  TriangleBounds(1, 5, -2, 3, -1, 0, 2, 2, 2, lx, ly, lz, hx, hy, hz);
  EXPECT_FLOAT_EQ(lx, 1);
  EXPECT_FLOAT_EQ(ly, -1);
  EXPECT_FLOAT_EQ(lz, -2);
  EXPECT_FLOAT_EQ(hx, 3);
  EXPECT_FLOAT_EQ(hy, 5);
  EXPECT_FLOAT_EQ(hz, 2);
}
