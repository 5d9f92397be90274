#pragma once
// The collision tree: a copy of a mesh's triangles and vertices (left-handed
// frame) arranged in a binary tree of axis-aligned boxes whose leaves hold at
// most 16 triangles, so that a swept sphere only meets the triangles near
// its path.
//
// One build: colMeshDataNew, colMeshDataAddSurface for each surface that has
// triangles and vertices, colMeshBuild, colMeshDataFree. The tree is
// immutable and lives until colMeshFree. Builds share one scratch list of
// triangle centres and must not run concurrently.

#include <cstdint>
#include <memory>
#include <vector>

#include "collision/col_records.h"

// Most triangles a leaf holds; larger lists are split.
inline constexpr int kColLeafSize = 16;

struct ColTriangle {
  int surface = 0;  // the mesh's surface number, counted from 1
  int v0 = 0;       // indices into the vertex list
  int v1 = 0;
  int v2 = 0;
  int index = 0;  // the triangle's number within its surface, from 0
};

// The input of one build; both lists grow as surfaces are added.
struct ColMeshData {
  std::vector<ColTriangle> triangles;
  std::vector<ColVector> vertices;
};

// An inner node has two children and no triangles; a leaf has no children
// and at most kColLeafSize triangle numbers (indices into ColMesh::triangles).
struct ColNode {
  ColBox box;
  std::unique_ptr<ColNode> left;
  std::unique_ptr<ColNode> right;
  std::vector<int> triangles;

  ~ColNode();
};

class ColMesh {
 public:
  std::vector<ColVector> vertices;
  std::vector<ColTriangle> triangles;
  std::unique_ptr<ColNode> root;
  // Every leaf in the order it was made (left to right, depth first).
  std::vector<const ColNode*> leaves;

  // Runs a sphere of `radius` along `line` against the triangles (front
  // sides only). `transform` places the mesh into the line's space. Returns
  // true when a triangle improved `hit`, which then holds the new time,
  // normal, surface and triangle; false (hit untouched) without a root or
  // when the placement has no inverse (determinant 0 or not finite).
  bool sweep(const ColLine& line, float radius, const ColTransform& transform, ColHit& hit) const;

  // True when a triangle of this mesh, placed by `transform` into the other
  // mesh's frame, and a triangle of `other` cross (an edge of either passes
  // through the other). False when either has no root.
  bool intersects(const ColMesh& other, const ColTransform& transform) const;
};

// A new, empty data record.
std::unique_ptr<ColMeshData> colMeshDataNew();

// Appends n triangles (three signed 16-bit vertex indices each, in the order
// given) numbered 0 .. n-1 within `surface`, then v vertices (three floats
// each) unchanged. A count of 0 or less adds nothing of that kind.
void colMeshDataAddSurface(ColMeshData& data, int n, int v, const int16_t* indices,
                           const float* coords, int surface);

// Builds the tree from the data, which is not changed. Without triangles the
// root is an empty leaf with the empty box. A triangle whose index lies
// outside the vertex list makes the whole mesh unusable for polygon tests:
// the tree is then built as if there were no triangles. Never returns null.
std::unique_ptr<ColMesh> colMeshBuild(const ColMeshData& data);

// Release the record and empty the handle; an empty handle: nothing.
void colMeshDataFree(std::unique_ptr<ColMeshData>& data);
void colMeshFree(std::unique_ptr<ColMesh>& mesh);
