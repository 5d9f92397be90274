/*
 * Tracks the set of open menus. Opened tells whether it is the first, Closed whether the last one
 * just closed (null closes all), and CloseAll whether any was open.
 */
#include "platform/gui/open_menus.h"

namespace platform::gui {

bool OpenMenus::Opened(const void* menu) {
  const bool first = open_.empty();
  // A menu opened twice is held once in the set.
  open_.insert(menu);
  return first;
}

bool OpenMenus::Closed(const void* menu) {
  const bool was_open = !open_.empty();
  if (menu) {
    open_.erase(menu);
  } else {
    open_.clear();
  }
  return was_open && open_.empty();
}

bool OpenMenus::CloseAll() {
  const bool was_open = !open_.empty();
  open_.clear();
  return was_open;
}

}  // namespace platform::gui
