#pragma once
// OpenMenus: which menus of a window are open (a menu of its bar, and any
// submenu of it), as the toolkit reports their opening and closing. While
// one is open the keys belong to it - they move, pick and close it - and
// no hot key acts (hot_keys.h). Free of the toolkit: a menu is known by
// any pointer that names it.

#include <set>

namespace platform::gui {

class OpenMenus {
 public:
  // Notes `menu` as open; a second opening of it counts once. A null menu
  // stands for one the toolkit did not name. True when no menu was open
  // before: the window's menus now hold the keyboard.
  bool Opened(const void* menu);
  // Notes `menu` as closed; nothing when it was not open. A null menu (the
  // toolkit did not say which) closes them all. True when it closed the
  // last open menu: the keyboard is the window's again.
  bool Closed(const void* menu);
  // Forgets every menu: they are gone (the menu bar is built anew, the
  // window goes). True when one was open.
  bool CloseAll();
  // True while at least one menu is open.
  bool Any() const { return !open_.empty(); }

 private:
  std::set<const void*> open_;
};

}  // namespace platform::gui
