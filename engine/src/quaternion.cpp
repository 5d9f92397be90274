/*
 * Turns a rotation quaternion into a matrix, or into pitch, yaw and roll in degrees, and blends
 * two quaternions by slerp. All angle math uses the degree helpers, so ACosDeg's result feeds
 * SinDeg directly. Both conversions snap near-zero matrix entries to exact zero before use.
 */
#include "engine/quaternion.h"

#include <cmath>

#include "degrees.h"

using namespace engine_detail;

namespace {

// Any entry within 0.0001 of zero, such as a rounding residue of 1e-7, becomes exactly 0, so atan2
// later sees a clean zero and sign.
void SnapSmall(TMatrix& m) {
  for (auto& col : m.grid) {
    for (float& v : col) {
      if (v > -0.0001f && v < 0.0001f) v = 0.0f;
    }
  }
}

}  // namespace

// Only the 3x3 rotation block and grid[3][3] are written. Translation and the other entries keep
// whatever m already held, so pass a fresh or identity matrix.
int TQuaternion::QuatToMat(float w, float x, float y, float z, TMatrix& m) {
  m.grid[0][0] = 1.0f - 2.0f * (y * y + z * z);
  m.grid[0][1] = 2.0f * (x * y + w * z);
  m.grid[0][2] = 2.0f * (x * z - w * y);
  m.grid[1][0] = 2.0f * (x * y - w * z);
  m.grid[1][1] = 1.0f - 2.0f * (x * x + z * z);
  m.grid[1][2] = 2.0f * (y * z + w * x);
  m.grid[2][0] = 2.0f * (x * z + w * y);
  m.grid[2][1] = 2.0f * (y * z - w * x);
  m.grid[2][2] = 1.0f - 2.0f * (x * x + y * y);
  m.grid[3][3] = 1.0f;
  SnapSmall(m);
  return 0;
}

int TQuaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                             float& roll) {
  // n is the transpose of QuatToMat's matrix, since every w term has the opposite sign. That makes
  // it the inverse rotation, and the angles are read from it. For example, the identity quaternion
  // (1,0,0,0) gives the identity matrix and pitch = yaw = roll = 0.
  TMatrix n;
  n.grid[0][0] = 1.0f - 2.0f * (y * y + z * z);
  n.grid[0][1] = 2.0f * (x * y - w * z);
  n.grid[0][2] = 2.0f * (x * z + w * y);
  n.grid[1][0] = 2.0f * (x * y + w * z);
  n.grid[1][1] = 1.0f - 2.0f * (x * x + z * z);
  n.grid[1][2] = 2.0f * (y * z - w * x);
  n.grid[2][0] = 2.0f * (x * z - w * y);
  n.grid[2][1] = 2.0f * (y * z + w * x);
  n.grid[2][2] = 1.0f - 2.0f * (x * x + y * y);
  n.grid[3][3] = 1.0f;
  SnapSmall(n);
  const double g20 = n.grid[2][0];
  const double g22 = n.grid[2][2];
  pitch = static_cast<float>(ATan2Deg(n.grid[2][1], std::sqrt(g20 * g20 + g22 * g22)));
  yaw = static_cast<float>(ATan2Deg(n.grid[2][0], n.grid[2][2]));
  roll = static_cast<float>(ATan2Deg(n.grid[0][1], n.grid[1][1]));
  return 0;
}

int TQuaternion::Slerp(float ax, float ay, float az, float aw, float bx, float by, float bz,
                       float bw, float& cx, float& cy, float& cz, float& cw, float t) {
  // When every component is within 0.001 of the other quaternion's, a is returned unchanged with
  // result 1; every other path returns 0.
  if (std::fabs(ax - bx) < 0.001f && std::fabs(ay - by) < 0.001f && std::fabs(az - bz) < 0.001f &&
      std::fabs(aw - bw) < 0.001f) {
    cx = ax;
    cy = ay;
    cz = az;
    cw = aw;
    return 1;
  }
  float cosom = ax * bx + ay * by + az * bz + aw * bw;
  float b2x = bx, b2y = by, b2z = bz, b2w = bw;
  // q and -q are the same rotation, so b is negated when the dot product is not positive, which
  // takes the shorter arc.
  if (!(cosom > 0.0f)) {
    cosom = -cosom;
    b2x = -bx;
    b2y = -by;
    b2z = -bz;
    b2w = -bw;
  }
  float scale0, scale1;
  // Nearly parallel quaternions make sinom close to zero, so a linear blend replaces the division.
  // For omega 90° and t 0.5, both scales are sin45/sin90 ≈ 0.707.
  if (1.0f - cosom > 0.0001f) {
    const float omega = static_cast<float>(ACosDeg(cosom));
    const float sinom = static_cast<float>(SinDeg(omega));
    scale0 = static_cast<float>(SinDeg((1.0f - t) * omega)) / sinom;
    scale1 = static_cast<float>(SinDeg(t * omega)) / sinom;
  } else {
    scale0 = 1.0f - t;
    scale1 = t;
  }
  cw = scale0 * aw + scale1 * b2w;
  cx = scale0 * ax + scale1 * b2x;
  cy = scale0 * ay + scale1 * b2y;
  cz = scale0 * az + scale1 * b2z;
  return 0;
}
