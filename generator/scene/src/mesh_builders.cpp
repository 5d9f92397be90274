/*
 * Builds the scene's procedural meshes (quads, rings, a grid), recolours or reshapes them later,
 * and scales a billboard to a sphere's outline. Each builder makes one surface with four fresh
 * vertices per quad, so the functions that change a mesh, all of which read surface 1, find quad k
 * at vertices 4k..4k+3 and edit it in place. Angles are in degrees.
 */
#include "generator/mesh_builders.h"

#include <algorithm>
#include <cmath>

#include "engine/angle_units.h"
#include "engine/commands.h"
#include "generator/scalar.h"
#include "platform/numeric.h"

namespace {

// A point of radius r at angle a (degrees) on the circle, as floats.
float CircleX(float r, float a) { return static_cast<float>(r * CosDeg(a)); }
float CircleY(float r, float a) { return static_cast<float>(r * SinDeg(a)); }

// The quad count of a ring: at most 360.
int32_t RingCount(int32_t segments) { return std::min(segments, 360); }

// The quad's two triangles, (v2, v1, v0) and (v0, v3, v2), both wound against the listed vertex
// order.
void AddRingTriangles(TSurface* s, int v0, int v1, int v2, int v3) {
  AddTriangle(s, v2, v1, v0);
  AddTriangle(s, v0, v3, v2);
}

}  // namespace

// One colour for every vertex of surface 1; a mesh without a surface is left as it is.
void SetMeshColor(TMesh* mesh, int32_t red, int32_t green, int32_t blue, float alpha) {
  const TSurfacePtr s = GetSurface(mesh, 1);
  if (!s) return;
  const int count = CountVertices(s);
  for (int i = 0; i < count; ++i) {
    VertexColor(s, i, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                alpha);
  }
}

// In each full group of four vertices the first two take colour 1 and the last two colour 2: top
// edge to bottom edge of a CreateQuad, inner edge to outer edge of a ring. With 10 vertices only
// 0..7 change.
void SetQuadGradient(TMesh* mesh, int32_t red1, int32_t green1, int32_t blue1, float alpha1,
                     int32_t red2, int32_t green2, int32_t blue2, float alpha2) {
  const TSurfacePtr s = GetSurface(mesh, 1);
  if (!s) return;
  const int groups = CountVertices(s) / 4;
  for (int k = 0; k < groups; ++k) {
    for (int j = 0; j < 2; ++j) {
      VertexColor(s, 4 * k + j, static_cast<float>(red1), static_cast<float>(green1),
                  static_cast<float>(blue1), alpha1);
      VertexColor(s, 4 * k + 2 + j, static_cast<float>(red2), static_cast<float>(green2),
                  static_cast<float>(blue2), alpha2);
    }
  }
}

