/*
 * Implements the mesh entity: copying, merging and reshaping its surfaces, and keeping a cached
 * bounding box. Geometry lives in surf_list, which a CopyEntity copy shares, while anim_surf_list
 * holds separate position buffers for each mesh's animation. Most geometry edits set flags for
 * what must be rebuilt: reset_vbo bits on each surface, reset_bounds for GetBounds, and
 * col_tree->reset_col_tree. MeshWidth, MeshHeight and MeshDepth recompute the box lazily through
 * GetBounds. GetSurface and AddMesh number surfaces from 1.
 */
#include "engine/mesh.h"

#include <algorithm>
#include <cmath>

#include "collision/smooth_normals.h"
#include "engine/bone.h"

// Returns a new empty mesh, registered with parent through InitCreated.
TMeshPtr TMesh::CreateMesh(TEntity* parent) {
  auto mesh = std::make_shared<TMesh>();
  mesh->InitCreated("Mesh", parent);
  return mesh;
}

// Walks entity's descendants depth first and appends each TBone in visit order. count is both the
// running total and the next write position, so a fresh walk starts it at 0. A null entity adds
// nothing.
int TMesh::CopyBonesList(const TEntity* entity, std::vector<std::shared_ptr<TBone>>& bone_list,
                         int& count) {
  if (!entity) return 0;
  for (const TEntityPtr& child : entity->child_list) {
    if (auto bone = std::dynamic_pointer_cast<TBone>(child)) {
      ++count;
      bone_list.resize(static_cast<size_t>(count));
      bone_list[count - 1] = bone;
    }
    // Recurses into every child, bones included, so bones nested under other bones are found as
    // well.
    CopyBonesList(child.get(), bone_list, count);
  }
  return 0;
}

// Copies the mesh. Settings and bounds are copied by value, and the brush becomes a new copy, or a
// default brush when there is none. Surface geometry and the collision tree are shared, and each
// source animation surface gets a fresh one.
TEntityPtr TMesh::CopyEntity(TEntity* parent) {
  auto copy = std::make_shared<TMesh>();
  CopyCommon(*copy, parent);
  copy->auto_fade = auto_fade;
  copy->fade_near = fade_near;
  copy->fade_far = fade_far;
  copy->brush = brush ? brush->Copy() : std::make_shared<TBrush>();
  copy->anim = anim;
  copy->anim_render = anim_render;
  copy->anim_mode = anim_mode;
  copy->anim_time = anim_time;
  copy->anim_speed = anim_speed;
  copy->anim_seq = anim_seq;
  copy->anim_trans = anim_trans;
  copy->anim_dir = anim_dir;
  copy->anim_seqs_first = anim_seqs_first;
  copy->anim_seqs_last = anim_seqs_last;
  copy->no_seqs = no_seqs;
  copy->anim_update = anim_update;
  copy->min_x = min_x;
  copy->min_y = min_y;
  copy->min_z = min_z;
  copy->max_x = max_x;
  copy->max_y = max_y;
  copy->max_z = max_z;
  copy->no_surfs = no_surfs;
  copy->reset_bounds = reset_bounds;
  copy->surf_list = surf_list;  // shared geometry
  copy->col_tree = col_tree;
  for (const TSurfacePtr& s : anim_surf_list) {
    // Each animation surface gets its own positions and bone data but no triangles or texture
    // data. kVboAll makes its buffers build from scratch on first use.
    auto a = std::make_shared<TSurface>();
    a->no_verts = s->no_verts;
    a->vert_coords = s->vert_coords;
    // Bone numbers and weights are the same for both meshes.
    a->vert_bone1_no = s->vert_bone1_no;
    a->vert_bone2_no = s->vert_bone2_no;
    a->vert_bone3_no = s->vert_bone3_no;
    a->vert_bone4_no = s->vert_bone4_no;
    a->vert_weight1 = s->vert_weight1;
    a->vert_weight2 = s->vert_weight2;
    a->vert_weight3 = s->vert_weight3;
    a->vert_weight4 = s->vert_weight4;
    a->vert_array_size = s->vert_array_size;
    a->tri_array_size = s->tri_array_size;
    a->vmin = s->vmin;
    a->vmax = s->vmax;
    a->reset_vbo = TSurface::kVboAll;
    copy->anim_surf_list.AddLast(a);
  }
  // bones is rebuilt from the copy's own child_list, so it refers to the copy's bone entities
  // rather than the source's.
  int count = 0;
  CopyBonesList(copy.get(), copy->bones, count);
  return copy;
}

