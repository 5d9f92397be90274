/*
 * Tracks the key codes that are down and those that were still held when the last menu closed.
 * Take and GiveBack nest through a counter: only the last GiveBack copies the keys then down into
 * the held-over set. StillDown drops from both sets any code missing from the given list.
 */
#include "platform/gui/menu_keyboard.h"

#include <algorithm>

namespace platform::gui {

void MenuKeyboard::Pressed(unsigned code) {
  // Code 0 is never recorded.
  if (code != 0) down_.insert(code);
}

void MenuKeyboard::Released(unsigned code) {
  down_.erase(code);
  held_over_.erase(code);
}

void MenuKeyboard::StillDown(const std::vector<unsigned>& down) {
  const auto up = [&](unsigned code) { return std::find(down.begin(), down.end(), code) == down.end(); };
  std::erase_if(down_, up);
  std::erase_if(held_over_, up);
}

void MenuKeyboard::Take() {
  ++takers_;
  held_over_.clear();  // the keys as this menu closes decide anew
}

void MenuKeyboard::GiveBack() {
  // An unmatched GiveBack is ignored, so the counter never goes below zero.
  if (takers_ == 0) return;
  if (--takers_ > 0) return;
  held_over_ = down_;
}

void MenuKeyboard::ForgetKeys() {
  down_.clear();
  held_over_.clear();
}

}  // namespace platform::gui
