/*
 * Holds one surface's vertices and triangles in flat arrays and mirrors them into six GL buffer
 * objects. The arrays grow by doubling. Z is negated on every store and read, so callers use one
 * handedness while the arrays hold the other. Triangles are stored with their corners reversed,
 * and TriangleVertex undoes that. Setters mark reset_vbo bits, and UpdateVBO uploads the flagged
 * arrays plus any buffer whose recorded count no longer matches. Vertex getters return 0 for an
 * index outside the arrays.
 */
#include "engine/surface.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/gl.h"
#include "engine/texture.h"

namespace {

// True when entries n*vi .. n*vi + n - 1 exist in the array.
bool Has(const std::vector<float>& a, int vi, int n) {
  // Checks that the last needed entry fits: vi 2 with n 3 needs index 8, so the array must hold at
  // least 9 floats.
  return vi >= 0 && static_cast<size_t>(vi) * n + (n - 1) < a.size();
}

// Doubles until the capacity is strictly greater than the count, e.g. capacity 4 and count 4 give
// 8. The capacity must be positive, because 0 never grows; ClearSurface resets it to 1.
int NextCapacity(int capacity, int count) {
  while (capacity <= count) capacity *= 2;
  return capacity;
}

// Buffers are used only when all four ARB entry points are loaded.
bool BuffersAvailable() {
  return glGenBuffersARB != nullptr && glBindBufferARB != nullptr && glBufferDataARB != nullptr &&
         glDeleteBuffersARB != nullptr;
}

}  // namespace

TSurface::~TSurface() { FreeVBO(); }

// Copies counts, array sizes, bounds and every vertex array, and gives the copy its own brush.
// Buffer ids and reset bits are not carried over.
TSurfacePtr TSurface::Copy() const {
  auto s = std::make_shared<TSurface>();
  s->no_verts = no_verts;
  s->no_tris = no_tris;
  s->tris = tris;
  s->vert_coords = vert_coords;
  s->vert_tex_coords0 = vert_tex_coords0;
  s->vert_tex_coords1 = vert_tex_coords1;
  s->vert_norm = vert_norm;
  s->vert_col = vert_col;
  s->vert_bone1_no = vert_bone1_no;
  s->vert_bone2_no = vert_bone2_no;
  s->vert_bone3_no = vert_bone3_no;
  s->vert_bone4_no = vert_bone4_no;
  s->vert_weight1 = vert_weight1;
  s->vert_weight2 = vert_weight2;
  s->vert_weight3 = vert_weight3;
  s->vert_weight4 = vert_weight4;
  s->brush = brush ? brush->Copy() : nullptr;
  s->vert_array_size = vert_array_size;
  s->tri_array_size = tri_array_size;
  s->vmin = vmin;
  s->vmax = vmax;
  return s;
}

// A null brush does nothing. Otherwise the surface's own brush is created if missing and then
// painted from b, so b itself is never kept.
int TSurface::PaintSurface(const TBrush* b) {
  if (!b) return 0;
  if (!brush) brush = std::make_shared<TBrush>();
  brush->PaintFrom(*b);
  return 0;
}

// Capacities drop back to 1, so the next AddVertex grows the arrays to room for 2 vertices. The
// bone and weight arrays are left untouched. Setting kVboAll makes UpdateVBO treat every buffer as
// changed.
int TSurface::ClearSurface(int clear_vertices, int clear_triangles) {
  if (clear_vertices) {
    no_verts = 0;
    vert_coords.clear();
    vert_tex_coords0.clear();
    vert_tex_coords1.clear();
    vert_norm.clear();
    vert_col.clear();
    vert_array_size = 1;
  }
  if (clear_triangles) {
    no_tris = 0;
    tris.clear();
    tri_array_size = 1;
  }
  reset_vbo = kVboAll;
  return 0;
}

// Returns the new zero-based index. The arrays grow whenever the count reaches the capacity, so
// the capacity always stays above the count. w is ignored, and the colour starts as opaque white.
// No reset bit is set here: UpdateVBO sees the changed vertex count and re-uploads every vertex
// buffer.
int TSurface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
  ++no_verts;
  if (no_verts >= vert_array_size) {
    vert_array_size = NextCapacity(vert_array_size, no_verts);
    const size_t cap = static_cast<size_t>(vert_array_size);
    vert_coords.resize(cap * 3, 0.0f);
    vert_tex_coords0.resize(cap * 2, 0.0f);
    vert_tex_coords1.resize(cap * 2, 0.0f);
    vert_norm.resize(cap * 3, 0.0f);
    vert_col.resize(cap * 4, 0.0f);
  }
  const int i = no_verts - 1;
  const size_t i3 = static_cast<size_t>(i) * 3;
  const size_t i2 = static_cast<size_t>(i) * 2;
  const size_t i4 = static_cast<size_t>(i) * 4;
  vert_coords[i3] = x;
  vert_coords[i3 + 1] = y;
  vert_coords[i3 + 2] = -z;
  vert_tex_coords0[i2] = u;
  vert_tex_coords0[i2 + 1] = v;
  vert_col[i4] = 1.0f;
  vert_col[i4 + 1] = 1.0f;
  vert_col[i4 + 2] = 1.0f;
  vert_col[i4 + 3] = 1.0f;
  return i;
}

