#pragma once
// Hot keys: a key with modifiers that posts a prepared event instead of
// reaching the focused gadget, wherever the focus is in the program's
// windows. The table is free of the toolkit; the main window looks keys up
// in it as they are pressed.

#include <map>
#include <utility>

#include "platform/gui/event_queue.h"

namespace platform::gui {

// Modifier bits of a hot key; 0 for none.
inline constexpr int kModifierShift = 1;
inline constexpr int kModifierControl = 2;
inline constexpr int kModifierAlt = 4;

class HotKeyTable {
 public:
  // Makes `key` (a virtual-key code) with exactly `modifiers` post `event`;
  // a second registration of the same pair replaces the first.
  void Set(int key, int modifiers, const Event& event);
  // Forgets the pair; nothing when it is not registered.
  void Remove(int key, int modifiers);
  // The prepared event of the pair; null when there is none.
  const Event* Find(int key, int modifiers) const;
  int Count() const { return static_cast<int>(events_.size()); }

 private:
  std::map<std::pair<int, int>, Event> events_;
};

}  // namespace platform::gui
