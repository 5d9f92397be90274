/*
 * Computes one smoothed normal per vertex. Each usable triangle adds its unit face normal to a
 * shared sum keyed by corner position, so vertices within 1e-6 on every axis pool their faces.
 * Each vertex then takes its sum normalised, or zero when no face reached it.
 */
#include "collision/smooth_normals.h"

#include <cmath>
#include <map>

namespace {

struct Vec3 {
  float x, y, z;
};

// Position order with a tolerance: keys within 1e-6 on every axis are
// equivalent and share one entry.
struct PositionBefore {
  // Axes are compared in x, y, z order; the first axis that differs by more than kTol decides, so
  // (0, 0, 0) and (0, 0, 5e-7) share an entry.
  bool operator()(const Vec3& a, const Vec3& b) const {
    constexpr float kTol = 1e-6f;
    if (std::fabs(a.x - b.x) > kTol) return a.x < b.x;
    if (std::fabs(a.y - b.y) > kTol) return a.y < b.y;
    if (std::fabs(a.z - b.z) > kTol) return a.z < b.z;
    return false;
  }
};

using NormalMap = std::map<Vec3, Vec3, PositionBefore>;

Vec3& Entry(NormalMap& map, const Vec3& key) {
  auto it = map.lower_bound(key);
  // lower_bound gives the first key not before `key`; when `key` is not before it either, the two
  // are equivalent and the existing sum is reused.
  if (it != map.end() && !map.key_comp()(key, it->first)) return it->second;
  return map.emplace_hint(it, key, Vec3{0.0f, 0.0f, 0.0f})->second;
}

Vec3 Position(const float* coords, uint32_t i) {
  return {coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]};
}

}  // namespace

void colSmoothNormals(int no_tris, int no_verts, const uint32_t* tris, const float* coords,
                      float* normals) {
  NormalMap map;
  // A negative vertex count becomes 0, so every triangle is skipped and no normal is written.
  const uint32_t nv = no_verts > 0 ? static_cast<uint32_t>(no_verts) : 0u;
  for (int i = 0; i < no_tris; ++i) {
    const uint32_t i0 = tris[3 * i], i1 = tris[3 * i + 1], i2 = tris[3 * i + 2];
    if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
    const Vec3 p0 = Position(coords, i0), p1 = Position(coords, i1), p2 = Position(coords, i2);
    const Vec3 d1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3 d2{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const Vec3 n{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
    const float len = std::sqrt(n.y * n.y + n.x * n.x + n.z * n.z);
    // Non-finite coordinates give a NaN or infinite length and are skipped along with zero-area
    // faces.
    if (!(len > 0.0f) || !std::isfinite(len)) continue;  // zero area: no direction
    const Vec3 f{n.x / len, n.y / len, n.z / len};
    for (uint32_t corner : {i2, i1, i0}) {
      Vec3& sum = Entry(map, Position(coords, corner));
      sum.x += f.x;
      sum.y += f.y;
      sum.z += f.z;
    }
  }
  for (uint32_t k = 0; k < nv; ++k) {
    // Entry adds a zero sum for a vertex no usable triangle touched, so it falls to the zero
    // branch below.
    const Vec3 sum = Entry(map, Position(coords, k));
    const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (len > 0.0f) {
      normals[3 * k] = sum.x / len;
      normals[3 * k + 1] = sum.y / len;
      normals[3 * k + 2] = sum.z / len;
    } else {
      normals[3 * k] = normals[3 * k + 1] = normals[3 * k + 2] = 0.0f;
    }
  }
}
