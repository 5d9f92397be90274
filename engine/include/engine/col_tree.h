#pragma once
// TColTree: the holder of a mesh's collision tree. Meshes copied with
// CopyEntity share their source's holder, and so its tree.
//
// The tree is built lazily by the first pick or collision test that needs
// it and kept until a geometry edit of the mesh sets reset_col_tree; the
// next TreeCheck then drops it and builds a new one.

#include <memory>

#include "collision/col_mesh.h"

class TMesh;

// Most vertices a mesh may hold over all its surfaces and still take part
// in polygon tests: the tree takes vertex indices as signed 16-bit numbers.
inline constexpr int kColTreeMaxVertices = 32768;

class TColTree {
 public:
  // The built tree; empty until the first TreeCheck.
  std::unique_ptr<ColMesh> c_col_tree;
  // 1 when the tree is out of date and must be rebuilt before the next
  // collision or pick test.
  int reset_col_tree = 0;

  TColTree() = default;
  TColTree(const TColTree&) = delete;
  TColTree& operator=(const TColTree&) = delete;
  virtual ~TColTree();

  // Brings the tree up to date with `mesh`: drops it when reset_col_tree is
  // 1, then builds it when there is none from every surface of the mesh's
  // surface list, numbered from 1 as GetSurface numbers them (the list is
  // shared with the mesh's copies, whose surface counts may differ).
  // Surfaces without triangles or vertices add nothing but keep their
  // number. A mesh whose surfaces hold more than kColTreeMaxVertices
  // vertices, or whose triangles name vertices outside their own surface,
  // gets a tree without triangles (never hit by polygon tests). Nothing for
  // a null mesh. Returns 0.
  int TreeCheck(const TMesh* mesh);
};
