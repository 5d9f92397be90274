#pragma once
// TQuaternion: a quaternion record and the three conversions used by key-frame
// animation and the model reader.

#include "engine/matrix.h"

class TQuaternion {
 public:
  float w = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Writes the rotation of (w, x, y, z) into the upper 3x3 of m (not
  // normalised first), sets grid[3][3] to 1, keeps the rest, then snaps every
  // element strictly within +-0.0001 to 0. Returns 0.
  static int QuatToMat(float w, float x, float y, float z, TMatrix& m);
  // Pitch, yaw and roll (degrees) of the rotation, read back like an
  // entity's global angles. Returns 0.
  static int QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll);
  // Great-arc interpolation from a to b at t, along the shorter arc; the
  // result is not renormalised. Returns 1 when a and b were taken as equal
  // (the result is then a), else 0. Note the (x, y, z, w) order.
  static int Slerp(float ax, float ay, float az, float aw, float bx, float by, float bz, float bw,
                   float& cx, float& cy, float& cz, float& cw, float t);
};
