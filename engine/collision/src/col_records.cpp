// Making, overwriting and releasing the collision library's value records.

#include "collision/col_records.h"

// Each New heap-allocates one record and hands its ownership to the caller; the matching Free
// resets that owner to null.
std::unique_ptr<ColVector> colVectorNew(float x, float y, float z) {
  return std::make_unique<ColVector>(ColVector{x, y, z});
}
// Every Set overwrites the whole record in one assignment.
void colVectorSet(ColVector& vector, float x, float y, float z) { vector = {x, y, z}; }
float colVectorX(const ColVector& vector) { return vector.x; }
float colVectorY(const ColVector& vector) { return vector.y; }
float colVectorZ(const ColVector& vector) { return vector.z; }
void colVectorFree(std::unique_ptr<ColVector>& vector) { vector.reset(); }

// The line's start comes first, then its direction; PointAt gives o + d * t, so t = 1 is the far
// end.
std::unique_ptr<ColLine> colLineNew(float ox, float oy, float oz, float dx, float dy, float dz) {
  return std::make_unique<ColLine>(ColLine{{ox, oy, oz}, {dx, dy, dz}});
}
void colLineSet(ColLine& line, float ox, float oy, float oz, float dx, float dy, float dz) {
  line = {{ox, oy, oz}, {dx, dy, dz}};
}
void colLineFree(std::unique_ptr<ColLine>& line) { line.reset(); }

// Rotate maps p to p.x * i + p.y * j + p.z * k, so i, j and k are the images of the three axes.
std::unique_ptr<ColMatrix> colMatrixNew(const ColVector& i, const ColVector& j,
                                        const ColVector& k) {
  return std::make_unique<ColMatrix>(ColMatrix{i, j, k});
}
void colMatrixSet(ColMatrix& matrix, const ColVector& i, const ColVector& j, const ColVector& k) {
  matrix = {i, j, k};
}
void colMatrixFree(std::unique_ptr<ColMatrix>& matrix) { matrix.reset(); }

std::unique_ptr<ColTransform> colTransformNew(const ColMatrix& matrix, const ColVector& position) {
  return std::make_unique<ColTransform>(ColTransform{matrix, position});
}
void colTransformSet(ColTransform& transform, const ColMatrix& matrix, const ColVector& position) {
  transform = {matrix, position};
}
void colTransformFree(std::unique_ptr<ColTransform>& transform) { transform.reset(); }

// The hit is value-initialised; the sweep tests then only accept contacts no later than the stored
// time.
std::unique_ptr<ColHit> colHitNew() { return std::make_unique<ColHit>(); }
void colHitFree(std::unique_ptr<ColHit>& hit) { hit.reset(); }
