#pragma once
// FramePacer: when a paced flip may show its frame. GL-free, so the rule is
// tested without a window.
//
// The due time advances by 1000 div rate milliseconds per frame; the
// remainder 1000 mod rate is spread as one extra millisecond on that many
// frames of every `rate` frames (an accumulator, so the extra milliseconds
// are spread evenly), so `rate` frames take exactly 1000 ms. A frame that is
// already late is not made up: the due time restarts from the present time.

#include <cstdint>

namespace platform {

class FramePacer {
 public:
  // A pacer for `rate` frames per second; a rate of 0 or less never waits.
  explicit FramePacer(int rate = 0);

  int Rate() const { return rate_; }

  // Called once per frame with the present time (platform::Millisecs, which
  // wraps in 32 bits). Returns the milliseconds to wait before showing the
  // frame (0 when the frame is due or late, always 0 without a rate) and
  // moves the due time on to the next frame. The first frame after
  // construction or Restart is shown at once.
  int32_t NextWait(int32_t now);

  // Forgets the schedule: the next frame is shown at once.
  void Restart();

 private:
  int rate_ = 0;
  int32_t step_ = 0;       // 1000 div rate
  int32_t remainder_ = 0;  // 1000 mod rate
  int32_t spread_ = 0;     // accumulates the remainder, one extra ms per rate
  bool started_ = false;
  int32_t due_ = 0;
};

}  // namespace platform
