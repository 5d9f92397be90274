#pragma once
// MenuKeyboard: the program's keyboard as the windows' menus take it and
// give it back. From the first menu of a window opening until the last one
// of it closes, the keys are the menu's: no key acts in the program. The
// keys still down as the menu closes were pressed for it, or before it
// opened; X goes on sending auto-repeated presses of a held key, which look
// like new ones. Such a key stays the menu's until its release is seen:
// only a press after that acts.
//
// Which keys are down is followed through the key events of every window
// of the program (menus and dialogs too), in their order, so the keys held
// over are those down as the menu closed, whenever the program gets round
// to the close: a key pressed right after the one that closed the menu is
// not among them.
//
// Free of the toolkit: a key is known by the keyboard's own code of it (on
// X the key code), which tells the keys apart however they are mapped; 0
// stands for a key of unknown code.

#include <set>
#include <vector>

namespace platform::gui {

class MenuKeyboard {
 public:
  // A press of the key reached a window of the program (a repeat too).
  // Nothing for code 0.
  void Pressed(unsigned code);
  // A release of the key reached a window of the program: it is up, and
  // its next press acts again.
  void Released(unsigned code);
  // The keys down now, as the keyboard itself tells: a key noted down that
  // is not among them went up where the program could not see it, and is
  // up (held over no more). Keys pressed since are not noted: their
  // presses come in their turn.
  void StillDown(const std::vector<unsigned>& down);
  // A window's first menu opened. Each window that takes the keyboard
  // counts once; keys held over from an earlier menu are forgotten.
  void Take();
  // A window that took the keyboard has no menu open any more. Once no
  // window holds the keyboard, the keys noted down now are held over from
  // the menu. Nothing when no window holds it.
  void GiveBack();
  // True while a window's menu holds the keyboard.
  bool Taken() const { return takers_ > 0; }
  // True when the key is down since a menu held the keyboard and its
  // release has not been seen yet. False for code 0.
  bool HeldOver(unsigned code) const { return held_over_.count(code) != 0; }
  // True when a press of the key acts in the program: no menu holds the
  // keyboard and the key is not held over from one.
  bool Acts(unsigned code) const { return !Taken() && !HeldOver(code); }
  // The program lost the keyboard, so releases go unseen: forgets the keys
  // noted down and held over (whether a menu holds the keyboard stays).
  void ForgetKeys();

 private:
  int takers_ = 0;
  std::set<unsigned> down_;
  std::set<unsigned> held_over_;
};

}  // namespace platform::gui
