#pragma once
// The menu bar's tree (File, Presets, Screenshot, Help) and the hot keys of
// the toolbar. Both only register with the GUI layer; the window builds its
// menu bar from the tree.

#include <string>

#include "platform/gui/icon_strip.h"
#include "platform/gui/menu.h"

// A menu item with the text, tag and hot key (modifiers 0 = none) under
// `parent`, with icon `icon` of the strip as its picture (none for a null
// strip or an icon the strip lacks). Returns the item.
platform::gui::MenuPtr CreateIconMenu(const std::string& text, const platform::gui::MenuPtr& parent, int tag, int icon,
                                      const platform::gui::IconStripPtr& strip, int hot_key, int modifiers);

// The four menus with their items under the window's root menu, in the
// menu-bar order; the items' hot keys (Esc, "4" to "9") are registered.
void CreateMenus(const platform::gui::MenuPtr& root, const platform::gui::IconStripPtr& icons);

// The 23 toolbar hot keys: each posts a gadget action with the toolbar as
// source and its item number as data, like a click on the item.
void RegisterToolbarHotKeys(const void* toolbar_source);
