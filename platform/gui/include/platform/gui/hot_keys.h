#pragma once
// Hot keys: a key with modifiers that posts a prepared event instead of
// reaching the focused gadget, wherever the focus is in the program's
// windows. The table is free of the toolkit; the main window looks keys up
// in it as they are pressed.

#include <map>
#include <utility>

#include "platform/gui/event_queue.h"
#include "platform/gui/held_keys.h"
#include "platform/gui/open_menus.h"

namespace platform::gui {

// Modifier bits of a hot key; 0 for none.
inline constexpr int kModifierShift = 1;
inline constexpr int kModifierControl = 2;
inline constexpr int kModifierAlt = 4;

// The virtual-key code of Esc.
inline constexpr int kKeyEscape = 27;

class HotKeyTable;

// What a window does with a pressed key (a virtual-key code, 0 for none,
// with modifier bits): notes it in `held`, and when it is a hot key of
// `table` posts its event to `queue` and returns true (the key goes no
// further). A press of a key already held, or one the toolkit marks as
// repeated, is an auto-repeat: it merges into its waiting event
// (Posting::kRepeat). A new press of Esc, the key that gets a user out, is
// never dropped (Posting::kKept); any other press is queued in its turn.
// While one of the window's `menus` is open the key is the menu's (Esc
// closes it, Return picks the highlighted item): nothing is posted or
// noted, and the result is false, so that the key goes on to the menu.
bool PostHotKey(int key, int modifiers, bool marked_repeat, const OpenMenus& menus, const HotKeyTable& table,
                HeldKeys& held, EventQueue& queue);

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
