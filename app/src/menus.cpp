/*
 * Builds the menus from tables: each name in kMenuNames becomes a menu under the root, filled with
 * one icon item per preset for "Presets" and otherwise with every kMenuItems entry naming that
 * menu. Toolbar entries with a hot key get a key event of their own.
 */
#include "app/menus.h"

#include "app/app_state.h"
#include "app/app_tables.h"
#include "platform/gui/gui_app.h"

namespace gui = platform::gui;

gui::MenuPtr CreateIconMenu(const std::string& text, const gui::MenuPtr& parent, int tag, int icon,
                            const gui::IconStripPtr& strip, int hot_key, int modifiers) {
  gui::MenuPtr item = gui::Menu::Create(text, tag, parent, hot_key, modifiers);
  item->SetIcon(strip, icon);
  return item;
}

void CreateMenus(const gui::MenuPtr& root, const gui::IconStripPtr& icons) {
  for (const char* name : kMenuNames) {
    const gui::MenuPtr menu = gui::Menu::Create(name, 0, root);
    const std::string menu_name = name;
    // Preset items take their tag from kTagFirstPreset plus the index, e.g. the third preset gets
    // kTagFirstPreset + 2.
    if (menu_name == "Presets") {
      for (int32_t i = 0; i < kPresetCount; ++i) {
        CreateIconMenu(PresetNames[static_cast<size_t>(i)], menu, kTagFirstPreset + i,
                       kPresets[static_cast<size_t>(i)].icon, icons, 0, 0);
      }
      continue;
    }
    for (const TMenuEntry& entry : kMenuItems) {
      if (menu_name == entry.menu) CreateIconMenu(entry.text, menu, entry.tag, entry.icon, icons, entry.hot_key, 0);
    }
  }
}

void RegisterToolbarHotKeys(const void* toolbar_source) {
  for (int32_t item = 0; item < kToolbarItemCount; ++item) {
    const int32_t key = kToolbar[static_cast<size_t>(item)].hot_key;
    // No modifiers; the event carries the toolbar source and the item index, as a gadget action.
    if (key != 0) gui::GuiApp::SetHotKeyEvent(key, 0, {gui::kEventGadgetAction, toolbar_source, item});
  }
}
