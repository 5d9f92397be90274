// Gathering the input of a collision tree and building the tree.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "col_math.h"
#include "collision/col_mesh.h"

using namespace colmath;

namespace {

// Triangle centres of the build in progress, indexed by triangle number.
// Shared by all builds so that repeated builds reuse its storage.
std::vector<ColVector>& SharedCentres() {
  static std::vector<ColVector> centres;
  return centres;
}

float Axis(const ColVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Ascending order in which NaN keys sort last, so that malformed vertex
// data still gives a valid ordering for the sort.
bool KeyBefore(float a, float b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

void AddTriangleCorners(ColBox& box, const ColMesh& mesh, int tri) {
  const ColTriangle& t = mesh.triangles[tri];
  BoxAdd(box, mesh.vertices[t.v0]);
  BoxAdd(box, mesh.vertices[t.v1]);
  BoxAdd(box, mesh.vertices[t.v2]);
}

std::unique_ptr<ColNode> MakeNode(ColMesh& mesh, const std::vector<ColVector>& centres,
                                  const std::vector<int>& list) {
  auto node = std::make_unique<ColNode>();
  for (int tri : list) AddTriangleCorners(node->box, mesh, tri);
  if (list.size() <= static_cast<size_t>(kColLeafSize)) {
    node->triangles = list;
    mesh.leaves.push_back(node.get());
    return node;
  }
  // Split across the longest extent; ties go to y, then z.
  const float dx = node->box.max.x - node->box.min.x;
  const float dy = node->box.max.y - node->box.min.y;
  const float dz = node->box.max.z - node->box.min.z;
  const float largest = std::max(dx, std::max(dy, dz));
  const int axis = dy == largest ? 1 : (dz == largest ? 2 : 0);

  std::vector<int> order = list;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return KeyBefore(Axis(centres[a], axis), Axis(centres[b], axis));
  });
  const auto half = static_cast<std::ptrdiff_t>(order.size() / 2);
  const std::vector<int> left(order.begin(), order.begin() + half);
  const std::vector<int> right(order.begin() + half, order.end());
  node->left = MakeNode(mesh, centres, left);
  node->right = MakeNode(mesh, centres, right);
  return node;
}

}  // namespace

ColNode::~ColNode() {
  left.reset();
  right.reset();
}

std::unique_ptr<ColMeshData> colMeshDataNew() { return std::make_unique<ColMeshData>(); }

void colMeshDataAddSurface(ColMeshData& data, int n, int v, const int16_t* indices,
                           const float* coords, int surface) {
  for (int i = 0; i < n; ++i) {
    ColTriangle t;
    t.surface = surface;
    t.v0 = indices[3 * i];
    t.v1 = indices[3 * i + 1];
    t.v2 = indices[3 * i + 2];
    t.index = i;
    data.triangles.push_back(t);
  }
  for (int i = 0; i < v; ++i) {
    data.vertices.push_back({coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]});
  }
}

std::unique_ptr<ColMesh> colMeshBuild(const ColMeshData& data) {
  auto mesh = std::make_unique<ColMesh>();
  mesh->vertices = data.vertices;
  mesh->triangles = data.triangles;

  // Indices beyond the vertex list (a mesh past the 16-bit index range) would
  // be read out of bounds: such a mesh takes no part in polygon tests.
  const int vertex_count = static_cast<int>(mesh->vertices.size());
  const bool usable =
      std::all_of(mesh->triangles.begin(), mesh->triangles.end(), [&](const ColTriangle& t) {
        return t.v0 >= 0 && t.v0 < vertex_count && t.v1 >= 0 && t.v1 < vertex_count && t.v2 >= 0 &&
               t.v2 < vertex_count;
      });

  std::vector<ColVector>& centres = SharedCentres();
  centres.clear();
  std::vector<int> all;
  if (usable) {
    for (const ColTriangle& t : mesh->triangles) {
      const ColVector& p0 = mesh->vertices[t.v0];
      const ColVector& p1 = mesh->vertices[t.v1];
      const ColVector& p2 = mesh->vertices[t.v2];
      centres.push_back(Scale(Add(Add(p0, p1), p2), 0.33333334f));
    }
    all.resize(mesh->triangles.size());
    std::iota(all.begin(), all.end(), 0);
  }
  mesh->root = MakeNode(*mesh, centres, all);
  return mesh;
}

void colMeshDataFree(std::unique_ptr<ColMeshData>& data) { data.reset(); }

void colMeshFree(std::unique_ptr<ColMesh>& mesh) { mesh.reset(); }
