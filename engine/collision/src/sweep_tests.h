#pragma once
// The geometric tests of a sphere moving along a segment. Each test accepts
// a contact only through hitUpdate, so one shared ColHit keeps the earliest
// contact (and among equal times the last one tested).

#include "collision/col_mesh.h"
#include "collision/col_records.h"
#include "collision/col_sweep.h"

namespace colsweep {

// Accepts time t with normal n when t is no later than the hit's time, the
// line moves against n, and the start lies at most 0.001 beyond the contact
// along n. Anything not a number is rejected.
bool hitUpdate(ColHit& hit, const ColLine& line, float t, const ColVector& n);

// Sphere of radius r against a sphere of radius r2 at `centre`.
bool sweepSphere(ColHit& hit, const ColLine& line, float r, const ColVector& centre, float r2);

// Sphere of radius r against the front side of triangle p0, p1, p2 (normal
// (p1 - p0) x (p2 - p0)); r <= 0 tests the face only.
bool sweepTriangle(ColHit& hit, const ColLine& line, float r, const ColVector& p0,
                   const ColVector& p1, const ColVector& p2);

// Sphere against the side of edge a -> b and its start corner a; n is the
// face normal, e the edge plane's normal.
bool sweepEdge(const ColVector& a, const ColVector& b, const ColVector& n, const ColVector& e,
               const ColLine& line, float r, ColHit& hit);

// Sphere against the six faces of an axis-aligned box.
bool sweepBox(ColHit& hit, const ColLine& line, float r, const ColBox& box);

// Dispatches on the target method (1 sphere, 2 polygon, 3 box).
bool hitTest(const ColLine& line, float r, const ColTransform& transform, const ColMesh* tree,
             int method, ColHit& hit, const ColSweep& sweep);

}  // namespace colsweep