// A -1..1 quad at z = 0, with u rising along x and v rising downward. Colour and alpha go both to
// the entity and to all four vertices; FX, blend and texture are applied only when non-zero or
// non-null. Scaling comes last, so the quad spans -scale..scale.
TMeshPtr CreateQuad(TEntity* parent, float scale, TTexture* texture, int32_t blend, int32_t fx,
                    int32_t red, int32_t green, int32_t blue, float alpha) {
  const TMeshPtr mesh = CreateMesh(nullptr);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  const int v0 = AddVertex(s, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  const int v1 = AddVertex(s, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const int v2 = AddVertex(s, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  const int v3 = AddVertex(s, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  AddTriangle(s, v0, v1, v2);
  AddTriangle(s, v0, v2, v3);
  if (parent) EntityParent(mesh, parent, 1);
  if (fx != 0) EntityFX(mesh, fx);
  if (texture) EntityTexture(mesh, texture, 0, 0);
  if (blend != 0) EntityBlend(mesh, blend);
  const auto r = static_cast<float>(red), g = static_cast<float>(green),
             b = static_cast<float>(blue);
  EntityColor(mesh, r, g, b);
  EntityAlpha(mesh, alpha);
  for (int v : {v0, v1, v2, v3}) VertexColor(s, v, r, g, b, alpha);
  ScaleEntity(mesh, scale, scale, scale, 0);
  return mesh;
}

// Builds n = min(segments, 360) quads in the x-y plane, with UVs (0, 0) on the inner edge and (1,
// 1) on the outer. Quad i's inner edge spans (i - 1) to (i + 1) steps and its outer edge one step
// centred on i. For 128 segments (step 2.8125), quad 1 has inner corners at 0 and 5.625 degrees
// and outer ones at 4.21875 and 1.40625.
TMeshPtr CreateRingMesh(TEntity* parent, int32_t segments, float inner, float outer, int32_t fx,
                        int32_t red, int32_t green, int32_t blue, float alpha) {
  const int32_t n = RingCount(segments);
  const float step = 360.0f / static_cast<float>(n);
  const TMeshPtr mesh = CreateMesh(parent);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  const auto r = static_cast<float>(red), g = static_cast<float>(green),
             b = static_cast<float>(blue);
  for (int32_t i = 1; i <= n; ++i) {
    const float a0 = static_cast<float>(i - 1) * step;
    const float a1 = static_cast<float>(i + 1) * step;
    const float a2 = static_cast<float>(i) * step + step / 2.0f;
    const float a3 = static_cast<float>(i) * step - step / 2.0f;
    const int v0 = AddVertex(s, CircleX(inner, a0), CircleY(inner, a0), 0.0f, 0.0f, 0.0f, 0.0f);
    const int v1 = AddVertex(s, CircleX(inner, a1), CircleY(inner, a1), 0.0f, 0.0f, 0.0f, 0.0f);
    const int v2 = AddVertex(s, CircleX(outer, a2), CircleY(outer, a2), 0.0f, 1.0f, 1.0f, 0.0f);
    const int v3 = AddVertex(s, CircleX(outer, a3), CircleY(outer, a3), 0.0f, 1.0f, 1.0f, 0.0f);
    for (int v : {v0, v1, v2, v3}) VertexColor(s, v, r, g, b, alpha);
    AddRingTriangles(s.get(), v0, v1, v2, v3);
  }
  EntityFX(mesh, fx);
  return mesh;
}

// Moves the quads into the x-z plane (y = 0) and recolours them; each now spans (i - 1) to (i + 1)
// steps on both radii. EnginePlanetScene::Refresh passes vertex count / 4 as segments: 512
// vertices give 128 quads at step 2.8125, with quad 0 running from -2.8125 to 2.8125 degrees.
void UpdateRingMesh(TMesh* mesh, int32_t segments, float inner, float outer, int32_t fx,
                    int32_t red, int32_t green, int32_t blue, float alpha) {
  const TSurfacePtr s = GetSurface(mesh, 1);
  if (!s) return;
  const int32_t n = RingCount(segments);
  const float step = 360.0f / static_cast<float>(n);
  const auto r = static_cast<float>(red), g = static_cast<float>(green),
             b = static_cast<float>(blue);
  // The surface's own quads bound the rewrite: no vertex is added here.
  const int32_t quads = std::min(n, CountVertices(s) / 4);
  for (int32_t i = 0; i < quads; ++i) {
    const float before = static_cast<float>(i - 1) * step;
    const float after = static_cast<float>(i + 1) * step;
    const int k = 4 * i;
    VertexCoords(s, k, CircleX(inner, before), 0.0f, CircleY(inner, before));
    VertexCoords(s, k + 1, CircleX(inner, after), 0.0f, CircleY(inner, after));
    VertexCoords(s, k + 2, CircleX(outer, after), 0.0f, CircleY(outer, after));
    VertexCoords(s, k + 3, CircleX(outer, before), 0.0f, CircleY(outer, before));
    for (int v = k; v < k + 4; ++v) VertexColor(s, v, r, g, b, alpha);
  }
  // Texture set 1 of every vertex, rewritten or not, becomes its x and z, so a set-1 texture is
  // laid out by position in the ring's plane.
  const int count = CountVertices(s);
  for (int v = 0; v < count; ++v) VertexTexCoords(s, v, VertexX(s, v), VertexZ(s, v), 0.0f, 1);
  EntityFX(mesh, fx);
}

// Like CreateRingMesh, except that the inner edge spans i to i + 1 steps and the outer edge is the
// same width shifted back half a step, so neighbouring quads meet on both edges. Inner vertices
// take colour 1 and outer ones colour 2. For 360 segments, quad 1 runs from 1 to 2 degrees on the
// inside and from 1.5 to 0.5 on the outside.
TMeshPtr CreateRingMeshFX(TEntity* parent, float inner, float outer, int32_t segments, int32_t fx,
                          int32_t blend, int32_t red1, int32_t green1, int32_t blue1, float alpha1,
                          int32_t red2, int32_t green2, int32_t blue2, float alpha2) {
  const int32_t n = RingCount(segments);
  const float step = 360.0f / static_cast<float>(n);
  const TMeshPtr mesh = CreateMesh(parent);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  for (int32_t i = 1; i <= n; ++i) {
    const float a = static_cast<float>(i) * step;
    const float a1 = a + step;
    const float a2 = a + step / 2.0f;
    const float a3 = a - step / 2.0f;
    const int v0 = AddVertex(s, CircleX(inner, a), CircleY(inner, a), 0.0f, 0.0f, 0.0f, 0.0f);
    const int v1 = AddVertex(s, CircleX(inner, a1), CircleY(inner, a1), 0.0f, 0.0f, 0.0f, 0.0f);
    const int v2 = AddVertex(s, CircleX(outer, a2), CircleY(outer, a2), 0.0f, 1.0f, 1.0f, 0.0f);
    const int v3 = AddVertex(s, CircleX(outer, a3), CircleY(outer, a3), 0.0f, 0.0f, 1.0f, 0.0f);
    for (int v : {v0, v1}) {
      VertexColor(s, v, static_cast<float>(red1), static_cast<float>(green1),
                  static_cast<float>(blue1), alpha1);
    }
    for (int v : {v2, v3}) {
      VertexColor(s, v, static_cast<float>(red2), static_cast<float>(green2),
                  static_cast<float>(blue2), alpha2);
    }
    AddRingTriangles(s.get(), v0, v1, v2, v3);
  }
  const int count = CountVertices(s);
  // Set 1 becomes (-x, -y): a planar mapping of the ring's plane turned half a turn.
  for (int v = 0; v < count; ++v) VertexTexCoords(s, v, -VertexX(s, v), -VertexY(s, v), 0.0f, 1);
  if (fx > 0) EntityFX(mesh, fx);
  if (blend > 0) EntityBlend(mesh, blend);
  return mesh;
}

// Rewrites vertices 0..1439 to the layout CreateRingMeshFX gives for 360 segments, one degree per
// quad in the x-y plane; colours and UVs stay as they are.
void UpdateRingRadii(TMesh* mesh, float inner, float outer) {
  const TSurfacePtr s = GetSurface(mesh, 1);
  if (!s) return;
  for (int32_t i = 1; i <= 360; ++i) {
    const int k = 4 * (i - 1);
    const auto a = static_cast<float>(i);
    VertexCoords(s, k, CircleX(inner, a), CircleY(inner, a), 0.0f);
    VertexCoords(s, k + 1, CircleX(inner, a + 1.0f), CircleY(inner, a + 1.0f), 0.0f);
    VertexCoords(s, k + 2, CircleX(outer, a + 0.5f), CircleY(outer, a + 0.5f), 0.0f);
    VertexCoords(s, k + 3, CircleX(outer, a - 0.5f), CircleY(outer, a - 0.5f), 0.0f);
  }
}

// Unit cells in columns 0..trunc(width - 1) and rows 0..trunc(height - 1), centred on the origin,
// with rows running down from y = height / 2. Each cell has its own four vertices: a 16 x 16 grid
// gives 256 cells and 1024 vertices over -8..8. UVs run 0..1 across the grid, with v counted from
// the top; alpha is 1.
TMeshPtr CreateGridMesh(TEntity* parent, float width, float height, int32_t red, int32_t green,
                        int32_t blue) {
  const TMeshPtr mesh = CreateMesh(parent);
  const TSurfacePtr s = CreateSurface(mesh, nullptr);
  const int32_t last_x = platform::TruncToInt(width - 1.0f);
  const int32_t last_y = platform::TruncToInt(height - 1.0f);
  const float hw = width / 2.0f, hh = height / 2.0f;
  for (int32_t x = 0; x <= last_x; ++x) {
    const auto fx = static_cast<float>(x);
    for (int32_t y = 0; y <= last_y; ++y) {
      const auto fy = static_cast<float>(y);
      struct Corner {
        float px, py, u, v;
      };
      const Corner corners[4] = {
          {fx - hw, -fy + hh, fx / width, fy / height},                                  // A
          {fx - hw, -fy + hh - 1.0f, fx / width, (fy + 1.0f) / height},                  // B
          {fx - hw + 1.0f, -fy + hh - 1.0f, (fx + 1.0f) / width, (fy + 1.0f) / height},  // C
          {fx - hw + 1.0f, -fy + hh, (fx + 1.0f) / width, fy / height},                  // D
      };
      int v[4];
      for (int c = 0; c < 4; ++c) {
        const Corner& k = corners[c];
        v[c] = AddVertex(s, k.px, k.py, 0.0f, k.u, k.v, 0.0f);
      }
      // Triangles D-A-B and C-D-B cover the cell between A at the top left and C at the bottom
      // right.
      AddTriangle(s, v[3], v[0], v[1]);
      AddTriangle(s, v[2], v[3], v[1]);
      for (int c = 0; c < 4; ++c) {
        const Corner& k = corners[c];
        VertexColor(s, v[c], static_cast<float>(red), static_cast<float>(green),
                    static_cast<float>(blue), 1.0f);
        // The normals are (2x / width, 2y / height, 1), left unnormalised: +z at the centre, and
        // (-1, 1, 1) at corner (-8, 8) of a 16 x 16 grid.
        VertexNormal(s, v[c], 2.0f * k.px / width, 2.0f * k.py / height, 1.0f);
      }
    }
  }
  return mesh;
}

// Scales the billboard to factor times the radius of the camera's tangent cone at the sphere's
// centre, which is the outline's radius in that plane. The sphere counts as radius 1, and its
// entity scale is not read. A null entity changes nothing.
void ScaleToSilhouette(TEntity* billboard, TEntity* camera, TEntity* sphere, float factor) {
  if (!billboard || !camera || !sphere) return;
  constexpr float kRadius = 1.0f;
  const float d = EntityDistance(camera, sphere);
  // Inside the sphere (or on it) there is no outline to fit.
  if (!(d > kRadius)) return;
  // h is the distance from the centre to the tangent circle's plane, q the distance from the
  // camera to that plane, s the circle's radius and alpha the cone's half angle. For d = 2: h =
  // 0.5, q = 1.5, s = 0.866, alpha = 30 and beta = 60.
  const float h = kRadius * kRadius / d;
  const float q = d - h;
  const auto s = static_cast<float>(std::sqrt(static_cast<double>(h * q)));
  const auto alpha = static_cast<float>(std::atan(static_cast<double>(s / q)) * kRadToDeg);
  const float beta = 90.0f - alpha;
  // w equals tan(alpha), so k = factor / cos(alpha) = factor x d / sqrt(d x d - 1). That is 1.1547
  // x factor at d = 2, nearing factor as the camera moves away.
  const auto w = static_cast<float>(kRadius / std::tan(beta / kRadToDeg));
  const auto k = static_cast<float>(
      factor * std::sqrt(static_cast<double>(kRadius * kRadius + w * w)) / kRadius);
  ScaleEntity(billboard, k, k, k, 0);
}