// Frees the base entity first, then drops this mesh's animation surfaces and bone references.
int TMesh::FreeEntity() {
  TEntity::FreeEntity();
  anim_surf_list.Clear();
  bones.clear();
  return 0;
}

// Sets the blend on the entity and on every surface brush. A surface without a brush is skipped
// and is not given one.
int TMesh::EntityBlend(int blend) {
  TEntity::EntityBlend(blend);
  for (const TSurfacePtr& s : *surf_list) {
    if (s->brush) s->brush->blend = blend;
  }
  return 0;
}

// Creates a mesh with no surfaces under parent, then fills it by merging this mesh's surfaces into
// it with AddMesh.
TMeshPtr TMesh::CopyMesh(TEntity* parent) {
  TMeshPtr mesh = CreateMesh(parent);
  AddMesh(mesh.get());
  return mesh;
}

namespace {

// Appends every vertex and triangle of `src` to `dst`, triangle numbers
// offset by `offset`, through the public accessors.
void AppendSurface(const TSurface& src, TSurface& dst, int offset) {
  // Each vertex is added with zero texture coordinates, then its colour, normal and both UVW sets
  // are copied over.
  const int nv = src.CountVertices();
  for (int v = 0; v < nv; ++v) {
    const int n = dst.AddVertex(src.VertexX(v), src.VertexY(v), src.VertexZ(v), 0.0f, 0.0f, 0.0f);
    dst.VertexColor(n, src.VertexRed(v), src.VertexGreen(v), src.VertexBlue(v), src.VertexAlpha(v));
    dst.VertexNormal(n, src.VertexNX(v), src.VertexNY(v), src.VertexNZ(v));
    dst.VertexTexCoords(n, src.VertexU(v, 0), src.VertexV(v, 0), src.VertexW(v, 0), 0);
    dst.VertexTexCoords(n, src.VertexU(v, 1), src.VertexV(v, 1), src.VertexW(v, 1), 1);
  }
  const int nt = src.CountTriangles();
  for (int t = 0; t < nt; ++t) {
    // offset is dst's vertex count before the call, so source vertex 0 maps to the first appended
    // vertex. Example: if dst had 8 vertices, source triangle (0, 1, 2) becomes (8, 9, 10).
    dst.AddTriangle(src.TriangleVertex(t, 0) + offset, src.TriangleVertex(t, 1) + offset,
                    src.TriangleVertex(t, 2) + offset);
  }
  // All of dst's buffers are marked stale because both its vertex data and its index data grew.
  dst.reset_vbo = TSurface::kVboAll;
}

}  // namespace

// Merges each non-empty surface into dest, either into the first dest surface whose brush compares
// equal or into a new surface with a copy of the brush. A null dest is ignored.
int TMesh::AddMesh(TMesh* dest) {
  if (!dest) return 0;
  const int count = CountSurfaces();
  for (int i = 1; i <= count; ++i) {
    TSurfacePtr s = GetSurface(i);
    if (!s || (s->CountVertices() == 0 && s->CountTriangles() == 0)) continue;
    TSurfacePtr d;
    // dest->CountSurfaces() is re-read on every pass, so a surface created for an earlier source
    // surface can take in later ones with the same brush.
    for (int j = 1; j <= dest->CountSurfaces(); ++j) {
      TSurfacePtr candidate = dest->GetSurface(j);
      if (candidate && TBrush::CompareBrushes(s->brush.get(), candidate->brush.get()) == 1) {
        d = candidate;
        break;
      }
    }
    if (d) {
      // Passing the vertex count from before the append shifts the appended triangles onto the
      // appended vertices.
      AppendSurface(*s, *d, d->CountVertices());
    } else {
      d = dest->CreateSurface(nullptr);
      AppendSurface(*s, *d, 0);
      if (s->brush) d->brush = s->brush->Copy();
    }
  }
  // dest's bounds and collision tree are marked stale because its geometry grew.
  dest->reset_bounds = 1;
  dest->col_tree->reset_col_tree = 1;
  return 0;
}

