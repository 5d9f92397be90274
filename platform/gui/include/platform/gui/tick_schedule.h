#pragma once
// TickSchedule: when the ticks of a timer of `rate` ticks per second are
// due. Free of the toolkit, so the rule is tested without a timer.
//
// Tick n (from 0) is due at start + n * 1000 div rate milliseconds, so
// `rate` ticks take exactly one second although 1000 / rate is no whole
// number. A tick that fires more than one period late (the program was
// busy) restarts the schedule from the present time instead of catching up
// with a burst.

#include <cstdint>

namespace platform::gui {

class TickSchedule {
 public:
  // A schedule of `rate` ticks per second; rates below 1 count as 1.
  explicit TickSchedule(int rate);

  int Rate() const { return rate_; }

  // Tick 0 is due at `now` (platform::Millisecs, wrapping in 32 bits).
  void Start(int32_t now);
  // The tick due next has fired at `now`: returns the milliseconds from now
  // until the following one is due, at least 1.
  int32_t NextDelay(int32_t now);

 private:
  int rate_;
  int32_t start_ = 0;
  int64_t fired_ = 0;  // ticks fired since start_ (less than rate_)
};

}  // namespace platform::gui
