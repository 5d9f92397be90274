/*
 * Builds menu trees: a root holds items, and Create makes an item with its text, tag and hot key
 * and appends it to the parent's items when a parent is given.
 */
#include "platform/gui/menu.h"

#include "platform/gui/gui_app.h"

namespace platform::gui {

MenuPtr Menu::CreateRoot() { return MenuPtr(new Menu()); }

MenuPtr Menu::Create(const std::string& text, int tag, const MenuPtr& parent, int hot_key, int modifiers) {
  MenuPtr menu(new Menu());
  menu->text_ = text;
  menu->tag_ = tag;
  menu->hot_key_ = hot_key;
  menu->modifiers_ = modifiers;
  if (parent) parent->items_.push_back(menu);
  // A zero hot key means none; any other key posts the same menu action, with this menu's source
  // and tag, as choosing the item does.
  if (hot_key != 0) {
    GuiApp::SetHotKeyEvent(hot_key, modifiers, {kEventMenuAction, menu->Source(), tag});
  }
  return menu;
}

void Menu::SetIcon(const IconStripPtr& strip, int icon) { icon_ = strip ? strip->Icon(icon) : nullptr; }

}  // namespace platform::gui
