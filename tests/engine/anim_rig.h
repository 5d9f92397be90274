#pragma once
// Hand-built skinned meshes for the animation tests: a mesh with anim
// surfaces and bones whose keys the tests set directly.

#include <memory>
#include <vector>

#include "engine/bone.h"
#include "engine/mesh.h"

// A mesh (in entity_list) with anim 1, sequence 0 = 0..frames, and one
// surface plus its anim surface holding `coords` (stored form: x, y, -z).
inline TMeshPtr AnimatedMesh(int frames, const std::vector<float>& coords = {0, 0, 0}) {
  TMeshPtr m = TMesh::CreateMesh(nullptr);
  TSurfacePtr s = m->CreateSurface(nullptr);
  for (size_t i = 0; i + 2 < coords.size(); i += 3) s->AddVertex(coords[i], coords[i + 1], -coords[i + 2]);
  auto a = std::make_shared<TSurface>();
  a->no_verts = s->no_verts;
  a->vert_coords = s->vert_coords;
  const size_t n = static_cast<size_t>(s->no_verts) + 1;
  for (auto* b : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no}) {
    b->assign(n, 0);
  }
  for (auto* w : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4}) {
    w->assign(n, 0.0f);
  }
  m->anim_surf_list.AddLast(a);
  m->anim = 1;
  m->anim_seqs_first[0] = 0;
  m->anim_seqs_last[0] = frames;
  return m;
}

// A bone below `parent` (the mesh or another bone), appended to the mesh's
// bones, resting at stored position (x, y, z) relative to its parent with
// the identity rotation; inv_mat undoes the rest pose in the owner's space
// (`owner_y` is the rest height of the parent bone chain above it).
inline TBonePtr AddBone(TMesh& mesh, TEntity& parent, int frames, float x, float y, float z,
                        float owner_x = 0, float owner_y = 0, float owner_z = 0) {
  auto b = std::make_shared<TBone>();
  b->class_name = "Bone";
  b->AddParent(&parent);
  b->EntityListAdd(TEntity::entity_list);
  b->n_px = x;
  b->n_py = y;
  b->n_pz = z;
  b->n_qw = 1.0f;
  b->n_sx = b->n_sy = b->n_sz = 1.0f;
  b->keys = TAnimationKeys::Create(frames);
  b->inv_mat.LoadIdentity();
  b->inv_mat.Translate(-(x + owner_x), -(y + owner_y), -(z + owner_z));
  mesh.bones.push_back(b);
  return b;
}

// Position key at `frame`.
inline void PosKey(TBone& b, int frame, float x, float y = 0, float z = 0) {
  b.keys->flags[frame] |= 1;
  b.keys->px[frame] = x;
  b.keys->py[frame] = y;
  b.keys->pz[frame] = z;
}

// Rotation key at `frame` (engine form: w, x, y, z as stored).
inline void RotKey(TBone& b, int frame, float w, float x, float y, float z) {
  b.keys->flags[frame] |= 4;
  b.keys->qw[frame] = w;
  b.keys->qx[frame] = x;
  b.keys->qy[frame] = y;
  b.keys->qz[frame] = z;
}

// A mesh of `frames` frames with one bone whose x position key equals the
// frame number at every frame: the pose's x reads back the posed frame.
inline TMeshPtr FrameRig(int frames, TBonePtr* bone_out) {
  TMeshPtr m = AnimatedMesh(frames);
  TBonePtr b = AddBone(*m, *m, frames, 0, 0, 0);
  for (int f = 0; f <= frames; ++f) PosKey(*b, f, static_cast<float>(f));
  if (bone_out) *bone_out = b;
  return m;
}