// Reverses each triangle's winding by swapping its first and third index, and negates every normal
// component. Counts are clamped to the array sizes. Positions do not move, so the bounds stay
// valid and only the collision tree is marked stale.
int TMesh::FlipMesh() {
  for (const TSurfacePtr& s : *surf_list) {
    const size_t nt = std::min(static_cast<size_t>(std::max(s->no_tris, 0)), s->tris.size() / 3);
    for (size_t t = 0; t < nt; ++t) std::swap(s->tris[3 * t], s->tris[3 * t + 2]);
    const size_t nn =
        std::min(static_cast<size_t>(std::max(s->no_verts, 0)) * 3, s->vert_norm.size());
    for (size_t i = 0; i < nn; ++i) s->vert_norm[i] = -s->vert_norm[i];
    s->reset_vbo |= TSurface::kVboNormals | TSurface::kVboTris;
  }
  col_tree->reset_col_tree = 1;
  return 0;
}

int TMesh::PaintMesh(const TBrush* b) {
  if (!b) return 0;
  for (const TSurfacePtr& s : *surf_list) {
    if (!s->brush) s->brush = std::make_shared<TBrush>();
    s->brush->PaintFrom(*b);
  }
  return 0;
}

// Moves and stretches the mesh into the box with corner (x, y, z) and size width × height × depth.
// With uniform == 1, the box first shrinks on two axes to keep the mesh's proportions and is
// centred in the original box.
int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
  if (uniform == 1) {
    const float wr = MeshWidth() / width;
    const float hr = MeshHeight() / height;
    const float dr = MeshDepth() / depth;
    // The axis with the largest mesh-to-box ratio limits the fit. Example: a 4×2×2 mesh into a
    // 2×2×2 box gives wr = 2 and hr = dr = 1. Height and depth become 1 and y and z move up by
    // 0.5, so the target is a centred 2×1×1 box.
    if (wr >= hr && wr >= dr) {
      y += (height - MeshHeight() / wr) / 2.0f;
      z += (depth - MeshDepth() / wr) / 2.0f;
      height = MeshHeight() / wr;
      depth = MeshDepth() / wr;
    } else if (hr > dr) {
      x += (width - MeshWidth() / hr) / 2.0f;
      z += (depth - MeshDepth() / hr) / 2.0f;
      width = MeshWidth() / hr;
      depth = MeshDepth() / hr;
    } else {
      x += (width - MeshWidth() / dr) / 2.0f;
      y += (height - MeshHeight() / dr) / 2.0f;
      width = MeshWidth() / dr;
      height = MeshHeight() / dr;
    }
  }
  // These ratios of mesh size to target size scale the normals: scaling positions by 1/k on an
  // axis maps normals by k on that axis. The normals are not renormalised.
  const float kx = MeshWidth() / width;
  const float ky = MeshHeight() / height;
  const float kz = MeshDepth() / depth;

  float lo_x = 1410065408.0f, lo_y = 1410065408.0f, lo_z = 1410065408.0f;
  float hi_x = -1410065408.0f, hi_y = -1410065408.0f, hi_z = -1410065408.0f;
  // The first pass finds the vertex extents, read through the surface accessors.
  ForCountedSurfaces([&](const TSurface& s) {
    for (int v = 0; v < s.CountVertices(); ++v) {
      const float vx = s.VertexX(v), vy = s.VertexY(v), vz = s.VertexZ(v);
      if (vx < lo_x) lo_x = vx;
      if (vx > hi_x) hi_x = vx;
      if (vy < lo_y) lo_y = vy;
      if (vy > hi_y) hi_y = vy;
      if (vz < lo_z) lo_z = vz;
      if (vz > hi_z) hi_z = vz;
    }
  });
  // Maps a coordinate to 0..1 across the extent. On an axis thinner than 0.0001, every vertex maps
  // to 0, which is the box's low face.
  auto fraction = [](float c, float lo, float hi) {
    const float e = hi - lo;
    return (e > -0.0001f && e < 0.0001f) ? 0.0f : (c - lo) / e;
  };
  ForCountedSurfaces([&](TSurface& s) {
    for (int v = 0; v < s.CountVertices(); ++v) {
      const float tx = fraction(s.VertexX(v), lo_x, hi_x);
      const float ty = fraction(s.VertexY(v), lo_y, hi_y);
      const float tz = fraction(s.VertexZ(v), lo_z, hi_z);
      const float nx = s.VertexNX(v), ny = s.VertexNY(v), nz = s.VertexNZ(v);
      // Each vertex goes to low corner + fraction × size on every axis, so the mesh's extremes
      // land on the box faces.
      s.VertexCoords(v, x + tx * width, y + ty * height, z + tz * depth);
      s.VertexNormal(v, nx * kx, ny * ky, nz * kz);
    }
    s.reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
  });
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return 0;
}

