#include "engine/col_tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mesh.h"
#include "engine/surface.h"

TColTree::~TColTree() { colMeshFree(c_col_tree); }

namespace {

// Adds surface `number` to the build data, offsetting its indices by
// `offset`. False when the surface's arrays are too short for its counts or
// a triangle names a vertex outside the surface: such a mesh would give
// triangles that are not the drawn ones.
bool AddSurface(ColMeshData& data, const TSurface& surf, int number, int offset) {
  const int n = surf.no_tris;
  const int v = surf.no_verts;
  const size_t n3 = static_cast<size_t>(n) * 3;
  const size_t v3 = static_cast<size_t>(v) * 3;
  if (surf.tris.size() < n3 || surf.vert_coords.size() < v3) return false;

  std::vector<int16_t> indices(n3);
  for (size_t i = 0; i < n3; ++i) {
    const uint32_t index = surf.tris[i];
    if (index >= static_cast<uint32_t>(v)) return false;
    // The offset total stays below kColTreeMaxVertices, so the low 16 bits
    // are the whole index.
    indices[i] = static_cast<int16_t>((index + static_cast<uint32_t>(offset)) & 0xFFFFu);
  }
  // The corners stay in the surface's stored order (the reverse of the
  // order given to AddTriangle). The tree tests them in the reverse of the
  // order it receives, i.e. as given to AddTriangle, which in the
  // left-handed frame makes the drawn front side the solid one.

  std::vector<float> coords(surf.vert_coords.begin(),
                            surf.vert_coords.begin() + static_cast<std::ptrdiff_t>(v3));
  for (size_t i = 2; i < v3; i += 3) coords[i] = -coords[i];  // back to left-handed

  colMeshDataAddSurface(data, n, v, indices.data(), coords.data(), number);
  return true;
}

}  // namespace

int TColTree::TreeCheck(const TMesh* mesh) {
  if (!mesh) return 0;
  if (reset_col_tree == 1) {
    colMeshFree(c_col_tree);
    reset_col_tree = 0;
  }
  if (c_col_tree) return 0;

  // Every surface of the list, not only the mesh's own count of them: the
  // list and this tree are shared with the mesh's copies, each of which
  // draws every surface of the list but may count fewer or more of them.
  std::unique_ptr<ColMeshData> data = colMeshDataNew();
  int offset = 0;
  bool usable = true;
  int s = 0;
  for (const TSurfacePtr& surf : *mesh->surf_list) {
    ++s;
    if (!surf || surf->no_tris <= 0 || surf->no_verts <= 0) continue;
    if (surf->no_verts > kColTreeMaxVertices - offset || !AddSurface(*data, *surf, s, offset)) {
      usable = false;
      break;
    }
    offset += surf->no_verts;
  }
  if (!usable) {
    colMeshDataFree(data);
    data = colMeshDataNew();
  }
  c_col_tree = colMeshBuild(*data);
  colMeshDataFree(data);
  return 0;
}
