#pragma once
// The GUI's event queue: what the toolkit and the program post, and what
// the program's loop waits on. Free of the toolkit and of OpenGL, so the
// queue rules are tested without a window.
//
// Rules: at most kCapacity events wait; a further one is dropped. Timer
// ticks, window moves and window sizes are kept once per id and source: a
// newer one overwrites the data of the pending one, which keeps its place.
// So ticks never pile up behind a slow frame, and a drag of the window
// border asks for one resize. Gadget actions (clicks and hot keys) are
// not merged: each press a user gives is carried out, in order, also when
// several come during a long command. Only the auto-repeats of a held key
// are merged into its event while that one still waits, so a held key
// queues at most one action however long a command takes. A window close,
// an application terminate and an event posted as kept (Esc) are never
// dropped, also from a full queue.
// Every function may be called from any thread.

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform::gui {

// Event ids.
inline constexpr int kEventAppTerminate = 0x103;
inline constexpr int kEventTimerTick = 0x801;
inline constexpr int kEventGadgetAction = 0x2001;
inline constexpr int kEventGadgetPaint = 0x2002;
inline constexpr int kEventGadgetSelect = 0x2003;
inline constexpr int kEventWindowMove = 0x4001;
inline constexpr int kEventWindowSize = 0x4002;
inline constexpr int kEventWindowClose = 0x4003;
inline constexpr int kEventMenuAction = 0x8001;

// One event: what happened, which gadget (or timer, menu item) it came
// from (null for none) and one integer of data (item, index or tag).
struct Event {
  int id = 0;
  const void* source = nullptr;
  int data = 0;
};

inline bool operator==(const Event& a, const Event& b) {
  return a.id == b.id && a.source == b.source && a.data == b.data;
}

// True for the ids of which one event per source is kept (timer tick,
// window move, window size).
bool CoalescesPerSource(int id);

// How an event is posted, besides the rule of its id.
enum class Posting {
  kQueued,  // queued in its turn; dropped when the queue is full
  kRepeat,  // an auto-repeat of a held key: merged into the same event
            // while that one waits, else queued in its turn
  kKept,    // queued even when the queue is full (what ends the program)
};

class EventQueue {
 public:
  static constexpr int kCapacity = 256;

  // Appends the event, or overwrites the data of a pending event of the
  // same id and source for the ids of CoalescesPerSource, or merges a
  // kRepeat into an equal pending event. A window close, an application
  // terminate and a kKept event are queued beyond kCapacity when the queue
  // is full, unless an equal event already waits (then it stands for both).
  // False only when the event was dropped: the queue was full and it was
  // none of these (an overwrite or a merge always succeeds).
  bool Post(const Event& event, Posting posting = Posting::kQueued);

  // Takes the oldest event into *out. Waits up to timeout_ms milliseconds
  // for one (negative: without limit; 0: not at all). False, *out
  // unchanged, when none came in time.
  bool Wait(Event* out, int timeout_ms);
  // Wait without waiting.
  bool Poll(Event* out) { return Wait(out, 0); }

  // Number of pending events.
  int Size() const;
  // Forgets every pending event.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
};

}  // namespace platform::gui
