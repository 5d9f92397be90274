#include "platform/frame_pacer.h"

namespace platform {

FramePacer::FramePacer(int rate) : rate_(rate > 0 ? rate : 0) {
  if (rate_ > 0) {
    step_ = 1000 / rate_;
    remainder_ = 1000 % rate_;
  }
}

void FramePacer::Restart() {
  started_ = false;
  spread_ = 0;
}

int32_t FramePacer::NextWait(int32_t now) {
  if (rate_ <= 0) return 0;
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  // Difference of two wrapping clock readings, taken as signed.
  int32_t wait = static_cast<int32_t>(static_cast<uint32_t>(due_) - static_cast<uint32_t>(now));
  // Late: restart from now. A due time more than one frame ahead can only
  // come from a clock that went backwards; never wait on it.
  if (wait < 0 || wait > step_ + 1) {
    due_ = now;
    wait = 0;
  }
  int32_t advance = step_;
  spread_ += remainder_;
  if (spread_ >= rate_) {
    spread_ -= rate_;
    advance += 1;
  }
  due_ = static_cast<int32_t>(static_cast<uint32_t>(due_) + static_cast<uint32_t>(advance));
  return wait;
}

}  // namespace platform
