#include "platform/gui/open_menus.h"

namespace platform::gui {

void OpenMenus::Opened(const void* menu) { open_.insert(menu); }

void OpenMenus::Closed(const void* menu) {
  if (menu) {
    open_.erase(menu);
  } else {
    open_.clear();
  }
}

void OpenMenus::CloseAll() { open_.clear(); }

}  // namespace platform::gui
