#pragma once
// Toolbar: a row of icon buttons along the top of a window, one item per
// icon of a strip, without texts. A blank icon (IconStrip::Blank) gives a
// separator, which keeps its item number. Items listed as toggle items
// show a pressed state (set by the program; a click also flips it); the
// others are push buttons.
//
// A click posts a gadget action whose source is the toolbar and whose data
// is the item number.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gadget.h"
#include "platform/gui/icon_strip.h"

class wxToolBar;

namespace platform::gui {

class MainWindow;
class Toolbar;
using ToolbarPtr = std::shared_ptr<Toolbar>;

class Toolbar : public Gadget {
 public:
  // The window's toolbar from the strip; null for a null strip or a window
  // without a toolkit window (a strip of no icons gives a toolbar without
  // items).
  static ToolbarPtr Create(MainWindow& window, const IconStripPtr& strip, const std::vector<int>& toggle_items);

  int ItemCount() const { return count_; }
  bool IsSeparator(int item) const;
  bool IsToggle(int item) const;

  // Tip i for item i; extra tips and separators are ignored.
  void SetTips(const std::vector<std::string>& tips);
  std::string Tip(int item) const;

  // Pressed state of a toggle item; nothing (false) for other items.
  void SetItemPressed(int item, bool pressed);
  bool ItemPressed(int item) const;

 private:
  Toolbar(wxToolBar* bar, const void* window_source, int count);

  wxToolBar* bar_;
  int count_;
};

}  // namespace platform::gui
