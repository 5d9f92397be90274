#include "platform/gui/hot_keys.h"

namespace platform::gui {

bool PostHotKey(int key, int modifiers, bool marked_repeat, const OpenMenus& menus, const HotKeyTable& table,
                HeldKeys& held, EventQueue& queue) {
  // The menu holds the keyboard; its releases are not seen, so its presses
  // are not noted either.
  if (menus.Any()) return false;
  // Every press is noted, so that the key's next one tells a repeat.
  const bool repeat = held.Press(key) || marked_repeat;
  const Event* hot = key != 0 ? table.Find(key, modifiers) : nullptr;
  if (!hot) return false;
  const Posting posting = repeat ? Posting::kRepeat : key == kKeyEscape ? Posting::kKept : Posting::kQueued;
  queue.Post(*hot, posting);
  return true;
}

void HotKeyTable::Set(int key, int modifiers, const Event& event) { events_[{key, modifiers}] = event; }

void HotKeyTable::Remove(int key, int modifiers) { events_.erase({key, modifiers}); }

const Event* HotKeyTable::Find(int key, int modifiers) const {
  const auto it = events_.find({key, modifiers});
  return it == events_.end() ? nullptr : &it->second;
}

}  // namespace platform::gui
