#pragma once
// MenuKeyboard: the program's keyboard as the windows' menus take it and
// give it back. From the first menu of a window opening until the last one
// of it closes, the keys are the menu's: no key acts in the program, and
// their releases are not seen. The keys still down as the menu closes were
// pressed for it, or before it opened; X goes on sending auto-repeated
// presses of a held key, which look like new ones. Such a key stays the
// menu's until its release is seen: only a press after that acts.
//
// Free of the toolkit: a key is known by the keyboard's own code of it (on
// X the key code), which tells the keys apart however they are mapped; 0
// stands for a key of unknown code.

#include <set>
#include <vector>

namespace platform::gui {

class MenuKeyboard {
 public:
  // A window's first menu opened. Each window that takes the keyboard
  // counts once; keys held over from an earlier menu are forgotten.
  void Take();
  // A window that took the keyboard has no menu open any more. `down` is
  // the codes of the keys down now, as the keyboard tells; once no window
  // holds the keyboard they are held over from the menu. Nothing when no
  // window holds it.
  void GiveBack(const std::vector<unsigned>& down);
  // True while a window's menu holds the keyboard.
  bool Taken() const { return takers_ > 0; }
  // True when the key is down since a menu held the keyboard and its
  // release has not been seen yet. False for code 0.
  bool HeldOver(unsigned code) const { return held_over_.count(code) != 0; }
  // True when a press of the key acts in the program: no menu holds the
  // keyboard and the key is not held over from one.
  bool Acts(unsigned code) const { return !Taken() && !HeldOver(code); }
  // The key went up: its next press acts again.
  void Released(unsigned code);
  // The program lost the keyboard, so releases go unseen: forgets the keys
  // held over (whether a menu holds the keyboard stays).
  void ForgetHeldOver();

 private:
  int takers_ = 0;
  std::set<unsigned> held_over_;
};

}  // namespace platform::gui
