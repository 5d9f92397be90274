#pragma once
// Shared helpers of the collision tests: meshes given surface by surface in
// the engine's own corner order, and vector checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "collision/col_mesh.h"
#include "collision/col_records.h"
#include "collision/col_results.h"

namespace coltest {

inline ColVector V(float x, float y, float z) { return {x, y, z}; }

#define EXPECT_VEC_NEAR(v, ex, ey, ez, tol)       \
  do {                                            \
    const ColVector v_ = (v);                     \
    EXPECT_NEAR(v_.x, (ex), (tol)) << "x of " #v; \
    EXPECT_NEAR(v_.y, (ey), (tol)) << "y of " #v; \
    EXPECT_NEAR(v_.z, (ez), (tol)) << "z of " #v; \
  } while (0)

// One surface: triangles listed with their corners in the stored order
// (i0, i1, i2). Its face normal, for the collision tests, is
// (p1 - p0) x (p2 - p0).
struct TestSurface {
  std::vector<float> coords;
  std::vector<int> tris;

  void Tri(const ColVector& p0, const ColVector& p1, const ColVector& p2) {
    const int base = static_cast<int>(coords.size() / 3);
    for (const ColVector& p : {p0, p1, p2}) coords.insert(coords.end(), {p.x, p.y, p.z});
    tris.insert(tris.end(), {base, base + 1, base + 2});
  }
  int Triangles() const { return static_cast<int>(tris.size() / 3); }
  int Vertices() const { return static_cast<int>(coords.size() / 3); }
};

// Feeds the surfaces to a build the way the engine gathers a mesh: indices
// offset by the vertices of the surfaces before, first and third corner
// swapped; surfaces numbered from 1.
inline std::unique_ptr<ColMesh> BuildMesh(const std::vector<TestSurface>& surfaces) {
  auto data = colMeshDataNew();
  int offset = 0;
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const TestSurface& surf = surfaces[s];
    std::vector<int16_t> indices;
    for (int t = 0; t < surf.Triangles(); ++t) {
      indices.push_back(static_cast<int16_t>(surf.tris[3 * t + 2] + offset));
      indices.push_back(static_cast<int16_t>(surf.tris[3 * t + 1] + offset));
      indices.push_back(static_cast<int16_t>(surf.tris[3 * t] + offset));
    }
    colMeshDataAddSurface(*data, surf.Triangles(), surf.Vertices(), indices.data(),
                          surf.coords.data(), static_cast<int>(s) + 1);
    offset += surf.Vertices();
  }
  auto mesh = colMeshBuild(*data);
  colMeshDataFree(data);
  return mesh;
}

inline ColVector ResultPoint() { return {colResultX(), colResultY(), colResultZ()}; }
inline ColVector ResultNormal() { return {colResultNX(), colResultNY(), colResultNZ()}; }
inline ColVector FinalPosition() { return {colFinalX(), colFinalY(), colFinalZ()}; }

}  // namespace coltest
