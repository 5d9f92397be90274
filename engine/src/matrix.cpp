/*
 * Holds a column-major 4×4 float matrix for placing entities, plus free helpers that test
 * axis-aligned boxes and spheres. grid[c][r] is column c, row r, and column 3 holds the
 * translation. Multiply, Translate, Scale and the rotations each post-multiply the matrix in place
 * and write only rows 0 to 2, so row 3 keeps what LoadIdentity or Overwrite put there. Inverse
 * relies on the same layout. The box helpers take the minimum and maximum corners as separate
 * floats and report yes or no as 1 or 0.
 */
#include "engine/matrix.h"

#include "degrees.h"

using namespace engine_detail;

// Writes 1 where c == r and 0 elsewhere. Like every editing method in this file, it returns 0.
int TMatrix::LoadIdentity() {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) grid[c][r] = (c == r) ? 1.0f : 0.0f;
  }
  return 0;
}

int TMatrix::Overwrite(const TMatrix& b) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) grid[c][r] = b.grid[c][r];
  }
  return 0;
}

// Inverts a rotation-plus-translation matrix. The 3×3 block is transposed, which inverts it when
// that block is orthonormal, and the new translation is minus that transpose applied to the old
// one. Example: a pure translation by (1, 2, 3) gives column 3 = (-1, -2, -3).
TMatrix TMatrix::Inverse() const {
  TMatrix n;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) n.grid[c][r] = grid[r][c];
  }
  n.grid[0][3] = 0.0f;
  n.grid[1][3] = 0.0f;
  n.grid[2][3] = 0.0f;
  n.grid[3][3] = 1.0f;
  for (int r = 0; r < 3; ++r) {
    n.grid[3][r] = -(grid[r][0] * grid[3][0] + grid[r][1] * grid[3][1] + grid[r][2] * grid[3][2]);
  }
  return n;
}

// Sets this = this × b, where out[c][r] is row r of this dotted with column c of b. The result
// goes into a scratch array first because each output entry reads a whole row of the old grid.
int TMatrix::Multiply(const TMatrix& b) {
  float out[4][3];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      out[c][r] = grid[0][r] * b.grid[c][0] + grid[1][r] * b.grid[c][1] +
                  grid[2][r] * b.grid[c][2] + grid[3][r] * b.grid[c][3];
    }
  }
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) grid[c][r] = out[c][r];
  }
  return 0;
}

// Post-multiplies by a translation, so the offset is measured along the matrix's own axes: new
// column 3 = x·col0 + y·col1 + z·col2 + old col3.
int TMatrix::Translate(float x, float y, float z) {
  for (int r = 0; r < 3; ++r) {
    grid[3][r] = grid[0][r] * x + grid[1][r] * y + grid[2][r] * z + grid[3][r];
  }
  return 0;
}

// Post-multiplies by a scale, which multiplies each axis column by its factor and leaves column 3
// alone.
int TMatrix::Scale(float x, float y, float z) {
  for (int r = 0; r < 3; ++r) {
    grid[0][r] *= x;
    grid[1][r] *= y;
    grid[2][r] *= z;
  }
  return 0;
}

// Each step is post-multiplied, so the result is M·Yaw·Pitch·Roll. A transformed point is
// therefore rolled first and yawed last.
int TMatrix::Rotate(float pitch, float yaw, float roll) {
  RotateYaw(yaw);
  RotatePitch(pitch);
  RotateRoll(roll);
  return 0;
}

// Turns columns 1 and 2 (the y and z axes) by a degrees about x. Example: a = 90 gives c = 0 and s
// = 1, so the new column 1 is the old column 2 and the new column 2 is minus the old column 1.
int TMatrix::RotatePitch(float a) {
  const float c = static_cast<float>(CosDeg(a));
  const float s = static_cast<float>(SinDeg(a));
  for (int r = 0; r < 3; ++r) {
    // Both old values are saved first because the second assignment needs g1 from before the first
    // one overwrote it.
    const float g1 = grid[1][r];
    const float g2 = grid[2][r];
    grid[1][r] = g1 * c + g2 * s;
    grid[2][r] = g2 * c - g1 * s;
  }
  return 0;
}