// Returns the new triangle count rather than an index. Corners are stored as v2, v1, v0, and the
// vertex indices are not checked.
int TSurface::AddTriangle(int v0, int v1, int v2) {
  ++no_tris;
  if (no_tris >= tri_array_size) {
    tri_array_size = NextCapacity(tri_array_size, no_tris);
    tris.resize(static_cast<size_t>(tri_array_size) * 3, 0u);
  }
  const size_t t3 = static_cast<size_t>(no_tris - 1) * 3;
  tris[t3] = static_cast<uint32_t>(v2);
  tris[t3 + 1] = static_cast<uint32_t>(v1);
  tris[t3 + 2] = static_cast<uint32_t>(v0);
  reset_vbo |= kVboCoords | kVboTexCoords | kVboTris;
  return no_tris;
}

// An index outside the array is ignored, but the coordinate bit is still set.
int TSurface::VertexCoords(int vi, float x, float y, float z) {
  if (Has(vert_coords, vi, 3)) {
    vert_coords[3 * vi] = x;
    vert_coords[3 * vi + 1] = y;
    vert_coords[3 * vi + 2] = -z;
  }
  reset_vbo |= kVboCoords;
  return 0;
}

// Red, green and blue are taken as 0..255 and stored as 0..1, so 255 becomes 1.0 and 128 about
// 0.502. Alpha is stored exactly as given.
int TSurface::VertexColor(int vi, float r, float g, float b, float a) {
  if (Has(vert_col, vi, 4)) {
    vert_col[4 * vi] = r / 255.0f;
    vert_col[4 * vi + 1] = g / 255.0f;
    vert_col[4 * vi + 2] = b / 255.0f;
    vert_col[4 * vi + 3] = a;
  }
  reset_vbo |= kVboColors;
  return 0;
}

int TSurface::VertexNormal(int vi, float nx, float ny, float nz) {
  if (Has(vert_norm, vi, 3)) {
    vert_norm[3 * vi] = nx;
    vert_norm[3 * vi + 1] = ny;
    vert_norm[3 * vi + 2] = -nz;
  }
  reset_vbo |= kVboNormals;
  return 0;
}

// Only coordinate sets 0 and 1 exist; any other set, and w, are ignored.
int TSurface::VertexTexCoords(int vi, float u, float v, float /*w*/, int coord_set) {
  std::vector<float>* a = coord_set == 0   ? &vert_tex_coords0
                          : coord_set == 1 ? &vert_tex_coords1
                                           : nullptr;
  if (a && Has(*a, vi, 2)) {
    (*a)[2 * vi] = u;
    (*a)[2 * vi + 1] = v;
  }
  reset_vbo |= kVboTexCoords;
  return 0;
}

float TSurface::VertexX(int vi) const {
  return Has(vert_coords, vi, 3) ? vert_coords[3 * vi] : 0.0f;
}
float TSurface::VertexY(int vi) const {
  return Has(vert_coords, vi, 3) ? vert_coords[3 * vi + 1] : 0.0f;
}
float TSurface::VertexZ(int vi) const {
  // Negates z back into the caller's handedness.
  return Has(vert_coords, vi, 3) ? -vert_coords[3 * vi + 2] : 0.0f;
}
float TSurface::VertexRed(int vi) const {
  // Scales the stored 0..1 value back to 0..255.
  return Has(vert_col, vi, 4) ? vert_col[4 * vi] * 255.0f : 0.0f;
}
float TSurface::VertexGreen(int vi) const {
  return Has(vert_col, vi, 4) ? vert_col[4 * vi + 1] * 255.0f : 0.0f;
}
float TSurface::VertexBlue(int vi) const {
  return Has(vert_col, vi, 4) ? vert_col[4 * vi + 2] * 255.0f : 0.0f;
}
float TSurface::VertexAlpha(int vi) const {
  return Has(vert_col, vi, 4) ? vert_col[4 * vi + 3] : 0.0f;
}
float TSurface::VertexNX(int vi) const { return Has(vert_norm, vi, 3) ? vert_norm[3 * vi] : 0.0f; }
float TSurface::VertexNY(int vi) const {
  return Has(vert_norm, vi, 3) ? vert_norm[3 * vi + 1] : 0.0f;
}
float TSurface::VertexNZ(int vi) const {
  return Has(vert_norm, vi, 3) ? -vert_norm[3 * vi + 2] : 0.0f;
}

