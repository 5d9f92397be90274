#pragma once
// Swept-sphere collisions and picks. A mover is an ellipsoid with radii
// (rx, ry, rx); a sweep works in a space whose y is multiplied by rx / ry,
// where the mover is a sphere of radius rx.
//
// One collision sweep: colSweepNew; then, while colSweepRespond returns
// true: colHitNew, for each candidate target colSweepSetTarget (not needed
// for polygons) and colSweepDetect, colSweepRespond if some target was hit
// (read the results right after), colHitFree; then colSweepFinish, the final
// getters and colSweepFree.
// One pick: colHitNew; for each candidate colSweepSetTarget (not needed for
// polygons) and colPickTest; colHitFree; the result getters.
//
// Target methods: 1 sphere, 2 polygon (needs a tree), 3 box; any other value
// never hits. Responses: 1 stop, 2 slide, 3 slide limited to horizontal
// travel; any other value slides without a length limit.

#include <memory>

#include "collision/col_mesh.h"
#include "collision/col_records.h"

inline constexpr int kColMethodSphere = 1;
inline constexpr int kColMethodPolygon = 2;
inline constexpr int kColMethodBox = 3;
inline constexpr int kColResponseStop = 1;
inline constexpr int kColResponseSlide = 2;
inline constexpr int kColResponseSlideXZ = 3;
// Responses in one sweep after which the mover goes back to its source.
inline constexpr int kColMaxResponses = 10;

// The state of one mover in one collision pass.
struct ColSweep {
  ColVector dest;           // destination (sweep space)
  ColVector pos;            // current position (sweep space), starts at the source
  ColVector radii;          // x, y, z radii (z unused)
  ColVector fallback;       // the source in world space
  ColTransform yTransform;  // identity with row j's y = yScale
  float radius = 0.0f;      // sphere radius in sweep space (the x radius)
  float invYScale = 1.0f;   // ry / rx
  float yScale = 1.0f;      // rx / ry
  int planeCount = 0;       // sliding planes kept, 0 .. 2
  ColPlane planes[2];
  ColLine line;               // the current segment
  ColVector dir0;             // direction of the first segment
  float remaining = 0.0f;     // path length left to a response-2 slide
  float remainingXZ = 0.0f;   // horizontal length left to a response-3 slide
  int hits = 0;               // responses made so far
  float targetRadius = 1.0f;  // current target's radius (sphere method)
  ColBox targetBox{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};  // current target's box
};

// A sweep of an ellipsoid with `radii` from `source` to `destination`
// (world space). When the x or the y radius is 0, the mover is a sphere of
// the other radius (a point when both are 0). Never null.
std::unique_ptr<ColSweep> colSweepNew(const ColVector& destination, const ColVector& source,
                                      const ColVector& radii);

// Sets the next target's radius (sphere method) and box (box method), both
// in the target's own frame.
void colSweepSetTarget(ColSweep& sweep, float radius, float min_x, float min_y, float min_z,
                       float max_x, float max_y, float max_z);

// Releases the sweep and empties the handle; an empty handle: nothing.
void colSweepFree(std::unique_ptr<ColSweep>& sweep);

// Tests the current segment against one target standing at `transform`
// (world placement; tree may be null, which never hits with method 2).
// Returns true when the target improved `hit`; then the result normal,
// time, surface and triangle are copied from the hit (the normal is in
// sweep space). False leaves the results untouched.
bool colSweepDetect(const ColSweep& sweep, ColHit& hit, const ColTransform& transform,
                    const ColMesh* tree, int method);

// Answers the contact in `hit` (which must come from colSweepDetect on this
// sweep) with `response`: writes the result point (world space), moves the
// sweep to just before the contact and sets the hit's time to that plane
// time. Returns true when the sweep goes on with a new segment, false when
// the mover stops or, at the tenth response or between two parallel sliding
// planes, gives up (the finish then returns the source).
bool colSweepRespond(ColSweep& sweep, ColHit& hit, int response);

// Writes the final position (world space). Returns false, writing nothing,
// when the sweep had no response.
bool colSweepFinish(const ColSweep& sweep);

// Tests `line` with a sphere of `radius` against one target (no sweep space;
// `sweep` only supplies the target's radius and box). Returns true when the
// target improved `hit`; then writes the result point (contact point on the
// sphere), normal, time, surface and triangle. False leaves the results
// untouched.
bool colPickTest(const ColSweep& sweep, const ColLine& line, float radius, ColHit& hit,
                 const ColTransform& transform, const ColMesh* tree, int method);