// Uses the same scheme about the y axis on columns 0 and 2, with the sign of s on the other term.
int TMatrix::RotateYaw(float a) {
  const float c = static_cast<float>(CosDeg(a));
  const float s = static_cast<float>(SinDeg(a));
  for (int r = 0; r < 3; ++r) {
    const float g0 = grid[0][r];
    const float g2 = grid[2][r];
    grid[0][r] = g0 * c - g2 * s;
    grid[2][r] = g0 * s + g2 * c;
  }
  return 0;
}

// Uses the same scheme about the z axis on columns 0 and 1.
int TMatrix::RotateRoll(float a) {
  const float c = static_cast<float>(CosDeg(a));
  const float s = static_cast<float>(SinDeg(a));
  for (int r = 0; r < 3; ++r) {
    const float g0 = grid[0][r];
    const float g1 = grid[1][r];
    grid[0][r] = g0 * c + g1 * s;
    grid[1][r] = g1 * c - g0 * s;
  }
  return 0;
}

// Orders each axis pair so that min ≤ max. Equal inputs give the same value to both.
void SortBoxCorners(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x,
                    float& min_y, float& min_z, float& max_x, float& max_y, float& max_z) {
  min_x = x1 < x2 ? x1 : x2;
  max_x = x1 < x2 ? x2 : x1;
  min_y = y1 < y2 ? y1 : y2;
  max_y = y1 < y2 ? y2 : y1;
  min_z = z1 < z2 ? z1 : z2;
  max_z = z1 < z2 ? z2 : z1;
}

void TriangleBounds(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2, float& min_x, float& min_y, float& min_z, float& max_x, float& max_y,
                    float& max_z) {
  // Seeds are ±1000000, so any coordinate inside that range replaces them on its first compare.
  min_x = min_y = min_z = 1000000.0f;
  max_x = max_y = max_z = -1000000.0f;
  const float xs[3] = {x0, x1, x2};
  const float ys[3] = {y0, y1, y2};
  const float zs[3] = {z0, z1, z2};
  for (int i = 0; i < 3; ++i) {
    if (xs[i] < min_x) min_x = xs[i];
    if (xs[i] > max_x) max_x = xs[i];
    if (ys[i] < min_y) min_y = ys[i];
    if (ys[i] > max_y) max_y = ys[i];
    if (zs[i] < min_z) min_z = zs[i];
    if (zs[i] > max_z) max_z = zs[i];
  }
}

// Runs a separating-axis test on the three axes: the boxes miss only if, on some axis, one ends
// before the other starts. The compares are strict, so boxes that only share a face count as
// overlapping.
int BoxesOverlap(float min_x1, float min_y1, float min_z1, float max_x1, float max_y1, float max_z1,
                 float min_x2, float min_y2, float min_z2, float max_x2, float max_y2,
                 float max_z2) {
  if (max_x1 < min_x2 || min_x1 > max_x2) return 0;
  if (max_y1 < min_y2 || min_y1 > max_y2) return 0;
  if (max_z1 < min_z2 || min_z1 > max_z2) return 0;
  return 1;
}

// Adds up, axis by axis, the squared distance from the centre to the nearest point of the box; an
// axis where the centre lies inside the slab adds 0. Example: a box spanning 0..1 on each axis,
// centre (2, 0.5, 0.5) and radius 1 give d = 1 ≤ 1, so it returns 1.
int SphereTouchesBox(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z,
                     float cx, float cy, float cz, float radius) {
  float d = 0.0f;
  const float c[3] = {cx, cy, cz};
  const float lo[3] = {min_x, min_y, min_z};
  const float hi[3] = {max_x, max_y, max_z};
  for (int i = 0; i < 3; ++i) {
    if (c[i] < lo[i]) {
      d += (c[i] - lo[i]) * (c[i] - lo[i]);
    } else if (c[i] > hi[i]) {
      d += (c[i] - hi[i]) * (c[i] - hi[i]);
    }
  }
  return d <= radius * radius ? 1 : 0;
}
