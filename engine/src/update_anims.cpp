// The animation step of TGlobal::UpdateWorld: one step of every animated
// entity's mode, in entity_list order.

#include "engine/animation.h"
#include "engine/entity.h"
#include "engine/global.h"

int TGlobal::UpdateEntityAnims(float speed) {
  for (const TEntityPtr& e : TEntity::entity_list) {
    // Mode 0 sets anim_update to 0, so an entity whose animation has stopped is passed over here
    // until anim_update is set to 1 again.
    if (e->anim == 0 || e->anim_update != 1) continue;
    const int seq = e->anim_seq;
    // The index must be valid in both the first-frame and last-frame tables before either is read.
    if (seq < 0 || static_cast<size_t>(seq) >= e->anim_seqs_first.size() ||
        static_cast<size_t>(seq) >= e->anim_seqs_last.size()) {
      continue;  // no such sequence: nothing to play
    }
    const int first = e->anim_seqs_first[static_cast<size_t>(seq)];
    const int last = e->anim_seqs_last[static_cast<size_t>(seq)];
    const float first_f = static_cast<float>(first);
    const float last_f = static_cast<float>(last);

    // A transition of N updates blends over N - 1 of them, then play
    // restarts at the sequence's first frame.
    bool ending = false;
    if (e->anim_trans > 0) {
      --e->anim_trans;
      ending = e->anim_trans == 1;
    }
    // While blending, anim_time is a blend factor that closes the rest of its gap to 1 divided by
    // the updates left. With anim_trans 3 and time 0, one update gives 2 and 0.5, the next gives 1
    // and 1.0, and the time is then reset to first. The third update reaches 0 and plays normally.
    if (e->anim_trans > 0) {
      e->anim_time = e->anim_time + (1.0f - e->anim_time) / static_cast<float>(e->anim_trans);
      TAnimation::AnimateMesh2(e.get(), e->anim_time, first, last);
      if (ending) e->anim_time = first_f;
      continue;
    }

    // The mesh is posed at the current time before the time is stepped, so a new time shows on the
    // next update.
    TAnimation::AnimateMesh(e.get(), e->anim_time, first, last);
    const float s = e->anim_speed * speed;
    switch (e->anim_mode) {
      case 0:
        e->anim_update = 0;
        break;
      case 1:
        e->anim_time += s;
        // Looping carries the overshoot: with first 0, last 10, time 9.8 and step 0.5, the time
        // becomes 10.3 and then 0.3.
        if (e->anim_time > last_f) e->anim_time = first_f + (e->anim_time - last_f);
        break;
      case 2:
        // A step past an end is undone and the direction flips. The second test then sees the new
        // direction in the same update: with time 9.8, last 10 and step 0.5, the time goes 10.3,
        // back to 9.8, then 9.3.
        if (e->anim_dir == 1) {
          e->anim_time += s;
          if (e->anim_time > last_f) {
            e->anim_time -= s;
            e->anim_dir = -1;
          }
        }
        if (e->anim_dir == -1) {
          e->anim_time -= s;
          if (e->anim_time < first_f) {
            e->anim_time += s;
            e->anim_dir = 1;
          }
        }
        break;
      case 3:
        e->anim_time += s;
        // Mode 3 plays once. It clamps at the last frame and switches to mode 0, so the next
        // update poses that frame and stops updating.
        if (e->anim_time > last_f) {
          e->anim_time = last_f;
          e->anim_mode = 0;
        }
        break;
      default:
        break;
    }
  }
  return 0;
}
