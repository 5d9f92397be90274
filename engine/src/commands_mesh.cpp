// Mesh and surface commands: each checks its object and calls the function.

#include "engine/commands_mesh.h"

// Creators check nothing; the parent may be null.
TMeshPtr CreateMesh(Handle<TEntity> parent) { return TMesh::CreateMesh(parent.get()); }

TMeshPtr CreateCube(Handle<TEntity> parent) { return TMesh::CreateCube(parent.get()); }

// segments, and solid in the next two, are passed on unchecked.
TMeshPtr CreateSphere(int segments, Handle<TEntity> parent) {
  return TMesh::CreateSphere(segments, parent.get());
}

TMeshPtr CreateCylinder(int segments, int solid, Handle<TEntity> parent) {
  return TMesh::CreateCylinder(segments, solid, parent.get());
}

TMeshPtr CreateCone(int segments, int solid, Handle<TEntity> parent) {
  return TMesh::CreateCone(segments, solid, parent.get());
}

// A null mesh gives null; a copy is requested only from a real mesh.
TMeshPtr CopyMesh(Handle<TMesh> mesh, Handle<TEntity> parent) {
  return mesh ? mesh->CopyMesh(parent.get()) : nullptr;
}

// Only source is checked; destination may reach AddMesh as null. The result is always null,
// whatever happened.
TMeshPtr AddMesh(Handle<TMesh> source, Handle<TMesh> destination) {
  if (source) source->AddMesh(destination.get());
  return nullptr;
}

// Mesh edits return a mesh-pointer type, yet always null: the returned value never refers to the
// mesh.
TMeshPtr FlipMesh(Handle<TMesh> mesh) {
  if (mesh) mesh->FlipMesh();
  return nullptr;
}

// The brush may be null.
TMeshPtr PaintMesh(Handle<TMesh> mesh, Handle<TBrush> brush) {
  if (mesh) mesh->PaintMesh(brush.get());
  return nullptr;
}

// uniform is passed on unchanged.
TMeshPtr FitMesh(Handle<TMesh> mesh, float x, float y, float z, float width, float height,
                 float depth, int uniform) {
  if (mesh) mesh->FitMesh(x, y, z, width, height, depth, uniform);
  return nullptr;
}

TMeshPtr ScaleMesh(Handle<TMesh> mesh, float x, float y, float z) {
  if (mesh) mesh->ScaleMesh(x, y, z);
  return nullptr;
}

TMeshPtr RotateMesh(Handle<TMesh> mesh, float pitch, float yaw, float roll) {
  if (mesh) mesh->RotateMesh(pitch, yaw, roll);
  return nullptr;
}

TMeshPtr PositionMesh(Handle<TMesh> mesh, float x, float y, float z) {
  if (mesh) mesh->PositionMesh(x, y, z);
  return nullptr;
}

int UpdateNormals(Handle<TMesh> mesh) {
  if (mesh) mesh->UpdateNormals();
  return 0;
}

// A null mesh gives null; the brush may be null.
TSurfacePtr CreateSurface(Handle<TMesh> mesh, Handle<TBrush> brush) {
  return mesh ? mesh->CreateSurface(brush.get()) : nullptr;
}

// Sizes are 0.0f for a null mesh.
float MeshWidth(Handle<TMesh> mesh) { return mesh ? mesh->MeshWidth() : 0.0f; }
float MeshHeight(Handle<TMesh> mesh) { return mesh ? mesh->MeshHeight() : 0.0f; }
float MeshDepth(Handle<TMesh> mesh) { return mesh ? mesh->MeshDepth() : 0.0f; }

int CountSurfaces(Handle<TMesh> mesh) { return mesh ? mesh->CountSurfaces() : 0; }

// index is passed on unchecked; the debug pages call this with indices from 1 to CountSurfaces.
TSurfacePtr GetSurface(Handle<TMesh> mesh, int index) {
  return mesh ? mesh->GetSurface(index) : nullptr;
}

