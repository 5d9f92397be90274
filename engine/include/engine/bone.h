#pragma once
// TBone: one joint of a mesh's skeleton. It keeps its rest pose as the
// model file gave it, its key frames, and the matrices that key-frame
// animation computes: `mat2`, the posed matrix in the space of the
// skeleton's owner, and `tform_mat`, the skinning matrix (mat2 x inv_mat)
// that moves the owner's vertices with the bone.

#include <memory>

#include "engine/animation_keys.h"
#include "engine/entity.h"
#include "engine/matrix.h"

class TBone;
using TBonePtr = std::shared_ptr<TBone>;

class TBone : public TEntity {
 public:
  float n_px = 0.0f, n_py = 0.0f, n_pz = 0.0f;  // rest position, z negated
  float n_sx = 0.0f, n_sy = 0.0f, n_sz = 0.0f;  // rest scale
  float n_rx = 0.0f, n_ry = 0.0f, n_rz = 0.0f;  // rest pitch (negated), yaw, roll
  float n_qw = 0.0f, n_qx = 0.0f, n_qy = 0.0f, n_qz = 0.0f;  // rest quaternion as read
  TAnimationKeysPtr keys;                                   // null until the reader sets them
  TMatrix mat2;
  // Inverse of the rest matrix in the owner's space; all zeros until the
  // model reader sets it.
  TMatrix inv_mat;
  TMatrix tform_mat;
  float kx = 0.0f, ky = 0.0f, kz = 0.0f;                // position of the last pose
  float kqw = 0.0f, kqx = 0.0f, kqy = 0.0f, kqz = 0.0f;  // rotation of the last pose

  // A copy of the bone (own copy of the keys and matrices) and of its
  // descendants below `parent` (null: a root); collision, picking and
  // animation settings are not copied.
  TEntityPtr CopyEntity(TEntity* parent) override;
  // Nothing: bones are posed by the animation, not per frame. Returns 0.
  int Update() override { return 0; }
  // Frees the entity and drops the keys. Returns 0.
  int FreeEntity() override;
  // Nothing. Returns 0.
  static int UpdateBoneChildren(TEntity* /*entity*/) { return 0; }
};
