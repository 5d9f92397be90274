// The mesh primitives: cube, sphere, cylinder and cone, built vertex by
// vertex in a fixed order so that their vertex numbers are stable.

#include "degrees.h"
#include "engine/mesh.h"

using namespace engine_detail;

namespace {

// Adds a vertex with the same UV in both sets.
int AddVertexBoth(TSurface& s, float x, float y, float z, float u, float v) {
  // AddVertex fills UV set 0, and set 1 gets the same coordinates so both texture layers line up.
  const int i = s.AddVertex(x, y, z, u, v, 0.0f);
  s.VertexTexCoords(i, u, v, 0.0f, 1);
  return i;
}

// A vertex on a flat cap, its UV taken from its own x and z.
int AddCapVertex(TSurface& s, float x, float y, float z) {
  // Maps x and z from -1..1 onto 0..1, so a unit-radius cap is textured once across. Example: x =
  // -1 gives u = 0 and x = 1 gives u = 1.
  return AddVertexBoth(s, x, y, z, x / 2.0f + 0.5f, z / 2.0f + 0.5f);
}

// -cos(rot) * r and sin(rot) * r, formed in double and rounded once.
float RingX(float rot, float r) { return static_cast<float>(-CosDeg(rot) * r); }
float RingZ(float rot, float r) { return static_cast<float>(SinDeg(rot) * r); }
// These are the unit-radius forms. Rings start at rot = 90, where RingX = 0 and RingZ = 1, and rot
// = 180 gives (1, 0).
float RingX(float rot) { return static_cast<float>(-CosDeg(rot)); }
float RingZ(float rot) { return static_cast<float>(SinDeg(rot)); }

}  // namespace