// Multiplies each stored coordinate by the factor for its axis. The loop stops before a trailing
// partial triple when the array holds fewer than no_verts × 3 values.
int TMesh::ScaleMesh(float x, float y, float z) {
  ForCountedSurfaces([&](TSurface& s) {
    const size_t n =
        std::min(static_cast<size_t>(std::max(s.no_verts, 0)) * 3, s.vert_coords.size());
    for (size_t i = 0; i + 2 < n; i += 3) {
      s.vert_coords[i] *= x;
      s.vert_coords[i + 1] *= y;
      s.vert_coords[i + 2] *= z;
    }
    s.reset_vbo |= TSurface::kVboCoords;
  });
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return 0;
}

// Adds the offset to every vertex, with z subtracted in storage. GetBounds negates stored z again,
// so the bounds move by +z. Example: z = 1 turns a stored -3 into -4, which GetBounds reads as 4.
int TMesh::PositionMesh(float x, float y, float z) {
  ForCountedSurfaces([&](TSurface& s) {
    const size_t n =
        std::min(static_cast<size_t>(std::max(s.no_verts, 0)) * 3, s.vert_coords.size());
    for (size_t i = 0; i + 2 < n; i += 3) {
      s.vert_coords[i] += x;
      s.vert_coords[i + 1] += y;
      s.vert_coords[i + 2] += -z;
    }
    s.reset_vbo |= TSurface::kVboCoords;
  });
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return 0;
}

namespace {

// Multiplies 3-float entries in place by the matrix, with or without its
// translation.
void TransformArray(std::vector<float>& a, size_t count, const TMatrix& m, bool translate) {
  const size_t n = std::min(count * 3, a.size());
  for (size_t i = 0; i + 2 < n; i += 3) {
    // The source triple is copied out first because each output entry needs all three original
    // values.
    const float x = a[i], y = a[i + 1], z = a[i + 2];
    for (int k = 0; k < 3; ++k) {
      float v = x * m.grid[0][k] + y * m.grid[1][k] + z * m.grid[2][k];
      if (translate) v += m.grid[3][k];
      a[i + k] = v;
    }
  }
}

}  // namespace

// Builds a rotation with pitch negated and applies it to both positions and normals.
int TMesh::RotateMesh(float pitch, float yaw, float roll) {
  TMatrix m;
  m.LoadIdentity();
  m.Rotate(-pitch, yaw, roll);
  ForCountedSurfaces([&](TSurface& s) {
    const size_t nv = static_cast<size_t>(std::max(s.no_verts, 0));
    TransformArray(s.vert_coords, nv, m, true);
    TransformArray(s.vert_norm, nv, m, true);  // the translation is zero here
    s.reset_vbo |= TSurface::kVboCoords | TSurface::kVboNormals;
  });
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return 0;
}

// Applies matrix to positions with its translation and to normals without it.
int TMesh::TransformMesh(const TMatrix& matrix) {
  ForCountedSurfaces([&](TSurface& s) {
    const size_t nv = static_cast<size_t>(std::max(s.no_verts, 0));
    TransformArray(s.vert_coords, nv, matrix, true);
    TransformArray(s.vert_norm, nv, matrix, false);
  });
  return 0;
}

