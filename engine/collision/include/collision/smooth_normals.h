#pragma once
// Smooth vertex normals for one surface's stored arrays.

#include <cstdint>

// Every vertex gets the normalised sum of the unit normals of the triangles
// that touch its position; positions within 1e-6 on every axis count as one,
// so vertices duplicated for seams and poles share a normal.
//
// tris: 3 stored indices per triangle; coords and normals: 3 floats per
// vertex (x, y, stored z). Triangles of zero area or with an index outside
// 0 .. no_verts - 1 are left out; a vertex whose sum is zero (no triangle
// touches it, or the normals cancel) gets (0, 0, 0), never NaN.
void colSmoothNormals(int no_tris, int no_verts, const uint32_t* tris, const float* coords,
                      float* normals);
