/*
 * Interpolates between control values. The cosine form eases between two values. The cubic and
 * Hermite curves run through four samples, from the second sample at t = 0 to the third at t = 1.
 */
#include "generator/scalar.h"

float CosineInterpolate(float a, float b, float t) {
  const float w = static_cast<float>((1.0 - CosDeg(t * 180.0f)) / 2.0);
  return a * (1.0f - w) + b * w;
}

float CubicInterpolate(float v0, float v1, float v2, float v3, float t) {
  const float p = (v3 - v2) - (v0 - v1);
  const float q = (v0 - v1) - p;
  const float r = v2 - v0;
  return p * t * t * t + q * t * t + r * t + v1;
}

float HermiteInterpolate(float y0, float y1, float y2, float y3, float t, float tension, float bias) {
  // With tension 0 and bias 0, k is 0.5, which gives the Catmull-Rom tangents. Tension 1 makes
  // both tangents zero.
  const float k = (1.0f + bias) * (1.0f - tension) / 2.0f;
  const float m0 = k * (y2 - y0);
  const float m1 = k * (y3 - y1);
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + (t3 - 2.0f * t2 + t) * m0 + (t3 - t2) * m1 +
         (3.0f * t2 - 2.0f * t3) * y2;
}
