#include "platform/gui/menu_keyboard.h"

namespace platform::gui {

void MenuKeyboard::Take() {
  ++takers_;
  held_over_.clear();  // a menu's releases are unseen: the next close asks anew
}

void MenuKeyboard::GiveBack(const std::vector<unsigned>& down) {
  if (takers_ == 0) return;
  if (--takers_ > 0) return;
  held_over_.clear();
  for (unsigned code : down) {
    if (code != 0) held_over_.insert(code);
  }
}

void MenuKeyboard::Released(unsigned code) { held_over_.erase(code); }

void MenuKeyboard::ForgetHeldOver() { held_over_.clear(); }

}  // namespace platform::gui
