// The sweep of one mover: detection against targets, the stop and slide
// responses, the final position; and the pick test.

#include "collision/col_sweep.h"

#include <cmath>

#include "col_math.h"
#include "results_store.h"
#include "sweep_tests.h"

using namespace colmath;
using colresults::Store;

namespace {

// How far in front of a contact the mover is held.
constexpr float kSkin = 0.001f;
// Shortest slide worth making.
constexpr float kMinMove = 0.000001f;
// |n . n0| from which two sliding planes count as parallel (0.999999 in
// single precision).
constexpr float kParallel = 0.99999899f;

bool Stop(ColSweep& sweep) {
  sweep.dest = sweep.pos;
  return false;
}

void WriteHitResults(const ColHit& hit) {
  colresults::Results& r = Store();
  r.normal = hit.normal;
  r.time = hit.time;
  r.surface = hit.surface;
  r.triangle = hit.triangle;
}

}  // namespace

std::unique_ptr<ColSweep> colSweepNew(const ColVector& destination, const ColVector& source,
                                      const ColVector& radii) {
  auto sweep = std::make_unique<ColSweep>();
  sweep->dest = destination;
  sweep->pos = source;
  sweep->radii = radii;
  sweep->fallback = source;
  sweep->radius = radii.x;
  if (radii.x == 0.0f || radii.y == 0.0f) {
    // A zero radius on one axis takes the other one, as the engine's
    // settings already read a zero y radius: a sphere, with nothing to
    // squash (the scale would be 0 or infinite and every position NaN).
    sweep->radius = radii.x != 0.0f ? radii.x : radii.y;
  } else if (radii.x != radii.y) {
    // Squash y so that the ellipsoid becomes a sphere of radius rx.
    sweep->yScale = radii.x / radii.y;
    sweep->invYScale = 1.0f / sweep->yScale;
    sweep->yTransform.matrix.j.y = sweep->yScale;
    sweep->pos.y *= sweep->yScale;
    sweep->dest.y *= sweep->yScale;
  }
  const ColVector d = Sub(sweep->dest, sweep->pos);
  sweep->line = {sweep->pos, d};
  sweep->dir0 = d;
  sweep->remaining = Length(d);
  sweep->remainingXZ = std::sqrt(d.x * d.x + d.z * d.z);
  return sweep;
}

void colSweepSetTarget(ColSweep& sweep, float radius, float min_x, float min_y, float min_z,
                       float max_x, float max_y, float max_z) {
  sweep.targetRadius = radius;
  sweep.targetBox.min = {min_x, min_y, min_z};
  sweep.targetBox.max = {max_x, max_y, max_z};
}

void colSweepFree(std::unique_ptr<ColSweep>& sweep) { sweep.reset(); }

bool colSweepDetect(const ColSweep& sweep, ColHit& hit, const ColTransform& transform,
                    const ColMesh* tree, int method) {
  // Stand the target in sweep space.
  const ColTransform placed =
      sweep.yScale != 1.0f ? Compose(transform, sweep.yTransform) : transform;
  if (!colsweep::hitTest(sweep.line, sweep.radius, placed, tree, method, hit, sweep)) return false;
  WriteHitResults(hit);
  return true;
}

bool colSweepRespond(ColSweep& sweep, ColHit& hit, int response) {
  const ColLine line = sweep.line;
  const ColVector n = hit.normal;
  const ColVector centre = PointAt(line, hit.time);
  ++sweep.hits;

  ColVector point = Sub(centre, Scale(n, sweep.radius));
  point.y *= sweep.invYScale;
  Store().point = point;
  if (sweep.hits == kColMaxResponses) return false;

  // The sliding plane lies kSkin in front of the centre at contact; the
  // mover advances to it.
  const float g = -Dot(n, centre) - kSkin;
  const float tn = -(g + Dot(n, line.o)) / Dot(n, line.d);
  hit.time = tn;
  if (tn > 0.0f) {
    sweep.pos = PointAt(line, tn);
    sweep.remaining *= 1.0f - tn;
    sweep.remainingXZ *= 1.0f - tn;
  }
  if (response == kColResponseStop) return Stop(sweep);

  const ColVector q = Sub(sweep.dest, Scale(n, Dot(n, sweep.dest) + g));
  switch (sweep.planeCount) {
    case 0:
      sweep.dest = q;
      break;
    case 1: {
      const ColPlane& p0 = sweep.planes[0];
      if (Dot(p0.n, q) + p0.offset >= 0.0f) {
        sweep.dest = q;
        sweep.planeCount = 0;
      } else if (std::fabs(Dot(n, p0.n)) >= kParallel) {
        sweep.hits = kColMaxResponses;
        return false;
      } else {
        // Slide along the crease of the two planes.
        const ColVector c = Normalize(Cross(n, p0.n));
        const ColVector b = Scale(n, -g);
        const ColVector m = Cross(n, c);
        const float s = -(p0.offset + Dot(p0.n, b)) / Dot(p0.n, m);
        const ColVector p = Add(b, Scale(m, s));
        sweep.dest = Add(p, Scale(c, Dot(Sub(sweep.dest, p), c) / Dot(c, c)));
      }
      break;
    }
    case 2: {
      const ColPlane& p0 = sweep.planes[0];
      const ColPlane& p1 = sweep.planes[1];
      if (Dot(p0.n, q) + p0.offset >= 0.0f && Dot(p1.n, q) + p1.offset >= 0.0f) {
        sweep.dest = q;
        sweep.planeCount = 0;
      } else {
        return Stop(sweep);
      }
      break;
    }
    default:
      return Stop(sweep);
  }

  ColVector mv = Sub(sweep.dest, sweep.pos);
  if (Dot(mv, sweep.dir0) <= 0.0f) return Stop(sweep);  // would turn back
  if (response == kColResponseSlide) {
    const float len = Length(mv);
    if (len <= kMinMove) return Stop(sweep);
    if (len > sweep.remaining) mv = Scale(mv, sweep.remaining / len);
  } else if (response == kColResponseSlideXZ) {
    const float h = std::sqrt(mv.x * mv.x + mv.z * mv.z);
    if (h <= kMinMove) return Stop(sweep);
    if (h > sweep.remainingXZ) mv = Scale(mv, sweep.remainingXZ / h);
  }

  sweep.line = {sweep.pos, mv};
  sweep.dest = Add(sweep.pos, mv);
  sweep.planes[sweep.planeCount] = {n, g};
  ++sweep.planeCount;
  return true;
}

bool colSweepFinish(const ColSweep& sweep) {
  if (sweep.hits == 0) return false;
  if (sweep.hits > kColMaxResponses - 1) {
    Store().final_position = sweep.fallback;
  } else {
    ColVector final_position = sweep.dest;
    final_position.y *= sweep.invYScale;
    Store().final_position = final_position;
  }
  return true;
}

bool colPickTest(const ColSweep& sweep, const ColLine& line, float radius, ColHit& hit,
                 const ColTransform& transform, const ColMesh* tree, int method) {
  if (!colsweep::hitTest(line, radius, transform, tree, method, hit, sweep)) return false;
  WriteHitResults(hit);
  Store().point = Sub(PointAt(line, hit.time), Scale(hit.normal, radius));
  return true;
}