// Builds a 2-unit cube centred on the origin from 24 vertices, so each face has its own normals
// and UVs, with two triangles per face.
TMeshPtr TMesh::CreateCube(TEntity* parent) {
  struct V {
    float x, y, z, nx, ny, nz, u, v;
  };
  static constexpr V kVerts[24] = {
      {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
      {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
      {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
      {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
      {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
      {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
      {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
      {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
  };
  static constexpr int kTris[12][3] = {
      {0, 1, 2},   {0, 2, 3},   {6, 5, 4},    {7, 6, 4},    {14, 13, 9},  {10, 14, 9},
      {8, 12, 15}, {8, 15, 11}, {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20},
  };
  TMeshPtr mesh = CreateMesh(parent);
  TSurfacePtr s = mesh->CreateSurface(nullptr);
  // Vertices are added in table order so that the indices in kTris match. Normals and both UV sets
  // are then filled in by index.
  for (const V& v : kVerts) s->AddVertex(v.x, v.y, v.z, 0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 24; ++i) s->VertexNormal(i, kVerts[i].nx, kVerts[i].ny, kVerts[i].nz);
  for (int i = 0; i < 24; ++i) s->VertexTexCoords(i, kVerts[i].u, kVerts[i].v, 0.0f, 0);
  for (int i = 0; i < 24; ++i) s->VertexTexCoords(i, kVerts[i].u, kVerts[i].v, 0.0f, 1);
  for (const auto& t : kTris) s->AddTriangle(t[0], t[1], t[2]);
  return mesh;
}

// Builds a unit sphere from 2 × segments columns and segments rows, each step 360 / (2 × segments)
// degrees. A value outside 2..100 returns nullptr. Example: 8 segments gives 22.5° steps, 16
// columns and 8 rows, with udiv = 1/16 and vdiv = 1/8.
TMeshPtr TMesh::CreateSphere(int segments, TEntity* parent) {
  if (segments < 2 || segments > 100) return nullptr;
  const int s = segments;
  const float div = static_cast<float>(360.0 / (s * 2));
  const float udiv = static_cast<float>(1.0 / (s * 2));
  const float vdiv = static_cast<float>(1.0 / s);
  TMeshPtr mesh = CreateMesh(parent);
  TSurface& surf = *mesh->CreateSurface(nullptr);
  float rot = 90.0f;
  float upos = 1.0f;

  // With two segments the only ring is the equator, so each column is two triangles between the
  // poles. rot wraps to stay below 360.
  if (s == 2) {  // an octahedron
    for (int i = 0; i < 4; ++i) {
      // Each column gets its own pole vertices, with u at the middle of that column.
      const int top = surf.AddVertex(0.0f, 1.0f, 0.0f, upos - udiv / 2.0f, 0.0f, 0.0f);
      const int bottom = surf.AddVertex(0.0f, -1.0f, 0.0f, upos - udiv / 2.0f, 1.0f, 0.0f);
      const int a = surf.AddVertex(RingX(rot), 0.0f, RingZ(rot), upos, 0.5f, 0.0f);
      rot += div;
      if (rot >= 360.0f) rot -= 360.0f;
      upos -= udiv;
      const int b = surf.AddVertex(RingX(rot), 0.0f, RingZ(rot), upos, 0.5f, 0.0f);
      surf.AddTriangle(top, a, b);
      surf.AddTriangle(b, a, bottom);
    }
  } else {
    // Caps: one triangle at each pole per longitude step.
    const float y1 = static_cast<float>(CosDeg(div));
    const float r1 = static_cast<float>(SinDeg(div));
    for (int i = 0; i < 2 * s; ++i) {
      const int top = surf.AddVertex(0.0f, 1.0f, 0.0f, upos - udiv / 2.0f, 0.0f, 0.0f);
      const int bottom = surf.AddVertex(0.0f, -1.0f, 0.0f, upos - udiv / 2.0f, 1.0f, 0.0f);
      const int a = surf.AddVertex(RingX(rot, r1), y1, RingZ(rot, r1), upos, vdiv, 0.0f);
      const int a2 = surf.AddVertex(RingX(rot, r1), -y1, RingZ(rot, r1), upos, 1.0f - vdiv, 0.0f);
      rot += div;
      upos -= udiv;
      const int b = surf.AddVertex(RingX(rot, r1), y1, RingZ(rot, r1), upos, vdiv, 0.0f);
      const int b2 = surf.AddVertex(RingX(rot, r1), -y1, RingZ(rot, r1), upos, 1.0f - vdiv, 0.0f);
      surf.AddTriangle(top, a, b);
      // The bottom triangle takes the mirrored ring vertices in the opposite order to the top one.
      surf.AddTriangle(b2, a2, bottom);
    }
    // Bands between the rings next to the poles.
    rot = 90.0f;
    upos = 1.0f;
    // Bands between rings k and k + 1, for k = 1..segments - 2, fill the rows between the two cap
    // rings. With 3 segments only one band runs, from 60° to 120° down from the top.
    for (int i = 0; i < 2 * s; ++i) {
      float v = vdiv;
      float k = 1.0f;
      for (int ring = 1; ring <= s - 2; ++ring) {
        const float y0 = static_cast<float>(CosDeg(k * div));
        const float r0 = static_cast<float>(SinDeg(k * div));
        const float yb = static_cast<float>(CosDeg((k + 1.0f) * div));
        const float rb = static_cast<float>(SinDeg((k + 1.0f) * div));
        const float v2 = v + vdiv;
        // Each band quad gets four vertices of its own, with the u and v of its column and row.
        const int p = AddVertexBoth(surf, RingX(rot, r0), y0, RingZ(rot, r0), upos, v);
        const int q = AddVertexBoth(surf, RingX(rot, rb), yb, RingZ(rot, rb), upos, v2);
        const float rot2 = rot + div;
        const float u2 = upos - udiv;
        const int p2 = AddVertexBoth(surf, RingX(rot2, r0), y0, RingZ(rot2, r0), u2, v);
        const int q2 = AddVertexBoth(surf, RingX(rot2, rb), yb, RingZ(rot2, rb), u2, v2);
        surf.AddTriangle(p2, p, q);
        surf.AddTriangle(q2, p2, q);
        v += vdiv;
        k += 1.0f;
      }
      upos -= udiv;
      rot += div;
    }
  }
  // The builders set no normals themselves, so normals are computed here from the finished
  // triangles.
  mesh->UpdateNormals();
  return mesh;
}

// Builds a unit cylinder from y = -1 to 1 with segments sides; a value outside 3..100 returns
// nullptr. The side surface is created first, then, when solid is 1, a second surface holding both
// end caps.
TMeshPtr TMesh::CreateCylinder(int segments, int solid, TEntity* parent) {
  if (segments < 3 || segments > 100) return nullptr;
  const int s = segments;
  const float div = static_cast<float>(360.0 / s);
  const float udiv = static_cast<float>(1.0 / s);
  TMeshPtr mesh = CreateMesh(parent);
  TSurface& body = *mesh->CreateSurface(nullptr);
  if (solid == 1) {
    TSurface& caps = *mesh->CreateSurface(nullptr);
    float rot = 90.0f;
    // Each cap is a fan from its first rim vertex, so segments rim vertices give segments - 2
    // triangles. The bottom fan lists its vertices in the opposite order to the top.
    const int top0 = AddCapVertex(caps, RingX(rot), 1.0f, RingZ(rot));
    const int bottom0 = AddCapVertex(caps, RingX(rot), -1.0f, RingZ(rot));
    rot += div;
    int top1 = AddCapVertex(caps, RingX(rot), 1.0f, RingZ(rot));
    int bottom1 = AddCapVertex(caps, RingX(rot), -1.0f, RingZ(rot));
    for (int i = 0; i < s - 2; ++i) {
      rot += div;
      const int top_n = AddCapVertex(caps, RingX(rot), 1.0f, RingZ(rot));
      const int bottom_n = AddCapVertex(caps, RingX(rot), -1.0f, RingZ(rot));
      caps.AddTriangle(top0, top1, top_n);
      caps.AddTriangle(bottom_n, bottom1, bottom0);
      top1 = top_n;
      bottom1 = bottom_n;
    }
  }
  // Each ring has segments + 1 vertices. The last repeats the first position with u = 0 instead of
  // 1, so the texture seam has separate vertices.
  for (const float y : {1.0f, -1.0f}) {  // upper ring, then lower ring
    const float v = y > 0.0f ? 0.0f : 1.0f;
    float rot = 90.0f;
    float u = 1.0f;
    AddVertexBoth(body, RingX(rot), y, RingZ(rot), u, v);
    for (int i = 0; i < s; ++i) {
      rot += div;
      u -= udiv;
      AddVertexBoth(body, RingX(rot), y, RingZ(rot), u, v);
    }
  }
  // Quad i joins columns i - 1 and i of both rings. Example with 4 segments: the upper ring is
  // 0..4 and the lower ring 5..9, and i = 1 gives triangles (1, 0, 5) and (6, 1, 5).
  const int lower = s + 1;  // first vertex of the lower ring
  for (int i = 1; i <= s; ++i) {
    body.AddTriangle(i, i - 1, lower + i - 1);
    body.AddTriangle(lower + i, i, lower + i - 1);
  }
  mesh->UpdateNormals();
  return mesh;
}

// Builds a unit cone with its apex at y = 1 and rim at y = -1, with segments sides; a value
// outside 3..100 returns nullptr. solid == 1 adds a base surface.
TMeshPtr TMesh::CreateCone(int segments, int solid, TEntity* parent) {
  if (segments < 3 || segments > 100) return nullptr;
  const int s = segments;
  const float div = static_cast<float>(360.0 / s);
  const float udiv = static_cast<float>(1.0 / s);
  float rot = 90.0f;
  float upos = 1.0f;
  TMeshPtr mesh = CreateMesh(parent);
  TSurface& side = *mesh->CreateSurface(nullptr);
  TSurface* base = solid == 1 ? mesh->CreateSurface(nullptr).get() : nullptr;

  // Each side triangle gets its own apex vertex, with u at the middle of its column. Neighbouring
  // triangles share rim vertices through right = left.
  int apex = AddVertexBoth(side, 0.0f, 1.0f, 0.0f, upos - udiv / 2.0f, 0.0f);
  int right = AddVertexBoth(side, RingX(rot), -1.0f, RingZ(rot), upos, 1.0f);
  int base0 = 0, base1 = 0;
  if (base) base0 = AddCapVertex(*base, RingX(rot), -1.0f, RingZ(rot));
  rot += div;
  int left = AddVertexBoth(side, RingX(rot), -1.0f, RingZ(rot), upos - udiv, 1.0f);
  if (base) base1 = AddCapVertex(*base, RingX(rot), -1.0f, RingZ(rot));
  // The first side triangle is made before the loop, which then adds the remaining segments - 1.
  side.AddTriangle(left, apex, right);
  for (int i = 0; i < s - 1; ++i) {
    right = left;
    upos -= udiv;
    apex = AddVertexBoth(side, 0.0f, 1.0f, 0.0f, upos - udiv / 2.0f, 0.0f);
    rot += div;
    left = AddVertexBoth(side, RingX(rot), -1.0f, RingZ(rot), upos - udiv, 1.0f);
    int base_n = 0;
    if (base) {
      // The last rim vertex closes the circle on base0. The running angle
      // drifts from a full turn for some segment counts, which would make the
      // closing triangle a sliver that may face up; on base0's exact position
      // it has no area and adds nothing to the normals.
      const bool closing = i == s - 2;
      const float bx = closing ? base->VertexX(base0) : RingX(rot);
      const float bz = closing ? base->VertexZ(base0) : RingZ(rot);
      base_n = AddCapVertex(*base, bx, -1.0f, bz);
    }
    side.AddTriangle(left, apex, right);
    if (base) {
      // The base is a fan around base0. base1 moves to each new rim vertex, except after the
      // closing one.
      base->AddTriangle(base_n, base1, base0);
      if (i < s - 2) base1 = base_n;
    }
  }
  mesh->UpdateNormals();
  return mesh;
}
