#pragma once
// TMesh: the entity that carries geometry, an ordered list of surfaces each
// drawn with the mesh's entity brush merged into its own. This class builds
// meshes (empty, cube, sphere, cylinder, cone), edits their geometry as a
// whole, keeps the bounding box and cull radius, and counts and finds
// surfaces. All coordinates are the engine's left-handed user coordinates.
//
// Refresh flags: geometry edits set reset_bounds (bounds and cull radius),
// the collision holder's reset_col_tree and the changed surfaces' reset_vbo
// bits; the bounds computation, the collision rebuild and the upload clear
// them.

#include <memory>
#include <string>
#include <vector>

#include "engine/col_tree.h"
#include "engine/entity.h"
#include "engine/surface.h"

class TBone;
class TMesh;
using TMeshPtr = std::shared_ptr<TMesh>;

class TMesh : public TEntity {
 public:
  float min_x = 0.0f, min_y = 0.0f, min_z = 0.0f;
  float max_x = 0.0f, max_y = 0.0f, max_z = 0.0f;
  int no_surfs = 0;
  // Shared with the meshes copied by CopyEntity.
  std::shared_ptr<TList<TSurface>> surf_list = std::make_shared<TList<TSurface>>();
  // Deformed copies of the surfaces used by bone animation.
  TList<TSurface> anim_surf_list;
  int no_bones = 0;
  // The skeleton: bone number n (from 1) is entry n-1, every parent bone
  // before its children. Entries may be null.
  std::vector<std::shared_ptr<TBone>> bones;
  TMatrix mat_sp;                 // drawing matrix of sprites
  std::shared_ptr<TColTree> col_tree = std::make_shared<TColTree>();
  int reset_bounds = 1;

  // An empty mesh below `parent` (null: a root), class "Mesh".
  static TMeshPtr CreateMesh(TEntity* parent);
  // A cube from -1 to 1: 24 vertices with face normals, 12 triangles.
  static TMeshPtr CreateCube(TEntity* parent);
  // A sphere of radius 1; null unless 2 <= segments <= 100.
  static TMeshPtr CreateSphere(int segments, TEntity* parent);
  // A cylinder of radius 1 from y -1 to 1, caps in a second surface when
  // solid is 1; null unless 3 <= segments <= 100.
  static TMeshPtr CreateCylinder(int segments, int solid, TEntity* parent);
  // A cone with apex (0, 1, 0) over a circle of radius 1 at y -1, base in a
  // second surface when solid is 1; null unless 3 <= segments <= 100.
  static TMeshPtr CreateCone(int segments, int solid, TEntity* parent);
  // Appends every bone below `entity` to `bones`, depth-first, counting in
  // `count`. Returns 0.
  static int CopyBonesList(const TEntity* entity, std::vector<std::shared_ptr<TBone>>& bones,
                           int& count);

  // Model files (B3D). LoadAnimMesh keeps the file's hierarchy of meshes and
  // bones below `parent` and returns its root mesh; a name ending in ".3ds"
  // reads the ".b3d" file of that name. A file that does not exist gives a
  // cube with no parent. Null when the file cannot be read as a model (the
  // reason is in TModel::last_error) or when its root is a bone.
  static TMeshPtr LoadAnimMesh(const std::string& file, TEntity* parent);
  // The model (every top-level node of the file) folded into one static
  // mesh below `parent`, every vertex in the place the hierarchy gave it; the
  // loaded hierarchy is freed. A missing file gives a cube. Null when the
  // file cannot be read as a model or has no nodes.
  static TMeshPtr LoadMesh(const std::string& file, TEntity* parent);
  // Adds the geometry of every mesh below `entity`, each transformed by its
  // own global matrix (the sources are changed in place), to `mesh`, and
  // returns it. Nothing for a null entity or mesh.
  static TMeshPtr CollapseChildren(TEntity* entity, const TMeshPtr& mesh);

  // A copy sharing this mesh's surfaces, with copies of its descendants.
  TEntityPtr CopyEntity(TEntity* parent) override;
  // Draws the mesh with the current GL state. Returns 0. Leaves the last
  // surface's blend, material and FX state; after a textured surface the
  // matrix mode is GL_TEXTURE and its last texture unit stays selected.
  int Update() override;
  // Frees the entity and drops its animation data (not its surfaces, which
  // copies may share). Returns 0.
  int FreeEntity() override;
  // Sets the blend of the entity brush and of every surface brush.
  int EntityBlend(int blend) override;

  // A new mesh below `parent` holding copies of this mesh's surfaces
  // (surfaces with equal brushes merged).
  TMeshPtr CopyMesh(TEntity* parent);
  // Adds this mesh's surfaces to `destination`, appending to a surface with
  // an equal brush where there is one. Nothing for a null destination.
  // Returns 0.
  int AddMesh(TMesh* destination);
  // Reverses every triangle's winding and every normal. Returns 0.
  int FlipMesh();
  // Every surface brush takes the brush's values, keeping its tex_frame;
  // nothing for a null brush. Returns 0.
  int PaintMesh(const TBrush* brush);
  // Moves and scales the vertices into the box with low corner (x, y, z);
  // uniform = 1 keeps the proportions, centred. A flat axis puts every
  // vertex on the box's low side. Returns 0.
  int FitMesh(float x, float y, float z, float width, float height, float depth, int uniform);
  // Multiplies the vertex positions. Returns 0.
  int ScaleMesh(float x, float y, float z);
  // Rotates positions and normals (degrees). Returns 0.
  int RotateMesh(float pitch, float yaw, float roll);
  // Moves the vertex positions. Returns 0.
  int PositionMesh(float x, float y, float z);
  // Smooth vertex normals within each surface. Returns 0.
  int UpdateNormals();
  // A new surface; with a brush, the surface and the entity each get their
  // own copy of it.
  TSurfacePtr CreateSurface(const TBrush* brush);
  // Extents of the bounding box (computed when out of date).
  float MeshWidth();
  float MeshHeight();
  float MeshDepth();
  int CountSurfaces() const { return no_surfs; }
  // The surface numbered `index` from 1, or null.
  TSurfacePtr GetSurface(int index) const;
  // The first surface whose brush equals `brush`, or null.
  TSurfacePtr FindSurface(const TBrush* brush) const;
  // Sums over surfaces 1 to CountSurfaces.
  int CountVertices() const;
  int CountTriangles() const;
  // Adds this mesh's geometry and that of every mesh below it, each moved by
  // its own global matrix (in place), to `mesh`; a null mesh makes a bare
  // one (no parent, not in entity_list). Returns the mesh that holds it all.
  TMeshPtr CollapseAnimMesh(TMeshPtr mesh);
  // Transforms the stored positions and normals in place by the matrix (no
  // refresh flag is set). Returns 0.
  int TransformMesh(const TMatrix& matrix);
  // Recomputes the bounds and, unless fixed, the cull radius when
  // reset_bounds is 1. Returns 0.
  int GetBounds();
  // 1 when the mesh needs blending anywhere; sets each surface's
  // alpha_enable.
  int Alpha();

 private:
  // Calls fn on surfaces 1 to CountSurfaces in order.
  template <class Fn>
  void ForCountedSurfaces(Fn fn) const {
    int n = 0;
    for (const TSurfacePtr& s : *surf_list) {
      if (++n > no_surfs) break;
      fn(*s);
    }
  }
};
