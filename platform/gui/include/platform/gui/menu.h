#pragma once
// Menu: one entry of a window's menu bar - a top-level menu, an item, or
// an item that holds items (a submenu). The entries form a tree under the
// window's root menu (MainWindow::WindowMenu); the window builds its menu
// bar from the tree in UpdateMenuBar, so the tree may be built in any
// order before that call.
//
// Choosing an item posts a menu-action event whose source is the item and
// whose data is its tag. An item's hot key posts that same event.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/icon_strip.h"

namespace platform::gui {

class Menu;
using MenuPtr = std::shared_ptr<Menu>;

class Menu {
 public:
  // The root of a window's menus (made by the window).
  static MenuPtr CreateRoot();
  // An entry with the text and tag, appended to the parent's entries (null
  // parent: a free entry that no window shows). A hot key (a virtual-key
  // code; 0 = none) with modifier bits (hot_keys.h) is registered with
  // GuiApp for the whole program. Never null.
  static MenuPtr Create(const std::string& text, int tag, const MenuPtr& parent, int hot_key = 0, int modifiers = 0);

  // Gives the entry icon `icon` of the strip as its picture; a null strip or
  // an icon outside the strip gives none.
  void SetIcon(const IconStripPtr& strip, int icon);

  const void* Source() const { return this; }
  const std::string& Text() const { return text_; }
  int Tag() const { return tag_; }
  int HotKey() const { return hot_key_; }
  int Modifiers() const { return modifiers_; }
  // The picture (RGBA); null when there is none.
  const PixmapPtr& Icon() const { return icon_; }
  const std::vector<MenuPtr>& Items() const { return items_; }

 private:
  Menu() = default;

  std::string text_;
  int tag_ = 0;
  int hot_key_ = 0;
  int modifiers_ = 0;
  PixmapPtr icon_;
  std::vector<MenuPtr> items_;
};

}  // namespace platform::gui
