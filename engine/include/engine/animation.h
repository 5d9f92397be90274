#pragma once
// TAnimation: poses a mesh's skeleton from its bones' key frames and moves
// the mesh's vertices with the bones.
//
// A mesh with bone animation (`anim` 1, set by the model reader) keeps its
// rest positions in its surfaces and the deformed positions in the anim
// surface at the same list position; posing sets `anim_render`, after which
// the drawing takes positions from the anim surfaces.

class TEntity;
class TMesh;

class TAnimation {
 public:
  // Poses every bone for `frame` (clamped to first..last) by interpolating
  // between the keys before and after it, searching within first..last with
  // wrap-around, and deforms the vertices. Nothing for a null entity, a
  // non-mesh or a mesh whose anim is 0. Returns 0.
  static int AnimateMesh(TEntity* entity, float frame, int first, int last);
  // Poses every bone the part `progress` (0..1) of the way from its last
  // AnimateMesh pose toward the first key at or after `first`, and deforms
  // the vertices. Nothing as AnimateMesh. Returns 0.
  static int AnimateMesh2(TEntity* entity, float progress, int first, int last);
  // The anim surfaces' positions from the rest positions and the weighted
  // skinning matrices of up to four bones per vertex; a vertex without a
  // first bone keeps its position. Nothing for null. Returns 0.
  static int VertexDeform(TMesh* mesh);
  // Rescales each vertex's four weights to sum 1 where the sum lies outside
  // 0.99..1.01 (a zero sum stays). Nothing for null. Returns 0.
  static int NormaliseWeights(TMesh* mesh);
};
