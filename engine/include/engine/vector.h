#pragma once
// TVector: a 3-vector of floats with a tolerance compare and the two helpers
// that turn a direction into the yaw and pitch facing it.

class TVector {
 public:
  // Tolerance of Compare (the float nearest 0.0001).
  static constexpr float EPSILON = 0.0001f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  TVector() = default;
  TVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  // A new vector (x, y, z).
  static TVector Create(float x, float y, float z) { return TVector(x, y, z); }
  TVector Copy() const { return *this; }

  TVector Add(const TVector& b) const { return TVector(x + b.x, y + b.y, z + b.z); }
  TVector Subtract(const TVector& b) const { return TVector(x - b.x, y - b.y, z - b.z); }
  TVector Multiply(float s) const { return TVector(x * s, y * s, z * s); }
  // Division by 0 gives IEEE infinities or NaN, like any float division.
  TVector Divide(float s) const { return TVector(x / s, y / s, z / s); }
  float Dot(const TVector& b) const { return x * b.x + y * b.y + z * b.z; }
  TVector Cross(const TVector& b) const {
    return TVector(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
  }
  // In place: scales to length 1. A zero vector stays zero. Returns 0.
  int Normalize();
  float Length() const;
  float SquaredLength() const { return x * x + y * y + z * z; }
  // In place: Normalize, then scale to `len` (a zero vector stays zero).
  // Returns 0.
  float SetLength(float len);

  // 1 when this sorts after `other`, -1 before, 0 when every axis is within
  // EPSILON; x decides first, then y, then z.
  int Compare(const TVector& other) const;

  // Yaw and pitch (degrees) that face the direction (x, y, z) given in the
  // engine's left-handed coordinates: +z gives 0 and 0, +x yaw -90, up
  // pitch -90.
  static float VectorYaw(float x, float y, float z);
  static float VectorPitch(float x, float y, float z);
};
