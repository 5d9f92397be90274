#pragma once
// HeldKeys: which keys are down, so that a held key's auto-repeated
// presses are told from new ones. The toolkit does not mark repeats on X
// (the server sends further presses without releases while a key is held),
// so the main window counts a press of a key that is already down as a
// repeat. Free of the toolkit: fed with virtual-key codes.

#include <set>

namespace platform::gui {

class HeldKeys {
 public:
  // Notes `key` as down. True when it already was: the press is an
  // auto-repeat. Key 0 (no code) is never held: false.
  bool Press(int key);
  // Notes `key` as up; nothing when it was not down.
  void Release(int key);
  // Forgets every key: the window lost the keyboard, so no release comes.
  void ReleaseAll();
  bool Down(int key) const { return down_.count(key) != 0; }

 private:
  std::set<int> down_;
};

}  // namespace platform::gui
