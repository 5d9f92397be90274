#include "engine/animation.h"

#include <algorithm>
#include <vector>

#include "engine/bone.h"
#include "engine/mesh.h"
#include "engine/quaternion.h"
#include "platform/numeric.h"

namespace {

// The key searches walk frame by frame through first..last with wrap-around.
// Keys exist only where the arrays have entries, so the walks below visit
// just that part of each stretch: the frame found is the same, and a
// sequence of absurd length cannot stall a search.

// The highest frame in lo..hi with the flag, or -1.
long long FindDown(const TAnimationKeys& k, int flag, long long hi, long long lo) {
  const long long n = k.Entries();
  for (long long f = std::min(hi, n - 1); f >= std::max(lo, 0LL); --f) {
    if (k.flags[static_cast<size_t>(f)] & flag) return f;
  }
  return -1;
}

// The lowest frame in lo..hi with the flag, or -1.
long long FindUp(const TAnimationKeys& k, int flag, long long lo, long long hi) {
  const long long n = k.Entries();
  for (long long f = std::max(lo, 0LL); f <= std::min(hi, n - 1); ++f) {
    if (k.flags[static_cast<size_t>(f)] & flag) return f;
  }
  return -1;
}

// The previous key: f down to first, then from last down to first; when a
// stretch runs backwards only its starting frame is tested.
bool FindPrev(const TAnimationKeys& k, int flag, long long f, long long first, long long last,
              long long& key) {
  key = f >= first ? FindDown(k, flag, f, first) : (k.HasKey(f, flag) ? f : -1);
  if (key < 0) key = last >= first ? FindDown(k, flag, last, first) : (k.HasKey(last, flag) ? last : -1);
  return key >= 0;
}

// The next key: f + 1 up to last, then from first up to last (first alone
// when the sequence runs backwards).
bool FindNext(const TAnimationKeys& k, int flag, long long f, long long first, long long last,
              long long& key) {
  key = FindUp(k, flag, f + 1, last);
  if (key < 0) {
    key = first <= last ? FindUp(k, flag, first, last) : (k.HasKey(first, flag) ? first : -1);
  }
  return key >= 0;
}

// The first key from `first` on (first alone when the sequence runs
// backwards).
bool FindTarget(const TAnimationKeys& k, int flag, long long first, long long last,
                long long& key) {
  key = first <= last ? FindUp(k, flag, first, last) : (k.HasKey(first, flag) ? first : -1);
  return key >= 0;
}

// The rest quaternion is kept as the model file gives it; the keys, and the
// rest matrix the model reader made, have w and z negated against the file.
// These give the rest turn in the keys' form.
float RestW(const TBone& bone) { return -bone.n_qw; }
float RestZ(const TBone& bone) { return -bone.n_qz; }

// The bone's local matrix, its transform fields, mat (global), mat2 (in the
// skeleton owner's space) and the skinning matrix from a position and a
// rotation; then its children follow.
void ApplyPose(TBone& bone, float x, float y, float z, float w, float qx, float qy, float qz) {
  TQuaternion::QuatToMat(w, qx, qy, qz, bone.mat);
  bone.mat.grid[3][0] = x;
  bone.mat.grid[3][1] = y;
  bone.mat.grid[3][2] = z;
  // QuatToEuler reads the transpose of QuatToMat's rotation; with w negated
  // (the opposite turn) it reads the matrix just written, as the model
  // reader does for its nodes, so the bone's angles are the ones it is
  // drawn with and a rebuild from them keeps it turned as posed.
  float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
  TQuaternion::QuatToEuler(-w, qx, qy, qz, pitch, yaw, roll);
  bone.rx = -pitch;
  bone.ry = yaw;
  bone.rz = roll;
  bone.px = x;
  bone.py = y;
  bone.pz = z;
  bone.mat2 = bone.mat;
  if (TEntityPtr p = bone.parent.lock()) {
    TMatrix m = p->mat.Copy();
    m.Multiply(bone.mat);
    bone.mat = m;
    if (const auto* pb = dynamic_cast<const TBone*>(p.get())) {
      TMatrix m2 = pb->mat2.Copy();
      m2.Multiply(bone.mat2);
      bone.mat2 = m2;
    }
  }
  bone.tform_mat = bone.mat2.Copy();
  bone.tform_mat.Multiply(bone.inv_mat);
  if (!bone.child_list.IsEmpty()) TEntity::UpdateChildren(&bone);
}

template <class T>
T At(const std::vector<T>& a, int i) {
  return (i >= 0 && static_cast<size_t>(i) < a.size()) ? a[static_cast<size_t>(i)] : T{};
}

// Bone number b (from 1) of the mesh, or null.
const TBone* BoneNumber(const TMesh& mesh, int b) {
  if (b < 1 || static_cast<size_t>(b) > mesh.bones.size()) return nullptr;
  return mesh.bones[static_cast<size_t>(b) - 1].get();
}

// Adds w * (rest position through the bone's skinning matrix) to out; a
// missing bone adds nothing.
void AddBone(const TBone* bone, float w, float x, float y, float z, float out[3]) {
  if (!bone) return;
  const TMatrix& m = bone->tform_mat;
  for (int c = 0; c < 3; ++c) {
    out[c] += w * (x * m.grid[0][c] + y * m.grid[1][c] + z * m.grid[2][c] + m.grid[3][c]);
  }
}

}  // namespace

