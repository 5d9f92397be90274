// TEntity's animation controls: sequences, playing, posing by hand.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/animation.h"
#include "engine/bone.h"
#include "engine/entity.h"
#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/files.h"
#include "platform/numeric.h"

namespace {

// Sequence `seq` of the entity exists in both tables.
bool HasSeq(const TEntity& e, int seq) {
  return seq >= 0 && static_cast<size_t>(seq) < e.anim_seqs_first.size() &&
         static_cast<size_t>(seq) < e.anim_seqs_last.size();
}

int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Every entity below `root` by name, the first in depth-first order winning,
// as FindChild would find it.
void IndexByName(const TEntity& root, std::unordered_map<std::string, TEntity*>& index) {
  for (const TEntityPtr& child : root.child_list) {
    index.emplace(child->name, child.get());
    IndexByName(*child, index);
  }
}

template <class T>
void ReplaceLastWith(std::vector<T>& a, const std::vector<T>& b) {
  if (!a.empty()) a.pop_back();
  a.insert(a.end(), b.begin(), b.end());
}

}  // namespace

int TEntity::Animate(int mode, float speed, int seq, int trans) {
  if (!HasSeq(*this, seq)) return 0;
  anim_mode = mode;
  anim_speed = speed;
  anim_seq = seq;
  anim_trans = trans;
  anim_time = static_cast<float>(anim_seqs_first[static_cast<size_t>(seq)]);
  anim_update = 1;
  // During a transition anim_time is the blend's progress.
  if (trans > 0) anim_time = 0.0f;
  return 0;
}

int TEntity::SetAnimTime(float time, int seq) {
  if (!HasSeq(*this, seq)) return 0;
  anim_mode = -1;
  anim_speed = 0.0f;
  anim_seq = seq;
  anim_trans = 0;
  anim_time = time;
  anim_update = 0;

  const int first = anim_seqs_first[static_cast<size_t>(seq)];
  const int last = anim_seqs_last[static_cast<size_t>(seq)];
  const int length = WrapSub(last, first);
  float t = time + static_cast<float>(first);
  // Wrapped one length at a time; a time so large that a step no longer
  // changes it is left to the clamp of the pose.
  while (t > static_cast<float>(last) && length > 0) {
    const float next = t - static_cast<float>(length);
    if (next == t) break;
    t = next;
  }
  while (t < static_cast<float>(first) && length > 0) {
    const float next = t + static_cast<float>(length);
    if (next == t) break;
    t = next;
  }
  TAnimation::AnimateMesh(this, t, first, last);
  anim_time = t;
  return 0;
}

int TEntity::AnimLength() const {
  if (!HasSeq(*this, anim_seq)) return 0;
  const size_t s = static_cast<size_t>(anim_seq);
  return WrapSub(anim_seqs_last[s], anim_seqs_first[s]);
}

float TEntity::AnimTime() const {
  if (anim_trans > 0) return 0.0f;
  if ((anim_mode > 0 || anim_mode == -1) && HasSeq(*this, anim_seq)) {
    return anim_time - static_cast<float>(anim_seqs_first[static_cast<size_t>(anim_seq)]);
  }
  return 0.0f;
}

int TEntity::Animating() const { return (anim_trans > 0 || anim_mode > 0) ? 1 : 0; }

int TEntity::ExtractAnimSeq(int first, int last, int seq) {
  if (!HasSeq(*this, seq)) return 0;
  const int base = seq != 0 ? anim_seqs_first[static_cast<size_t>(seq)] : 0;
  ++no_seqs;
  anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1, 0);
  anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1, 0);
  anim_seqs_first[static_cast<size_t>(no_seqs)] = platform::WrapAdd(first, base);
  anim_seqs_last[static_cast<size_t>(no_seqs)] = platform::WrapAdd(last, base);
  return no_seqs;
}

int TEntity::LoadAnimSeq(const std::string& file) {
  if (platform::FileType(file) != platform::kFileRegular) return 0;
  TModel::Result loaded = TModel::LoadB3D(file, nullptr);
  if (!loaded.ok) return 0;
  // The loaded model is only a source of keys: it goes again in every case.
  auto free_loaded = [&loaded] { TModel::ReleaseEntities(loaded.entities); };
  if (anim == 0 || !loaded.root || loaded.root->anim == 0 || !HasSeq(*this, 0) ||
      !HasSeq(*loaded.root, 0)) {
    free_loaded();
    return 0;
  }

  ++no_seqs;
  anim_seqs_first.resize(static_cast<size_t>(no_seqs) + 1, 0);
  anim_seqs_last.resize(static_cast<size_t>(no_seqs) + 1, 0);
  const int l = anim_seqs_last[0];
  const int m = loaded.root->anim_seqs_last[0];
  anim_seqs_first[static_cast<size_t>(no_seqs)] = l;
  anim_seqs_last[static_cast<size_t>(no_seqs)] = platform::WrapAdd(l, m);
  anim_seqs_last[0] = platform::WrapAdd(l, m);

  // Frame k of the loaded animation becomes frame l + k of each bone that
  // has a namesake there.
  if (auto* self = dynamic_cast<TMesh*>(this)) {
    std::unordered_map<std::string, TEntity*> by_name;
    IndexByName(*loaded.root, by_name);
    for (const TBonePtr& b : self->bones) {
      if (!b || !b->keys) continue;
      auto it = by_name.find(b->name);
      const auto* found = it != by_name.end() ? dynamic_cast<const TBone*>(it->second) : nullptr;
      if (!found || !found->keys) continue;
      TAnimationKeys& k = *b->keys;
      const TAnimationKeys& f = *found->keys;
      ReplaceLastWith(k.flags, f.flags);
      ReplaceLastWith(k.px, f.px);
      ReplaceLastWith(k.py, f.py);
      ReplaceLastWith(k.pz, f.pz);
      ReplaceLastWith(k.sx, f.sx);
      ReplaceLastWith(k.sy, f.sy);
      ReplaceLastWith(k.sz, f.sz);
      ReplaceLastWith(k.qw, f.qw);
      ReplaceLastWith(k.qx, f.qx);
      ReplaceLastWith(k.qy, f.qy);
      ReplaceLastWith(k.qz, f.qz);
      k.frames = anim_seqs_last[0];
    }
  }
  free_loaded();
  return no_seqs;
}