TSurfacePtr FindSurface(Handle<TMesh> mesh, Handle<TBrush> brush) {
  return mesh ? mesh->FindSurface(brush.get()) : nullptr;
}

// Both flags are passed on; the debug pages pass 1 and 1 before refilling a surface.
int ClearSurface(Handle<TSurface> surface, int clear_vertices, int clear_triangles) {
  if (surface) surface->ClearSurface(clear_vertices, clear_triangles);
  return 0;
}

// Returns the surface's result, which the debug pages use as a vertex index; a null surface gives
// 0.
int AddVertex(Handle<TSurface> surface, float x, float y, float z, float u, float v, float w) {
  return surface ? surface->AddVertex(x, y, z, u, v, w) : 0;
}

// Vertex indices are passed on unchecked.
int AddTriangle(Handle<TSurface> surface, int v0, int v1, int v2) {
  return surface ? surface->AddTriangle(v0, v1, v2) : 0;
}

int CountVertices(Handle<TSurface> surface) { return surface ? surface->CountVertices() : 0; }

int CountTriangles(Handle<TSurface> surface) { return surface ? surface->CountTriangles() : 0; }

// Vertex setters return the surface's result, or 0 for a null surface.
int VertexCoords(Handle<TSurface> surface, int vertex, float x, float y, float z) {
  return surface ? surface->VertexCoords(vertex, x, y, z) : 0;
}

int VertexColor(Handle<TSurface> surface, int vertex, float red, float green, float blue,
                float alpha) {
  return surface ? surface->VertexColor(vertex, red, green, blue, alpha) : 0;
}

int VertexNormal(Handle<TSurface> surface, int vertex, float nx, float ny, float nz) {
  return surface ? surface->VertexNormal(vertex, nx, ny, nz) : 0;
}

int VertexTexCoords(Handle<TSurface> surface, int vertex, float u, float v, float w,
                    int coord_set) {
  return surface ? surface->VertexTexCoords(vertex, u, v, w, coord_set) : 0;
}

// Vertex getters give 0.0f for a null surface; vertex is passed on unchecked.
float VertexX(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexX(vertex) : 0.0f;
}

float VertexY(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexY(vertex) : 0.0f;
}

float VertexZ(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexZ(vertex) : 0.0f;
}

float VertexRed(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexRed(vertex) : 0.0f;
}

float VertexGreen(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexGreen(vertex) : 0.0f;
}

float VertexBlue(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexBlue(vertex) : 0.0f;
}

float VertexAlpha(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexAlpha(vertex) : 0.0f;
}

float VertexNX(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexNX(vertex) : 0.0f;
}

float VertexNY(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexNY(vertex) : 0.0f;
}

float VertexNZ(Handle<TSurface> surface, int vertex) {
  return surface ? surface->VertexNZ(vertex) : 0.0f;
}

// coord_set is passed on unchecked.
float VertexU(Handle<TSurface> surface, int vertex, int coord_set) {
  return surface ? surface->VertexU(vertex, coord_set) : 0.0f;
}

float VertexV(Handle<TSurface> surface, int vertex, int coord_set) {
  return surface ? surface->VertexV(vertex, coord_set) : 0.0f;
}

float VertexW(Handle<TSurface> surface, int vertex, int coord_set) {
  return surface ? surface->VertexW(vertex, coord_set) : 0.0f;
}

// corner is passed on as given; the debug pages use 0 to 2.
int TriangleVertex(Handle<TSurface> surface, int triangle, int corner) {
  return surface ? surface->TriangleVertex(triangle, corner) : 0;
}

// The brush may be null.
int PaintSurface(Handle<TSurface> surface, Handle<TBrush> brush) {
  return surface ? surface->PaintSurface(brush.get()) : 0;
}

// No null check; a null handle goes on as a null pointer.
TBrushPtr GetSurfaceBrush(Handle<TSurface> surface) {
  return TBrush::GetSurfaceBrush(surface.get());
}
