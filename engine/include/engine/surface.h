#pragma once
// TSurface: the geometry of one material of a mesh. Growable vertex arrays
// (position, two UV sets, normal, colour, bone numbers and weights), a
// triangle array, the surface brush and the GL buffers the arrays are
// uploaded into.
//
// The accessors take and return the engine's left-handed coordinates; the
// stored position and normal arrays hold z negated, ready for OpenGL.
// Colours are taken and returned as 0..255 and stored as 0..1. Triangle
// indices are 32-bit, so a surface may hold any number of vertices.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/brush.h"

class TSurface;
using TSurfacePtr = std::shared_ptr<TSurface>;

class TSurface {
 public:
  // Bits of reset_vbo: which arrays changed since the last upload.
  enum : int {
    kVboCoords = 1,
    kVboTexCoords = 2,
    kVboNormals = 4,
    kVboColors = 8,
    kVboTris = 16,
    kVboAll = -1,
  };

  int no_verts = 0;
  int no_tris = 0;
  // 3 per triangle, in the reverse of the order given to AddTriangle.
  std::vector<uint32_t> tris;
  std::vector<float> vert_coords;       // x, y, -z
  std::vector<float> vert_tex_coords0;  // u, v
  std::vector<float> vert_tex_coords1;  // u, v
  std::vector<float> vert_norm;         // nx, ny, -nz
  std::vector<float> vert_col;          // red, green, blue (0..1), alpha
  std::vector<int> vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
  std::vector<float> vert_weight1, vert_weight2, vert_weight3, vert_weight4;
  TBrushPtr brush = std::make_shared<TBrush>();
  // GL buffer names: 0 positions, 1 UV set 0, 2 UV set 1, 3 normals,
  // 4 colours, 5 triangles; 6 spare.
  std::array<unsigned int, 7> vbo_id{};
  int vert_array_size = 1;  // vertex capacity
  int tri_array_size = 1;   // triangle capacity
  int vmin = 1000000, vmax = 0;
  int reset_vbo = kVboAll;
  int alpha_enable = 0;

  TSurface() = default;
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  virtual ~TSurface();

  // A new surface with copies of every array (same capacity), a copy of the
  // brush and no GL buffers yet.
  TSurfacePtr Copy() const;
  // The surface brush takes the given brush's values (textures shared),
  // keeping its own tex_frame; nothing for a null brush. Returns 0.
  int PaintSurface(const TBrush* brush);
  // Empties the vertices and/or the triangles; marks everything for upload.
  // Returns 0.
  int ClearSurface(int clear_vertices, int clear_triangles);
  // Appends a white vertex at (x, y, z) with UV set 0 (u, v); w is ignored.
  // Returns its index.
  int AddVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f, float w = 0.0f);
  // Appends the triangle (v0, v1, v2). Returns the new triangle count.
  int AddTriangle(int v0, int v1, int v2);
  int CountVertices() const { return no_verts; }
  int CountTriangles() const { return no_tris; }

  // Setters of one vertex; an index outside the capacity changes nothing.
  // Each returns 0.
  int VertexCoords(int vi, float x, float y, float z);
  int VertexColor(int vi, float r, float g, float b, float a);
  int VertexNormal(int vi, float nx, float ny, float nz);
  // Set 0 or 1; any other set stores nothing but still marks the UV sets.
  int VertexTexCoords(int vi, float u, float v, float w = 0.0f, int coord_set = 0);

  // Getters of one vertex; 0 for an index outside the capacity.
  float VertexX(int vi) const;
  float VertexY(int vi) const;
  float VertexZ(int vi) const;
  float VertexRed(int vi) const;
  float VertexGreen(int vi) const;
  float VertexBlue(int vi) const;
  float VertexAlpha(int vi) const;
  float VertexNX(int vi) const;
  float VertexNY(int vi) const;
  float VertexNZ(int vi) const;
  // UV of set 0 or 1; 0 for any other set.
  float VertexU(int vi, int coord_set = 0) const;
  float VertexV(int vi, int coord_set = 0) const;
  float VertexW(int /*vi*/, int /*coord_set*/ = 0) const { return 0.0f; }

  // The vertex given as argument `corner` (0..2) to the AddTriangle call that
  // made triangle `tri`; 0 out of range.
  int TriangleVertex(int tri, int corner) const;
  // Nothing: normals are smoothed per mesh. Returns 0.
  int UpdateNormals() { return 0; }
  // Unnormalised face normal (p1 - p0) x (p2 - p1) in user coordinates.
  float TriangleNX(int tri) const;
  float TriangleNY(int tri) const;
  float TriangleNZ(int tri) const;

  // Creates the six buffers when there are none and uploads every array
  // named by reset_vbo (-1 all), plus every vertex or triangle array whose
  // size changed since it was last uploaded; then clears reset_vbo and leaves
  // no buffer bound. Nothing when the buffer entry points are unavailable.
  // Needs the GL context. Returns 0.
  int UpdateVBO();
  // Deletes the six buffers when there are any (the names stay in vbo_id;
  // the next upload sends every array again). Returns 0.
  int FreeVBO();

  // Rebuilds the triangles without triangle `tri`.
  static void RemoveTri(TSurface& surface, int tri);
  // Removes the vertices that no triangle uses, renumbering the others in
  // order; their alpha becomes 1.
  static void RemoveVerts(TSurface& surface);

  // Sort order of the drawing: by alpha_enable, opaque first. -1, 0 or 1.
  int Compare(const TSurface& other) const;

 private:
  // Vertex and triangle counts of the last upload of each buffer.
  std::array<int, 6> vbo_count_{-1, -1, -1, -1, -1, -1};
};