float TSurface::VertexU(int vi, int coord_set) const {
  const std::vector<float>* a = coord_set == 0   ? &vert_tex_coords0
                                : coord_set == 1 ? &vert_tex_coords1
                                                 : nullptr;
  return (a && Has(*a, vi, 2)) ? (*a)[2 * vi] : 0.0f;
}

float TSurface::VertexV(int vi, int coord_set) const {
  const std::vector<float>* a = coord_set == 0   ? &vert_tex_coords0
                                : coord_set == 1 ? &vert_tex_coords1
                                                 : nullptr;
  return (a && Has(*a, vi, 2)) ? (*a)[2 * vi + 1] : 0.0f;
}

// Reverses the stored corner order. Triangle 1, corner 0 reads entry 5, the v0 given to
// AddTriangle. Out-of-range input gives 0, which is also a valid vertex index.
int TSurface::TriangleVertex(int tri, int corner) const {
  if (tri < 0 || corner < 0 || corner > 2) return 0;
  const size_t i = static_cast<size_t>(tri) * 3 + (2 - corner);
  return i < tris.size() ? static_cast<int>(tris[i]) : 0;
}

// The three triangle normal getters return the components of (v1 - v0) × (v2 - v1), unnormalised.
// Its length is twice the triangle's area. For (0,0,0), (1,0,0), (1,1,0), NX is 0 and NZ is 1.
float TSurface::TriangleNX(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  const float ay = VertexY(v1) - VertexY(v0), az = VertexZ(v1) - VertexZ(v0);
  const float by = VertexY(v2) - VertexY(v1), bz = VertexZ(v2) - VertexZ(v1);
  return ay * bz - az * by;
}

float TSurface::TriangleNY(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  const float ax = VertexX(v1) - VertexX(v0), az = VertexZ(v1) - VertexZ(v0);
  const float bx = VertexX(v2) - VertexX(v1), bz = VertexZ(v2) - VertexZ(v1);
  return az * bx - ax * bz;
}

float TSurface::TriangleNZ(int tri) const {
  const int v0 = TriangleVertex(tri, 0), v1 = TriangleVertex(tri, 1), v2 = TriangleVertex(tri, 2);
  const float ax = VertexX(v1) - VertexX(v0), ay = VertexY(v1) - VertexY(v0);
  const float bx = VertexX(v2) - VertexX(v1), by = VertexY(v2) - VertexY(v1);
  return ax * by - ay * bx;
}

int TSurface::UpdateVBO() {
  if (!BuffersAvailable()) return 0;
  // The six names are generated once, when the first is still 0. Setting the counts to -1 forces
  // every buffer to upload on this first call.
  if (vbo_id[0] == 0) {
    glGenBuffersARB(6, vbo_id.data());
    vbo_count_.fill(-1);
  }
  // Buffer 0 holds coordinates, 1 and 2 hold the two texture sets, 3 normals, 4 colours and 5
  // triangle indices. kVboAll is read as the five bits together.
  int bits = reset_vbo == kVboAll ? 31 : reset_vbo;
  // A buffer made for fewer vertices or triangles than the surface now has
  // would be read past its end: re-upload it whatever the bits say.
  static constexpr int kBufferBit[6] = {kVboCoords,  kVboTexCoords, kVboTexCoords,
                                        kVboNormals, kVboColors,    kVboTris};
  for (int b = 0; b < 6; ++b) {
    // If no_verts went from 4 to 8 with only the colour bit set, buffers 0 to 4 no longer match,
    // so coordinates, texture sets and normals are uploaded too.
    if (vbo_count_[b] != (b == 5 ? no_tris : no_verts)) bits |= kBufferBit[b];
  }

  const size_t nv = no_verts > 0 ? static_cast<size_t>(no_verts) : 0;
  const size_t nt = no_tris > 0 ? static_cast<size_t>(no_tris) : 0;
  auto upload = [&](int b, GLenum target, const void* data, size_t bytes, int count) {
    glBindBufferARB(target, vbo_id[b]);
    glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), bytes ? data : nullptr,
                    GL_STATIC_DRAW_ARB);
    vbo_count_[b] = count;
  };
  // The arrays may be shorter than the counts when a loader cut them: never
  // read beyond what they hold.
  auto floats = [&](const std::vector<float>& a, size_t per) {
    // Capacity slack is not uploaded: with 5 vertices in arrays sized for 8, coordinates send 15
    // floats (60 bytes) rather than 24.
    return std::min(a.size(), nv * per) * sizeof(float);
  };
  if (bits & kVboCoords)
    upload(0, GL_ARRAY_BUFFER_ARB, vert_coords.data(), floats(vert_coords, 3), no_verts);
  if (bits & kVboTexCoords) {
    upload(1, GL_ARRAY_BUFFER_ARB, vert_tex_coords0.data(), floats(vert_tex_coords0, 2), no_verts);
    upload(2, GL_ARRAY_BUFFER_ARB, vert_tex_coords1.data(), floats(vert_tex_coords1, 2), no_verts);
  }
  if (bits & kVboNormals)
    upload(3, GL_ARRAY_BUFFER_ARB, vert_norm.data(), floats(vert_norm, 3), no_verts);
  if (bits & kVboColors)
    upload(4, GL_ARRAY_BUFFER_ARB, vert_col.data(), floats(vert_col, 4), no_verts);
  if (bits & kVboTris) {
    upload(5, GL_ELEMENT_ARRAY_BUFFER_ARB, tris.data(),
           std::min(tris.size(), nt * 3) * sizeof(uint32_t), no_tris);
  }
  // Leave no buffer bound: later client-array drawing would read its
  // pointers as offsets into it.
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  reset_vbo = 0;
  return 0;
}

