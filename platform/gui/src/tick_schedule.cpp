#include "platform/gui/tick_schedule.h"

namespace platform::gui {

namespace {

// b - a on the wrapping millisecond clock.
int32_t Elapsed(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
}

}  // namespace

TickSchedule::TickSchedule(int rate) : rate_(rate < 1 ? 1 : rate) {}

void TickSchedule::Start(int32_t now) {
  start_ = now;
  fired_ = 0;
}

int32_t TickSchedule::NextDelay(int32_t now) {
  ++fired_;
  // Whole seconds move the start on, so the elapsed time stays small on the
  // wrapping clock.
  if (fired_ >= rate_) {
    start_ = static_cast<int32_t>(static_cast<uint32_t>(start_) + 1000u);
    fired_ -= rate_;
  }
  const int32_t period = 1000 / rate_;
  // Offset of the next tick from the start, and how far we are from it.
  const int64_t due = fired_ * 1000 / rate_;
  const int64_t delay = due - Elapsed(start_, now);
  if (delay < -static_cast<int64_t>(period)) {
    Start(now);
    fired_ = 1;
    return period < 1 ? 1 : period;
  }
  if (delay < 1) return 1;
  return static_cast<int32_t>(delay);
}

}  // namespace platform::gui