// Recomputes each surface's normals from its triangles and positions, with counts clamped to what
// the arrays hold. A surface with no usable vertex keeps its normals but is still flagged.
int TMesh::UpdateNormals() {
  ForCountedSurfaces([](TSurface& s) {
    // Never read or write beyond what the arrays hold.
    const int nt = static_cast<int>(std::min<size_t>(std::max(s.no_tris, 0), s.tris.size() / 3));
    const int nv = static_cast<int>(std::min<size_t>(
        std::max(s.no_verts, 0), std::min(s.vert_coords.size(), s.vert_norm.size()) / 3));
    if (nv > 0) colSmoothNormals(nt, nv, s.tris.data(), s.vert_coords.data(), s.vert_norm.data());
    s.reset_vbo |= TSurface::kVboNormals;
  });
  return 0;
}

// Appends a surface to surf_list and increments no_surfs. A non-null brush is copied twice: once
// into the surface and once to replace the mesh's own brush.
TSurfacePtr TMesh::CreateSurface(const TBrush* b) {
  auto s = std::make_shared<TSurface>();
  surf_list->AddLast(s);
  ++no_surfs;
  if (b) {
    s->brush = b->Copy();
    brush = b->Copy();
  }
  reset_bounds = 1;
  col_tree->reset_col_tree = 1;
  return s;
}

// Each size query refreshes the cached box through GetBounds first.
float TMesh::MeshWidth() {
  GetBounds();
  return max_x - min_x;
}

float TMesh::MeshHeight() {
  GetBounds();
  return max_y - min_y;
}

float TMesh::MeshDepth() {
  GetBounds();
  return max_z - min_z;
}

// Surfaces are numbered from 1, so 0, negative or too-large indices return nullptr.
TSurfacePtr TMesh::GetSurface(int index) const {
  int n = 0;
  for (const TSurfacePtr& s : *surf_list) {
    if (++n == index) return s;
  }
  return nullptr;
}

// Returns the first surface whose brush compares equal to b, or nullptr.
TSurfacePtr TMesh::FindSurface(const TBrush* b) const {
  for (const TSurfacePtr& s : *surf_list) {
    if (TBrush::CompareBrushes(b, s->brush.get()) == 1) return s;
  }
  return nullptr;
}

int TMesh::CountVertices() const {
  int total = 0;
  ForCountedSurfaces([&](const TSurface& s) { total += s.CountVertices(); });
  return total;
}

int TMesh::CountTriangles() const {
  int total = 0;
  ForCountedSurfaces([&](const TSurface& s) { total += s.CountTriangles(); });
  return total;
}

// Recomputes the box only when reset_bounds is 1, then clears the flag, so repeated queries stay
// cheap until the next edit. Stored z is read negated. With no vertices the seeds remain, and each
// extent comes out as -2000000000.
int TMesh::GetBounds() {
  if (reset_bounds != 1) return 0;
  reset_bounds = 0;
  min_x = min_y = min_z = 1000000000.0f;
  max_x = max_y = max_z = -1000000000.0f;
  for (const TSurfacePtr& s : *surf_list) {
    // The vertex count is clamped to the coordinates actually stored.
    const int nv = std::min(s->no_verts, static_cast<int>(s->vert_coords.size() / 3));
    for (int v = 0; v < nv; ++v) {
      const float x = s->vert_coords[3 * v];
      const float y = s->vert_coords[3 * v + 1];
      const float z = -s->vert_coords[3 * v + 2];
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
      if (y < min_y) min_y = y;
      if (y > max_y) max_y = y;
      if (z < min_z) min_z = z;
      if (z > max_z) max_z = z;
    }
  }
  // A negative cull_radius is left unchanged. Otherwise it becomes the half-diagonal of a cube
  // whose side is the largest extent. Example: extents 2, 4 and 1 give r = 2 and a radius of
  // sqrt(12) ≈ 3.46.
  if (cull_radius >= 0.0f) {
    const float w = max_x - min_x, h = max_y - min_y, d = max_z - min_z;
    float r = w;
    if (h > r) r = h;
    if (d > r) r = d;
    r = r / 2.0f;
    cull_radius = std::sqrt(r * r + r * r + r * r);
  }
  return 0;
}
