/*
 * Holds a bone's keys per frame: one flag word and ten float arrays, all indexed by frame number.
 * Entries takes the shortest array's length, and that is the bound every lookup, HasKey's
 * included, stays inside.
 */
#include "engine/animation_keys.h"

#include <algorithm>

TAnimationKeysPtr TAnimationKeys::Create(int frames) {
  auto k = std::make_shared<TAnimationKeys>();
  k->frames = frames;
  // This covers frames 0 to frames inclusive, and a negative count still gives one entry, frame 0.
  const size_t n = static_cast<size_t>(std::max(frames, 0)) + 1;
  k->flags.assign(n, 0);
  for (std::vector<float>* a : {&k->px, &k->py, &k->pz, &k->sx, &k->sy, &k->sz, &k->qw, &k->qx,
                                &k->qy, &k->qz}) {
    a->assign(n, 0.0f);
  }
  return k;
}

TAnimationKeysPtr TAnimationKeys::Copy() const { return std::make_shared<TAnimationKeys>(*this); }

int TAnimationKeys::Entries() const {
  size_t n = flags.size();
  for (const std::vector<float>* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) {
    n = std::min(n, a->size());
  }
  return static_cast<int>(n);
}

int TAnimationKeys::HasKey(long long frame, int flag) const {
  if (frame < 0 || frame >= Entries()) return 0;
  return (flags[static_cast<size_t>(frame)] & flag) != 0 ? 1 : 0;
}
