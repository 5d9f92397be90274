#pragma once
// Scalar helpers of the generator: range mapping, clamping, interpolation
// and trigonometry in degrees. Single precision stays single precision:
// the maps depend on float rounding in the written order.

#include <cmath>
#include <cstdint>

// b1 + (x - a1) / (a2 - a1) * (b2 - b1), unclamped. a1 = a2 gives an
// infinity or NaN (callers that can meet it guard themselves).
inline float Remap(float x, float a1, float a2, float b1, float b2) {
  return b1 + (x - a1) / (a2 - a1) * (b2 - b1);
}

// hi when v > hi, else lo when v < lo, else v: the upper bound is tested
// first, so lo > hi yields hi.
inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
  if (v > hi) return hi;
  if (v < lo) return lo;
  return v;
}

// b when a >= b, else a.
inline float MinFloat(float a, float b) { return a >= b ? b : a; }
// b when a <= b, else a.
inline float MaxFloat(float a, float b) { return a <= b ? b : a; }

// a * (1 - t) + b * t.
inline float Lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// Sine and cosine of an angle in degrees, in double precision.
inline double SinDeg(double degrees) { return std::sin(degrees * (3.14159265358979323846 / 180.0)); }
inline double CosDeg(double degrees) { return std::cos(degrees * (3.14159265358979323846 / 180.0)); }

// Interpolation helpers of the family (the maps do not use them).
// w = (1 - cos(t * 180 degrees)) / 2; a * (1 - w) + b * w.
float CosineInterpolate(float a, float b, float t);
// P t^3 + Q t^2 + R t + v1 with P = (v3 - v2) - (v0 - v1), Q = (v0 - v1) - P,
// R = v2 - v0.
float CubicInterpolate(float v0, float v1, float v2, float v3, float t);
// Hermite spline through y1 .. y2 with tangents from y0 and y3, shaped by
// tension and bias.
float HermiteInterpolate(float y0, float y1, float y2, float y3, float t, float tension, float bias);
