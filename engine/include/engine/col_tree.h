#pragma once
// TColTree: the holder of a mesh's collision tree. Meshes copied with
// CopyEntity share their source's holder.

class TColTree {
 public:
  // 1 when the tree is out of date and must be rebuilt before the next
  // collision or pick test.
  int reset_col_tree = 0;

  virtual ~TColTree() = default;
};
