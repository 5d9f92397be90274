#pragma once
// TMatrix: a 4x4 float transform in OpenGL's column-major order.
//
// grid[c][r] is column c, row r of a matrix applied to column vectors; the
// translation is grid[3][0..2]. Operations post-multiply (A := A x B), the
// way OpenGL's own matrix calls compose. A new matrix is all zeros.

class TMatrix {
 public:
  float grid[4][4] = {};

  // A := identity. Returns 0.
  int LoadIdentity();
  // A new matrix with the same 16 elements.
  TMatrix Copy() const { return *this; }
  // A's 16 elements := B's. Returns 0.
  int Overwrite(const TMatrix& b);
  // The inverse of a rotation-plus-translation matrix (transposed rotation,
  // translation -R^T t, bottom row 0 0 0 1); not the inverse of a scaled one.
  TMatrix Inverse() const;
  // A := A x B for rows 0..2; row 3 of A keeps its values. Returns 0.
  int Multiply(const TMatrix& b);
  // Post-multiplies by a translation. Returns 0.
  int Translate(float x, float y, float z);
  // Post-multiplies by diag(x, y, z). Returns 0.
  int Scale(float x, float y, float z);
  // Post-multiplies by Ry(yaw) x Rx(pitch) x Rz(roll), degrees. Returns 0.
  int Rotate(float pitch, float yaw, float roll);
  // Post-multiply by Rx, Ry or Rz (degrees). Each returns 0.
  int RotatePitch(float a);
  int RotateYaw(float a);
  int RotateRoll(float a);
};

// Per axis the smaller and the larger of two values.
void SortBoxCorners(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x,
                    float& min_y, float& min_z, float& max_x, float& max_y, float& max_z);
// The box of three points (starting from minima 1000000 and maxima -1000000).
void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2, float& min_x, float& min_y, float& min_z, float& max_x, float& max_y,
                    float& max_z);
// 1 when the boxes overlap or touch on every axis, else 0.
int BoxesOverlap(float min_x1, float min_y1, float min_z1, float max_x1, float max_y1, float max_z1,
                 float min_x2, float min_y2, float min_z2, float max_x2, float max_y2,
                 float max_z2);
// 1 when the sphere reaches the box (squared distance <= radius squared).
int SphereTouchesBox(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z,
                     float cx, float cy, float cz, float radius);
