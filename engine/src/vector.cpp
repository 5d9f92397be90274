/*
 * Length, normalizing, scaling to a length and a tolerant comparison of a three-float vector, plus
 * yaw and pitch in degrees taken from a direction.
 */
#include "engine/vector.h"

#include <cmath>

#include "degrees.h"

using namespace engine_detail;

int TVector::Normalize() {
  const float len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0f) return 0;  // a zero vector has no direction: leave it
  const float d = 1.0f / len;
  x *= d;
  y *= d;
  z *= d;
  return 0;
}

float TVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

// Normalize leaves a zero vector as it is, so a zero vector stays zero whatever len is; the return
// value is always 0.
float TVector::SetLength(float len) {
  Normalize();
  x *= len;
  y *= len;
  z *= len;
  return 0.0f;
}

int TVector::Compare(const TVector& o) const {
  // Ordering is by x, then y, then z; two components count as equal when they differ by no more
  // than EPSILON, and only then does the next one decide.
  if (x - o.x > EPSILON) return 1;
  if (o.x - x > EPSILON) return -1;
  if (y - o.y > EPSILON) return 1;
  if (o.y - y > EPSILON) return -1;
  if (z - o.z > EPSILON) return 1;
  if (o.z - z > EPSILON) return -1;
  return 0;
}

float TVector::VectorYaw(float x, float /*y*/, float z) {
  return static_cast<float>(ATan2Deg(-x, z));
}

float TVector::VectorPitch(float x, float y, float z) {
  float a = static_cast<float>(ATan2Deg(std::sqrt(static_cast<double>(x * x + z * z)), y) - 90.0);
  // Pitches within 0.0001 of zero are snapped to exactly 0.
  if (a >= -0.0001f && a <= 0.0001f) a = 0.0f;
  return a;
}
