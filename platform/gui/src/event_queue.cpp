#include "platform/gui/event_queue.h"

#include <algorithm>
#include <chrono>

namespace platform::gui {

bool CoalescesPerSource(int id) {
  return id == kEventTimerTick || id == kEventWindowMove || id == kEventWindowSize;
}

bool EventQueue::Post(const Event& event, Posting posting) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (CoalescesPerSource(event.id)) {
      for (Event& pending : events_) {
        if (pending.id == event.id && pending.source == event.source) {
          pending.data = event.data;
          return true;
        }
      }
    }
    const bool waiting = std::find(events_.begin(), events_.end(), event) != events_.end();
    // A held key: its action already waits, and runs once for the whole hold.
    if (posting == Posting::kRepeat && waiting) return true;
    if (static_cast<int>(events_.size()) >= kCapacity) {
      // What ends the program still gets through; an equal one waiting
      // stands for it, so the queue outgrows its capacity only by a few.
      const bool kept = posting == Posting::kKept || event.id == kEventWindowClose || event.id == kEventAppTerminate;
      if (!kept) return false;
      if (waiting) return true;
    }
    events_.push_back(event);
  }
  ready_.notify_one();
  return true;
}

bool EventQueue::Wait(Event* out, int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto has_event = [this] { return !events_.empty(); };
  if (timeout_ms < 0) {
    ready_.wait(lock, has_event);
  } else if (timeout_ms > 0) {
    ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms), has_event);
  }
  if (events_.empty()) return false;
  *out = events_.front();
  events_.pop_front();
  return true;
}

int EventQueue::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(events_.size());
}

void EventQueue::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
}

}  // namespace platform::gui
