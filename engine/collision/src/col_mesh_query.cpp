// Queries on a built collision tree: the swept sphere and the mesh-against-
// mesh overlap.

#include <cmath>

#include "col_math.h"
#include "collision/col_mesh.h"
#include "sweep_tests.h"

using namespace colmath;

namespace {

// One swept-sphere walk over the tree. Node and triangle boxes are compared in mesh space against
// `box`, while the exact test places the corners by `transform`, so `line` and `hit` stay in the
// placed space. `hit` is shared by every visit, so each test can only improve on the earliest time
// found so far.
struct SweepQuery {
  const ColMesh& mesh;
  const ColLine& line;
  float radius;
  const ColTransform& transform;
  ColBox box;  // the swept sphere's box in mesh space
  ColHit& hit;

  // Returns true when any triangle under `node` improved `hit`; a node with a left child is an
  // interior node whose right child is set with it.
  bool Visit(const ColNode& node) const {
    if (!BoxOverlap(node.box, box)) return false;
    if (node.left) {
      // Both children are always visited: a later one may hold an earlier
      // contact.
      const bool left = Visit(*node.left);
      const bool right = Visit(*node.right);
      return left || right;
    }
    bool any = false;
    for (int number : node.triangles) {
      const ColTriangle& tri = mesh.triangles[number];
      const ColVector& a = mesh.vertices[tri.v0];
      const ColVector& b = mesh.vertices[tri.v1];
      const ColVector& c = mesh.vertices[tri.v2];
      ColBox tri_box;
      BoxAdd(tri_box, a);
      BoxAdd(tri_box, b);
      BoxAdd(tri_box, c);
      // A cheap per-triangle rejection in mesh space before the exact placed test.
      if (!BoxOverlap(tri_box, box)) continue;
      // v2, v1, v0 is the surface's own corner order.
      if (colsweep::sweepTriangle(hit, line, radius, Place(transform, c), Place(transform, b),
                                  Place(transform, a))) {
        // Set only when the test improved the hit, so surface and triangle always match the stored
        // time and normal.
        hit.surface = tri.surface;
        hit.triangle = tri.index;
        any = true;
      }
    }
    return any;
  }
};

struct Triangle {
  ColVector p[3];
};

// True when the segment p -> q passes through triangle t: its crossing with
// the triangle's plane lies within the segment and inside all three edges.
bool EdgeCrosses(const ColVector& p, const ColVector& q, const Triangle& t) {
  // A zero-area triangle gives a NaN normal, so `s` becomes NaN and the range check below rejects
  // it.
  const ColVector n = Normalize(Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0])));
  const float offset = -Dot(n, t.p[0]);
  const float dp = Dot(n, p) + offset;
  const float dq = Dot(n, q) + offset;
  // The fraction of p -> q at which the signed distance to the plane reaches zero, e.g. dp = 2, dq
  // = -1 gives s = 2/3.
  const float s = dp / (dp - dq);
  if (!(s >= 0.0f && s <= 1.0f)) return false;  // also parallel or degenerate
  const ColVector x = Add(p, Scale(Sub(q, p), s));
  for (int i = 0; i < 3; ++i) {
    const ColVector& a = t.p[i];
    const ColVector& b = t.p[(i + 1) % 3];
    const ColVector e = Normalize(Cross(n, Sub(b, a)));
    // Cross(n, b - a) points into the face, so the crossing point must lie on its inner side of
    // every edge; a point exactly on an edge counts as inside.
    if (!(Dot(e, x) - Dot(e, a) >= 0.0f)) return false;
  }
  return true;
}

// Both directions are needed: two triangles can cross with only the edges of `b` passing through
// `a`.
bool TrianglesCross(const Triangle& a, const Triangle& b) {
  for (int i = 0; i < 3; ++i) {
    if (EdgeCrosses(a.p[i], a.p[(i + 1) % 3], b)) return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (EdgeCrosses(b.p[i], b.p[(i + 1) % 3], a)) return true;
  }
  return false;
}

// Corners are taken v2, v1, v0, the same order the sweep test uses, so normals face the same way
// in both queries.
Triangle CornersOf(const ColMesh& mesh, int number) {
  const ColTriangle& t = mesh.triangles[number];
  return {{mesh.vertices[t.v2], mesh.vertices[t.v1], mesh.vertices[t.v0]}};
}

}  // namespace

bool ColMesh::sweep(const ColLine& line, float radius, const ColTransform& transform,
                    ColHit& hit) const {
  if (!root) return false;
  // The swept sphere's box in placed space is the segment from o to o + d widened by the radius on
  // each axis; its inverse-placed corner box can only grow, so no contact is lost.
  const ColVector end = Add(line.o, line.d);
  ColBox box;
  box.min = {std::fmin(line.o.x, end.x) - radius, std::fmin(line.o.y, end.y) - radius,
             std::fmin(line.o.z, end.z) - radius};
  box.max = {std::fmax(line.o.x, end.x) + radius, std::fmax(line.o.y, end.y) + radius,
             std::fmax(line.o.z, end.z) + radius};
  ColTransform inverse;
  if (!Invert(transform, inverse)) return false;  // a mesh scaled to nothing
  const SweepQuery query{*this, line, radius, transform, PlaceBox(inverse, box), hit};
  return query.Visit(*root);
}

// `transform` places this mesh into the space of `other`, which is used as it stands.
bool ColMesh::intersects(const ColMesh& other, const ColTransform& transform) const {
  if (!root || !other.root) return false;
  if (!BoxOverlap(PlaceBox(transform, root->box), other.root->box)) return false;
  // Holds one leaf's placed triangles at a time; MakeNode gives no leaf more than kColLeafSize
  // triangles.
  Triangle placed[kColLeafSize];
  for (const ColNode* leaf : leaves) {
    const ColBox leaf_box = PlaceBox(transform, leaf->box);
    for (const ColNode* other_leaf : other.leaves) {
      if (!BoxOverlap(leaf_box, other_leaf->box)) continue;
      const size_t count = leaf->triangles.size();
      // This leaf is placed again for every other leaf whose box it overlaps.
      for (size_t i = 0; i < count; ++i) {
        const Triangle t = CornersOf(*this, leaf->triangles[i]);
        for (int c = 0; c < 3; ++c) placed[i].p[c] = Place(transform, t.p[c]);
      }
      for (size_t i = 0; i < count; ++i) {
        for (int number : other_leaf->triangles) {
          if (TrianglesCross(placed[i], CornersOf(other, number))) return true;
        }
      }
    }
  }
  // A mesh built from no triangles has one empty leaf, so it never reports a crossing.
  return false;
}
