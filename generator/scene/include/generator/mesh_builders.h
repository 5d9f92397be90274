#pragma once
// The generator's simple geometry over the engine's command functions:
// whole-mesh colouring, the textured quad, the flat ring mesh and its
// rewrite, the grid of the glow billboard and the fitting of a billboard to
// a sphere's outline. Positions are the engine's left-handed user
// coordinates, angles degrees, colours 0..255 with alpha 0..1. Only engine
// data changes here (no GL context needed).

#include <cstdint>

#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/texture.h"

// Gives every vertex of surface 1 the colour; the entity colour is not
// touched. Nothing for a mesh without a surface. Returns nothing.
void SetMeshColor(TMesh* mesh, int32_t red, int32_t green, int32_t blue, float alpha);

// On surface 1, in groups of four vertices: the first two get colour 1, the
// last two colour 2; vertices past the last whole group are not touched.
void SetQuadGradient(TMesh* mesh, int32_t red1, int32_t green1, int32_t blue1, float alpha1,
                     int32_t red2, int32_t green2, int32_t blue2, float alpha2);

// A quad from (-1, -1) to (1, 1) in the XY plane (v0 (1, 1) UV (1, 0),
// v1 (-1, 1) UV (0, 0), v2 (-1, -1) UV (0, 1), v3 (1, -1) UV (1, 1)), made at
// the origin and attached to `parent` (null: none) keeping that place, then
// FX (when not 0), texture on layer 0 (when given), blend (when not 0),
// entity colour and alpha, vertex colours, and the scale in local space.
// Returns the mesh.
TMeshPtr CreateQuad(TEntity* parent, float scale, TTexture* texture, int32_t blend, int32_t fx,
                    int32_t red, int32_t green, int32_t blue, float alpha);

// A ring of min(segments, 360) quads in the XY plane below `parent` (null:
// a root): quad i of vertices inner at (i - 1) s and (i + 1) s, outer at
// i s + s / 2 and i s - s / 2 (s = 360 / count), UV (0, 0) inside and (1, 1)
// outside, all in the colour; then EntityFX(fx). A count below 1 makes no
// quads. Returns the mesh.
TMeshPtr CreateRingMesh(TEntity* parent, int32_t segments, float inner, float outer, int32_t fx,
                        int32_t red, int32_t green, int32_t blue, float alpha);

// Rewrites, in the XZ plane, the first min(segments, 360) quads of surface 1
// (inner at (i - 1) s and (i + 1) s, outer at (i + 1) s and (i - 1) s,
// s = 360 / count) with the colour, sets UV set 1 of every vertex to its
// (x, z) and EntityFX(fx). Adds no vertices: quads the surface lacks are
// not written. Nothing for a mesh without a surface.
void UpdateRingMesh(TMesh* mesh, int32_t segments, float inner, float outer, int32_t fx,
                    int32_t red, int32_t green, int32_t blue, float alpha);

// A ring in the XY plane with inner colour 1 and outer colour 2 and UV set
// 1 = (-x, -y); FX and blend only when above 0. Returns the mesh.
TMeshPtr CreateRingMeshFX(TEntity* parent, float inner, float outer, int32_t segments, int32_t fx,
                          int32_t blend, int32_t red1, int32_t green1, int32_t blue1, float alpha1,
                          int32_t red2, int32_t green2, int32_t blue2, float alpha2);

// Moves the vertices of a 360-quad XY ring to new radii (one degree per
// quad); vertices the surface lacks are not written.
void UpdateRingRadii(TMesh* mesh, float inner, float outer);

// A width x height grid of unit cells centred on the origin in the XY plane
// below `parent` (null: a root), four unshared vertices per cell, UV 0..1
// across, colour (red, green, blue, 1), normal (2 x / width, 2 y / height, 1).
// Returns the mesh.
TMeshPtr CreateGridMesh(TEntity* parent, float width, float height, int32_t red, int32_t green,
                        int32_t blue);

// Scales a billboard of radius 1 (uniformly, in local space) so that it
// covers the outline of the unit sphere `sphere` seen from `camera`, times
// `factor`: factor x d / sqrt(d^2 - 1) at distance d. Leaves the scale as it
// is when the camera is not outside the sphere (d <= 1) or an entity is null.
void ScaleToSilhouette(TEntity* billboard, TEntity* camera, TEntity* sphere, float factor);