int TAnimation::AnimateMesh(TEntity* entity, float frame, int first, int last) {
  auto* mesh = dynamic_cast<TMesh*>(entity);
  if (!mesh || mesh->anim == 0) return 0;
  mesh->anim_render = 1;

  if (frame > static_cast<float>(last)) frame = static_cast<float>(last);
  if (frame < static_cast<float>(first)) frame = static_cast<float>(first);
  const long long f = platform::TruncToInt(frame);

  for (const TBonePtr& bone_ptr : mesh->bones) {
    if (!bone_ptr) continue;
    TBone& bone = *bone_ptr;
    const TAnimationKeys* k = bone.keys.get();
    long long pk = -1, nk = -1;

    float x = bone.n_px, y = bone.n_py, z = bone.n_pz;
    if (k && FindPrev(*k, 1, f, first, last, pk) && FindNext(*k, 1, f, first, last, nk)) {
      const size_t p = static_cast<size_t>(pk), n = static_cast<size_t>(nk);
      const float dp = frame - static_cast<float>(pk);
      const float dn = static_cast<float>(nk) - frame;
      x = k->px[p];
      y = k->py[p];
      z = k->pz[p];
      if (dp + dn != 0.0f) {
        x = k->px[p] + dp * (k->px[n] - k->px[p]) / (dp + dn);
        y = k->py[p] + dp * (k->py[n] - k->py[p]) / (dp + dn);
        z = k->pz[p] + dp * (k->pz[n] - k->pz[p]) / (dp + dn);
      }
    }
    bone.kx = x;
    bone.ky = y;
    bone.kz = z;

    // Without rotation keys the bone keeps its rest turn.
    float w = RestW(bone), qx = bone.n_qx, qy = bone.n_qy, qz = RestZ(bone);
    if (k && FindPrev(*k, 4, f, first, last, pk) && FindNext(*k, 4, f, first, last, nk)) {
      const size_t p = static_cast<size_t>(pk), n = static_cast<size_t>(nk);
      const float dp = frame - static_cast<float>(pk);
      const float dn = static_cast<float>(nk) - frame;
      w = k->qw[p];
      qx = k->qx[p];
      qy = k->qy[p];
      qz = k->qz[p];
      if (dp + dn != 0.0f) {
        TQuaternion::Slerp(k->qx[p], k->qy[p], k->qz[p], k->qw[p], k->qx[n], k->qy[n], k->qz[n],
                           k->qw[n], qx, qy, qz, w, dp * (1.0f / (dp + dn)));
      }
    }
    bone.kqw = w;
    bone.kqx = qx;
    bone.kqy = qy;
    bone.kqz = qz;

    ApplyPose(bone, x, y, z, w, qx, qy, qz);
  }
  VertexDeform(mesh);
  return 0;
}

