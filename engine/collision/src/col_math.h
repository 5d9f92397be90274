#pragma once
// Vector, box and transform arithmetic shared by the collision sources.
// Every expression keeps single precision in the written order.

#include <cmath>

#include "collision/col_records.h"

namespace colmath {

inline ColVector Add(const ColVector& a, const ColVector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline ColVector Sub(const ColVector& a, const ColVector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline ColVector Scale(const ColVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const ColVector& a, const ColVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline ColVector Cross(const ColVector& a, const ColVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const ColVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// v divided by its length; a zero vector gives NaN components, which every
// test downstream rejects.
inline ColVector Normalize(const ColVector& a) {
  const float len = Length(a);
  return {a.x / len, a.y / len, a.z / len};
}
// The point at time t of a line: o + d * t.
inline ColVector PointAt(const ColLine& line, float t) {
  return {line.o.x + line.d.x * t, line.o.y + line.d.y * t, line.o.z + line.d.z * t};
}

// p.x * i + p.y * j + p.z * k.
inline ColVector Rotate(const ColMatrix& m, const ColVector& p) {
  return {p.x * m.i.x + p.y * m.j.x + p.z * m.k.x, p.x * m.i.y + p.y * m.j.y + p.z * m.k.y,
          p.x * m.i.z + p.y * m.j.z + p.z * m.k.z};
}
// p.x * i + p.y * j + p.z * k + position.
inline ColVector Place(const ColTransform& t, const ColVector& p) {
  return Add(Rotate(t.matrix, p), t.position);
}
// A followed by B: matrix A * B (each row of A rotated by B), position of A
// placed by B.
inline ColTransform Compose(const ColTransform& a, const ColTransform& b) {
  ColTransform c;
  c.matrix.i = Rotate(b.matrix, a.matrix.i);
  c.matrix.j = Rotate(b.matrix, a.matrix.j);
  c.matrix.k = Rotate(b.matrix, a.matrix.k);
  c.position = Place(b, a.position);
  return c;
}
// The inverse placement: adjugate over determinant for the matrix, and the
// negated position carried by it. False (out untouched) when the
// determinant is 0 or not finite.
inline bool Invert(const ColTransform& t, ColTransform& out) {
  const ColMatrix& m = t.matrix;
  const float det = Dot(m.i, Cross(m.j, m.k));
  if (det == 0.0f || !std::isfinite(det)) return false;
  // Columns of the inverse are (j x k, k x i, i x j) / det.
  const ColVector c0 = Cross(m.j, m.k), c1 = Cross(m.k, m.i), c2 = Cross(m.i, m.j);
  ColTransform inv;
  inv.matrix.i = {c0.x / det, c1.x / det, c2.x / det};
  inv.matrix.j = {c0.y / det, c1.y / det, c2.y / det};
  inv.matrix.k = {c0.z / det, c1.z / det, c2.z / det};
  const ColVector p = Rotate(inv.matrix, t.position);
  inv.position = {-p.x, -p.y, -p.z};
  out = inv;
  return true;
}

inline void BoxAdd(ColBox& box, const ColVector& p) {
  if (p.x < box.min.x) box.min.x = p.x;
  if (p.y < box.min.y) box.min.y = p.y;
  if (p.z < box.min.z) box.min.z = p.z;
  if (p.x > box.max.x) box.max.x = p.x;
  if (p.y > box.max.y) box.max.y = p.y;
  if (p.z > box.max.z) box.max.z = p.z;
}
// Boxes that only touch overlap.
inline bool BoxOverlap(const ColBox& a, const ColBox& b) {
  if (std::fmax(a.min.x, b.min.x) > std::fmin(a.max.x, b.max.x)) return false;
  if (std::fmax(a.min.y, b.min.y) > std::fmin(a.max.y, b.max.y)) return false;
  if (std::fmax(a.min.z, b.min.z) > std::fmin(a.max.z, b.max.z)) return false;
  return true;
}
// The box of the eight corners of `box` placed by `t`.
inline ColBox PlaceBox(const ColTransform& t, const ColBox& box) {
  ColBox out;
  for (int c = 0; c < 8; ++c) {
    const ColVector p{(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                      (c & 4) ? box.max.z : box.min.z};
    BoxAdd(out, Place(t, p));
  }
  return out;
}

}  // namespace colmath
