#include "sweep_tests.h"

#include <cmath>

#include "col_math.h"

using namespace colmath;

namespace colsweep {

namespace {

// The smaller root of a t^2 + b t + c = 0 for disc = b^2 - 4ac >= 0.
float SmallerRoot(float a, float b, float disc) {
  const float root = std::sqrt(disc);
  const float t1 = (-b - root) / (2.0f * a);
  const float t2 = (-b + root) / (2.0f * a);
  return t1 < t2 ? t1 : t2;
}

// The plane through edge a -> b that holds the face normal n; its normal
// points into the face.
ColPlane EdgePlane(const ColVector& n, const ColVector& a, const ColVector& b) {
  ColPlane plane;
  plane.n = Normalize(Cross(n, Sub(b, a)));
  plane.offset = -Dot(plane.n, a);
  return plane;
}

bool Inside(const ColPlane& plane, const ColVector& p) {
  return Dot(plane.n, p) + plane.offset >= 0.0f;
}

// Time at which the centre is r in front of the plane through p with unit
// normal n (n . d must be non-zero).
float PlaneTime(const ColLine& line, float r, const ColVector& n, const ColVector& p) {
  return -(Dot(n, line.o) - Dot(n, p) - r) / Dot(n, line.d);
}

}  // namespace

bool hitUpdate(ColHit& hit, const ColLine& line, float t, const ColVector& n) {
  // Written as the conditions for acceptance, so that a NaN time or normal
  // (from a degenerate target) can never be stored.
  const bool in_time = t <= hit.time;
  const bool against = Dot(n, line.d) < 0.0f;
  const bool not_deep = Dot(n, line.o) - Dot(n, PointAt(line, t)) >= -0.001f;
  if (!(in_time && against && not_deep)) return false;
  hit.time = t;
  hit.normal = n;
  return true;
}

bool sweepSphere(ColHit& hit, const ColLine& line, float r, const ColVector& centre, float r2) {
  const float a = Dot(line.d, line.d);
  if (a == 0.0f) return false;
  const ColVector w = Sub(line.o, centre);
  const float big_r = r + r2;
  const float b = 2.0f * Dot(line.d, w);
  const float c = Dot(w, w) - big_r * big_r;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return false;
  const float t = SmallerRoot(a, b, disc);
  if (t > hit.time) return false;
  const ColVector n = Normalize(Sub(PointAt(line, t), centre));
  return hitUpdate(hit, line, t, n);
}

bool sweepTriangle(ColHit& hit, const ColLine& line, float r, const ColVector& p0,
                   const ColVector& p1, const ColVector& p2) {
  const ColVector n = Normalize(Cross(Sub(p1, p0), Sub(p2, p0)));
  if (Dot(n, line.d) >= 0.0f) return false;  // solid only from the front
  const float t = PlaneTime(line, r, n, p0);
  if (t > hit.time) return false;
  const ColPlane e0 = EdgePlane(n, p0, p1);
  const ColPlane e1 = EdgePlane(n, p1, p2);
  const ColPlane e2 = EdgePlane(n, p2, p0);
  const ColVector p = PointAt(line, t);
  if (Inside(e0, p) && Inside(e1, p) && Inside(e2, p)) return hitUpdate(hit, line, t, n);
  if (!(r > 0.0f)) return false;  // a ray only hits faces
  bool any = sweepEdge(p0, p1, n, e0.n, line, r, hit);
  any = sweepEdge(p1, p2, n, e1.n, line, r, hit) || any;
  any = sweepEdge(p2, p0, n, e2.n, line, r, hit) || any;
  return any;
}

bool sweepEdge(const ColVector& a, const ColVector& b, const ColVector& n, const ColVector& e,
               const ColLine& line, float r, ColHit& hit) {
  const ColVector edge = Sub(b, a);
  const ColVector u = Normalize(edge);
  const ColVector w = Sub(line.o, a);
  // Start and direction seen across the edge, in the (e, n) plane.
  const float l = Dot(e, w);
  const float g = Dot(n, w);
  const float m = Dot(e, line.d);
  const float h = Dot(n, line.d);
  const float big_n = m * m + h * h;
  if (big_n == 0.0f) return false;  // moving parallel to the edge
  const float qb = 2.0f * (l * m + g * h);
  const float qc = l * l + g * g - r * r;
  const float disc = qb * qb - 4.0f * big_n * qc;
  if (disc < 0.0f) return false;
  float t = SmallerRoot(big_n, qb, disc);
  if (t > hit.time) return false;
  const float s = Dot(u, w) + t * Dot(u, line.d);
  if (s > Length(edge)) return false;  // the next edge's corner covers the end
  ColVector normal;
  if (s >= 0.0f) {
    normal = Normalize(Add(Scale(e, l + m * t), Scale(n, g + h * t)));
  } else {
    // Before the edge's start: the start corner.
    const float ca = Dot(line.d, line.d);
    if (ca == 0.0f) return false;
    const float cb = 2.0f * Dot(line.d, w);
    const float cc = Dot(w, w) - r * r;
    const float cdisc = cb * cb - 4.0f * ca * cc;
    if (cdisc < 0.0f) return false;
    t = SmallerRoot(ca, cb, cdisc);
    if (t > hit.time) return false;
    normal = Normalize(Add(w, Scale(line.d, t)));
  }
  return hitUpdate(hit, line, t, normal);
}

bool sweepBox(ColHit& hit, const ColLine& line, float r, const ColBox& box) {
  // Corner k takes max x for bit 1, max y for bit 2, max z for bit 4.
  ColVector corner[8];
  for (int k = 0; k < 8; ++k) {
    corner[k] = {(k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                 (k & 4) ? box.max.z : box.min.z};
  }
  // Min z, max x, max z, min x, max y, min y; corners wound so that the
  // normal points out.
  static constexpr int kFaces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5},
                                       {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
  bool result = false;
  for (const auto& face : kFaces) {
    const ColVector c[4] = {corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]};
    const ColVector n = Normalize(Cross(Sub(c[1], c[0]), Sub(c[2], c[0])));
    if (Dot(n, line.d) >= 0.0f) continue;
    const float t = PlaneTime(line, r, n, c[0]);
    // Every facing plane is reached no later than the box itself, so a plane
    // beyond the best time rules the box out. A face of this box that has
    // already improved the hit is still reported.
    if (t > hit.time) return result;
    ColPlane edge[4];
    for (int i = 0; i < 4; ++i) edge[i] = EdgePlane(n, c[i], c[(i + 1) & 3]);
    const ColVector p = PointAt(line, t);
    if (Inside(edge[0], p) && Inside(edge[1], p) && Inside(edge[2], p) && Inside(edge[3], p)) {
      if (hitUpdate(hit, line, t, n)) result = true;
    } else if (r > 0.0f) {
      for (int i = 0; i < 4; ++i) {
        if (sweepEdge(c[i], c[(i + 1) & 3], n, edge[i].n, line, r, hit)) result = true;
      }
    }
  }
  return result;
}

bool hitTest(const ColLine& line, float r, const ColTransform& transform, const ColMesh* tree,
             int method, ColHit& hit, const ColSweep& sweep) {
  switch (method) {
    case kColMethodSphere:
      return sweepSphere(hit, line, r, transform.position, sweep.targetRadius);
    case kColMethodPolygon:
      return tree != nullptr && tree->sweep(line, r, transform, hit);
    case kColMethodBox: {
      // The box turns with the target but keeps its own size.
      ColMatrix rot;
      rot.i = Normalize(transform.matrix.i);
      rot.j = Normalize(transform.matrix.j);
      rot.k = Normalize(transform.matrix.k);
      const auto to_box = [&](const ColVector& p) {
        const ColVector q = Sub(p, transform.position);
        return ColVector{Dot(q, rot.i), Dot(q, rot.j), Dot(q, rot.k)};
      };
      const ColVector start = to_box(line.o);
      const ColVector end = to_box(Add(line.o, line.d));
      const ColLine local{start, Sub(end, start)};
      if (!sweepBox(hit, local, r, sweep.targetBox)) return false;
      const ColVector n = hit.normal;
      hit.normal = Rotate(rot, n);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace colsweep
