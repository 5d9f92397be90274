#pragma once
// Command functions of meshes and surfaces.
//
// Each forwards to the TMesh or TSurface function of the same name. Positions
// are left-handed (z into the screen), vertex colours 0..255, alpha 0..1.
// A null mesh or surface does nothing and gives 0, 0.0 or null; the
// mesh-editing commands documented "null" always return a null mesh.

#include "engine/brush.h"
#include "engine/commands_handle.h"
#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/surface.h"

// ---- meshes ----------------------------------------------------------------
// An empty mesh below parent (null: a root).
TMeshPtr CreateMesh(Handle<TEntity> parent);
// A cube from -1 to 1.
TMeshPtr CreateCube(Handle<TEntity> parent);
// A sphere of radius 1; null unless 2 <= segments <= 100.
TMeshPtr CreateSphere(int segments, Handle<TEntity> parent);
// A cylinder (caps with solid 1); null unless 3 <= segments <= 100.
TMeshPtr CreateCylinder(int segments, int solid, Handle<TEntity> parent);
// A cone (base with solid 1); null unless 3 <= segments <= 100.
TMeshPtr CreateCone(int segments, int solid, Handle<TEntity> parent);
// A new mesh below parent holding copies of the mesh's surfaces; null for a null mesh.
TMeshPtr CopyMesh(Handle<TMesh> mesh, Handle<TEntity> parent);
// Adds source's surfaces to destination (null: nothing). Returns null.
TMeshPtr AddMesh(Handle<TMesh> source, Handle<TMesh> destination);
// Reverses windings and normals. Returns null.
TMeshPtr FlipMesh(Handle<TMesh> mesh);
// Paints every surface with the brush (null: nothing). Returns null.
TMeshPtr PaintMesh(Handle<TMesh> mesh, Handle<TBrush> brush);
// Fits the vertices into the box; uniform 1 keeps proportions. Returns null.
TMeshPtr FitMesh(Handle<TMesh> mesh, float x, float y, float z, float width, float height,
                 float depth, int uniform);
// Scales, rotates (degrees) or moves the vertices. Return null.
TMeshPtr ScaleMesh(Handle<TMesh> mesh, float x, float y, float z);
TMeshPtr RotateMesh(Handle<TMesh> mesh, float pitch, float yaw, float roll);
TMeshPtr PositionMesh(Handle<TMesh> mesh, float x, float y, float z);
// Smooth vertex normals within each surface. Returns 0.
int UpdateNormals(Handle<TMesh> mesh);
// A new surface painted with a copy of the brush (null: the default brush).
TSurfacePtr CreateSurface(Handle<TMesh> mesh, Handle<TBrush> brush);
// Extents of the bounding box.
float MeshWidth(Handle<TMesh> mesh);
float MeshHeight(Handle<TMesh> mesh);
float MeshDepth(Handle<TMesh> mesh);
// Number of surfaces.
int CountSurfaces(Handle<TMesh> mesh);
// The surface numbered index from 1; null when there is none.
TSurfacePtr GetSurface(Handle<TMesh> mesh, int index);
// The first surface whose brush draws like the given one; null when none.
TSurfacePtr FindSurface(Handle<TMesh> mesh, Handle<TBrush> brush);

// ---- surfaces --------------------------------------------------------------
// Empties the vertices and/or triangles. Returns 0.
int ClearSurface(Handle<TSurface> surface, int clear_vertices, int clear_triangles);
// Appends a white vertex with UV set 0 (u, v); w is ignored. Returns its
// index from 0; 0 for a null surface.
int AddVertex(Handle<TSurface> surface, float x, float y, float z, float u, float v, float w);
// Appends a triangle. Returns the triangle count after it; 0 for null.
int AddTriangle(Handle<TSurface> surface, int v0, int v1, int v2);
int CountVertices(Handle<TSurface> surface);
int CountTriangles(Handle<TSurface> surface);
// Vertex setters; an index outside the surface changes nothing. Return 0.
int VertexCoords(Handle<TSurface> surface, int vertex, float x, float y, float z);
int VertexColor(Handle<TSurface> surface, int vertex, float red, float green, float blue,
                float alpha);
int VertexNormal(Handle<TSurface> surface, int vertex, float nx, float ny, float nz);
// UV set 0 or 1 (any other set stores nothing). Returns 0.
int VertexTexCoords(Handle<TSurface> surface, int vertex, float u, float v, float w, int coord_set);
// Vertex getters; 0 for an index outside the surface.
float VertexX(Handle<TSurface> surface, int vertex);
float VertexY(Handle<TSurface> surface, int vertex);
float VertexZ(Handle<TSurface> surface, int vertex);
float VertexRed(Handle<TSurface> surface, int vertex);
float VertexGreen(Handle<TSurface> surface, int vertex);
float VertexBlue(Handle<TSurface> surface, int vertex);
float VertexAlpha(Handle<TSurface> surface, int vertex);
float VertexNX(Handle<TSurface> surface, int vertex);
float VertexNY(Handle<TSurface> surface, int vertex);
float VertexNZ(Handle<TSurface> surface, int vertex);
float VertexU(Handle<TSurface> surface, int vertex, int coord_set);
float VertexV(Handle<TSurface> surface, int vertex, int coord_set);
float VertexW(Handle<TSurface> surface, int vertex, int coord_set);  // always 0
// The vertex at corner 0..2 of the triangle; 0 out of range.
int TriangleVertex(Handle<TSurface> surface, int triangle, int corner);
// The surface brush takes the brush's values (null: nothing). Returns 0.
int PaintSurface(Handle<TSurface> surface, Handle<TBrush> brush);
// A copy of the surface brush; null when there is none.
TBrushPtr GetSurfaceBrush(Handle<TSurface> surface);