int TAnimation::AnimateMesh2(TEntity* entity, float progress, int first, int last) {
  auto* mesh = dynamic_cast<TMesh*>(entity);
  if (!mesh || mesh->anim == 0) return 0;
  mesh->anim_render = 1;

  const float d1 = progress;
  const float d2 = 1.0f - progress;
  for (const TBonePtr& bone_ptr : mesh->bones) {
    if (!bone_ptr) continue;
    TBone& bone = *bone_ptr;
    const TAnimationKeys* k = bone.keys.get();
    long long t = -1;

    float x = bone.n_px, y = bone.n_py, z = bone.n_pz;
    if (k && FindTarget(*k, 1, first, last, t)) {
      const size_t i = static_cast<size_t>(t);
      x = bone.kx;
      y = bone.ky;
      z = bone.kz;
      if (d1 + d2 != 0.0f) {
        x = bone.kx + d1 * (k->px[i] - bone.kx) / (d1 + d2);
        y = bone.ky + d1 * (k->py[i] - bone.ky) / (d1 + d2);
        z = bone.kz + d1 * (k->pz[i] - bone.kz) / (d1 + d2);
      }
    }

    float w = RestW(bone), qx = bone.n_qx, qy = bone.n_qy, qz = RestZ(bone);
    if (k && FindTarget(*k, 4, first, last, t)) {
      const size_t i = static_cast<size_t>(t);
      w = bone.kqw;
      qx = bone.kqx;
      qy = bone.kqy;
      qz = bone.kqz;
      if (d1 + d2 != 0.0f) {
        TQuaternion::Slerp(bone.kqx, bone.kqy, bone.kqz, bone.kqw, k->qx[i], k->qy[i], k->qz[i],
                           k->qw[i], qx, qy, qz, w, d1 * (1.0f / (d1 + d2)));
      }
    }

    // kx .. kqz stay: every step of a transition starts from the same pose.
    ApplyPose(bone, x, y, z, w, qx, qy, qz);
  }
  VertexDeform(mesh);
  return 0;
}

int TAnimation::VertexDeform(TMesh* mesh) {
  if (!mesh) return 0;
  auto a_it = mesh->anim_surf_list.begin();
  auto s_it = mesh->surf_list->begin();
  for (; a_it != mesh->anim_surf_list.end() && s_it != mesh->surf_list->end(); ++a_it, ++s_it) {
    TSurface& anim = **a_it;
    const TSurface& surf = **s_it;
    anim.reset_vbo |= TSurface::kVboCoords;
    for (int i = 0; i < anim.no_verts; ++i) {
      const int b1 = At(anim.vert_bone1_no, i);
      if (b1 == 0) continue;
      const size_t i3 = static_cast<size_t>(i) * 3;
      if (i3 + 2 >= surf.vert_coords.size() || i3 + 2 >= anim.vert_coords.size()) break;
      const float x = surf.vert_coords[i3];
      const float y = surf.vert_coords[i3 + 1];
      const float z = surf.vert_coords[i3 + 2];
      float out[3] = {0.0f, 0.0f, 0.0f};
      AddBone(BoneNumber(*mesh, b1), At(anim.vert_weight1, i), x, y, z, out);
      const int b2 = At(anim.vert_bone2_no, i);
      if (b2 != 0) {
        AddBone(BoneNumber(*mesh, b2), At(anim.vert_weight2, i), x, y, z, out);
        const int b3 = At(anim.vert_bone3_no, i);
        if (b3 != 0) {
          AddBone(BoneNumber(*mesh, b3), At(anim.vert_weight3, i), x, y, z, out);
          const int b4 = At(anim.vert_bone4_no, i);
          if (b4 != 0) AddBone(BoneNumber(*mesh, b4), At(anim.vert_weight4, i), x, y, z, out);
        }
      }
      anim.vert_coords[i3] = out[0];
      anim.vert_coords[i3 + 1] = out[1];
      anim.vert_coords[i3 + 2] = out[2];
    }
  }
  return 0;
}

int TAnimation::NormaliseWeights(TMesh* mesh) {
  if (!mesh) return 0;
  for (const TSurfacePtr& a : mesh->anim_surf_list) {
    const size_t n = std::min({static_cast<size_t>(std::max(a->no_verts, 0)),
                               a->vert_weight1.size(), a->vert_weight2.size(),
                               a->vert_weight3.size(), a->vert_weight4.size()});
    for (size_t i = 0; i < n; ++i) {
      const float s = ((a->vert_weight1[i] + a->vert_weight2[i]) + a->vert_weight3[i]) +
                      a->vert_weight4[i];
      if (s < 0.99f || s > 1.01f) {
        const float f = s != 0.0f ? 1.0f / s : 1.0f;
        a->vert_weight1[i] *= f;
        a->vert_weight2[i] *= f;
        a->vert_weight3[i] *= f;
        a->vert_weight4[i] *= f;
      }
    }
  }
  return 0;
}
