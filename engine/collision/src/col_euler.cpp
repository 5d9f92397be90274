/*
 * Builds the quaternion from three Euler angles as a half-angle product, negating the first and
 * third angles.
 */
#include "collision/col_euler.h"

#include <cmath>

ColQuat colEulerToQuat(float a1, float a2, float a3) {
  // Halved because a quaternion turns by twice its angle.
  const float h1 = -a1 / 2.0f, h2 = a2 / 2.0f, h3 = -a3 / 2.0f;
  const float c1 = std::cos(h1), s1 = std::sin(h1);
  const float c2 = std::cos(h2), s2 = std::sin(h2);
  const float c3 = std::cos(h3), s3 = std::sin(h3);
  ColQuat q;
  q.w = c1 * c2 * c3 - s1 * s2 * s3;
  q.x = s1 * c2 * c3 - c1 * s2 * s3;
  q.y = c1 * s2 * c3 + s1 * c2 * s3;
  q.z = c1 * c2 * s3 + s1 * s2 * c3;
  return q;
}