// The six names are deleted only if they were generated and the delete entry point is loaded; the
// destructor runs this as well.
int TSurface::FreeVBO() {
  if (vbo_id[0] != 0 && glDeleteBuffersARB != nullptr) {
    glDeleteBuffersARB(6, vbo_id.data());
  }
  vbo_count_.fill(-1);  // whatever is bound under these names later is empty
  return 0;
}

// Rebuilds the index list without triangle tri and leaves the vertices as they are. Corners are
// read in caller order and re-added through AddTriangle, so the winding is kept. Removing triangle
// 1 of 3 makes the old triangle 2 the new index 1. An out-of-range tri simply re-adds every
// triangle.
void TSurface::RemoveTri(TSurface& s, int tri) {
  std::vector<int> corners;
  corners.reserve(static_cast<size_t>(s.no_tris) * 3);
  for (int t = 0; t < s.no_tris; ++t) {
    corners.push_back(s.TriangleVertex(t, 0));
    corners.push_back(s.TriangleVertex(t, 1));
    corners.push_back(s.TriangleVertex(t, 2));
  }
  const int count = s.no_tris;
  s.ClearSurface(0, 1);
  for (int t = 0; t < count; ++t) {
    if (t == tri) continue;
    s.AddTriangle(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
  }
}

// Drops vertices that no triangle uses and renumbers the rest in their old order. If triangle
// (0,2,3) is the only one among four vertices, vertex 1 goes, 2 becomes 1 and 3 becomes 2. Values
// are saved through the getters and set again through the setters, so z and the colours
// round-trip; alpha comes back as 1. A corner outside the vertex range maps to 0.
void TSurface::RemoveVerts(TSurface& s) {
  struct Saved {
    float x, y, z, nx, ny, nz, r, g, b, u0, v0, w0, u1, v1, w1;
  };
  const int nv = s.no_verts;
  std::vector<char> used(nv > 0 ? nv : 0, 0);
  std::vector<Saved> saved(used.size());
  std::vector<int> corners;
  for (int t = 0; t < s.no_tris; ++t) {
    for (int c = 0; c < 3; ++c) {
      const int v = s.TriangleVertex(t, c);
      corners.push_back(v);
      if (v < 0 || v >= nv) continue;
      used[v] = 1;
      saved[v] = {s.VertexX(v),    s.VertexY(v),    s.VertexZ(v),    s.VertexNX(v),
                  s.VertexNY(v),   s.VertexNZ(v),   s.VertexRed(v),  s.VertexGreen(v),
                  s.VertexBlue(v), s.VertexU(v, 0), s.VertexV(v, 0), s.VertexW(v, 0),
                  s.VertexU(v, 1), s.VertexV(v, 1), s.VertexW(v, 1)};
    }
  }
  s.ClearSurface(1, 1);
  std::vector<int> renumber(used.size(), 0);
  for (int v = 0; v < nv; ++v) {
    if (!used[v]) continue;
    const Saved& a = saved[v];
    const int n = s.AddVertex(a.x, a.y, a.z);
    s.VertexNormal(n, a.nx, a.ny, a.nz);
    s.VertexColor(n, a.r, a.g, a.b, 1.0f);
    s.VertexTexCoords(n, a.u0, a.v0, a.w0, 0);
    s.VertexTexCoords(n, a.u1, a.v1, a.w1, 1);
    renumber[v] = n;
  }
  auto mapped = [&](int v) { return (v >= 0 && v < nv) ? renumber[v] : 0; };
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    s.AddTriangle(mapped(corners[i]), mapped(corners[i + 1]), mapped(corners[i + 2]));
  }
}

// Orders surfaces by alpha_enable alone and returns 1, -1 or 0.
int TSurface::Compare(const TSurface& other) const {
  if (alpha_enable > other.alpha_enable) return 1;
  if (alpha_enable < other.alpha_enable) return -1;
  return 0;
}
