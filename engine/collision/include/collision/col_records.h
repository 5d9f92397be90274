#pragma once
// The value records of the collision library and the flat functions that
// make, overwrite and release them. All coordinates are the engine's
// left-handed ones (z not negated). A handle is a std::unique_ptr: the
// caller that made a record owns it until the matching Free.

#include <limits>
#include <memory>

struct ColVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// An axis-aligned box. The default is the empty box (min +infinity, max
// -infinity), so that adding any point makes it that point.
struct ColBox {
  ColVector min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()};
  ColVector max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity()};
};

// A segment: the point at time t is o + d * t (t = 0 start, t = 1 end).
struct ColLine {
  ColVector o;
  ColVector d;
};

// Three rows; a point p maps to p.x * i + p.y * j + p.z * k (row vectors).
// The default is the identity.
struct ColMatrix {
  ColVector i{1.0f, 0.0f, 0.0f};
  ColVector j{0.0f, 1.0f, 0.0f};
  ColVector k{0.0f, 0.0f, 1.0f};
};

// Places p at p.x * i + p.y * j + p.z * k + position. The default is the
// identity.
struct ColTransform {
  ColMatrix matrix;
  ColVector position;
};

// Signed distance of p: n . p + offset, positive on the side n points to.
struct ColPlane {
  ColVector n;
  float offset = 0.0f;
};

// The earliest contact accepted so far in one query. Only polygon hits write
// surface and triangle; sphere and box hits leave them as they are.
struct ColHit {
  float time = 1.0f;
  ColVector normal;
  int surface = 0;
  int triangle = 0;
};

// A new vector (x, y, z). Never fails.
std::unique_ptr<ColVector> colVectorNew(float x, float y, float z);
// Overwrites the vector with (x, y, z).
void colVectorSet(ColVector& vector, float x, float y, float z);
// The vector's components.
float colVectorX(const ColVector& vector);
float colVectorY(const ColVector& vector);
float colVectorZ(const ColVector& vector);
// Releases the vector and empties the handle; an empty handle: nothing.
void colVectorFree(std::unique_ptr<ColVector>& vector);

// A new line with origin (ox, oy, oz) and direction (dx, dy, dz).
std::unique_ptr<ColLine> colLineNew(float ox, float oy, float oz, float dx, float dy, float dz);
// Overwrites the line's origin and direction.
void colLineSet(ColLine& line, float ox, float oy, float oz, float dx, float dy, float dz);
// Releases the line and empties the handle; an empty handle: nothing.
void colLineFree(std::unique_ptr<ColLine>& line);

// A new matrix with copies of i, j, k as its rows.
std::unique_ptr<ColMatrix> colMatrixNew(const ColVector& i, const ColVector& j, const ColVector& k);
// Overwrites the rows with copies of i, j, k.
void colMatrixSet(ColMatrix& matrix, const ColVector& i, const ColVector& j, const ColVector& k);
// Releases the matrix and empties the handle; an empty handle: nothing.
void colMatrixFree(std::unique_ptr<ColMatrix>& matrix);

// A new transform holding copies of the matrix and the position.
std::unique_ptr<ColTransform> colTransformNew(const ColMatrix& matrix, const ColVector& position);
// Overwrites the transform with copies of the matrix and the position.
void colTransformSet(ColTransform& transform, const ColMatrix& matrix, const ColVector& position);
// Releases the transform and empties the handle; an empty handle: nothing.
void colTransformFree(std::unique_ptr<ColTransform>& transform);

// A new hit: time 1.0, normal (0, 0, 0), surface 0, triangle 0.
std::unique_ptr<ColHit> colHitNew();
// Releases the hit and empties the handle; an empty handle: nothing.
void colHitFree(std::unique_ptr<ColHit>& hit);
