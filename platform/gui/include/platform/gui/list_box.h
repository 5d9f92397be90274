#pragma once
// ListBox: a one-column list of text items with icons from a strip and a
// tool tip per item, one item selected at a time.
//
// Selecting an item with the mouse or keys posts a gadget select whose
// source is the list box and whose data is the item's index; activating
// one (double click, Return) posts a gadget action with the index. A
// selection made by the program (SelectItem) posts nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gadget.h"
#include "platform/gui/icon_strip.h"

class wxListView;

namespace platform::gui {

class ListBox;
using ListBoxPtr = std::shared_ptr<ListBox>;

class ListBox : public Gadget {
 public:
  // An empty list in the parent at the place and size; null for a parent
  // without a window.
  static ListBoxPtr Create(Gadget& parent, int x, int y, int width, int height);
  ~ListBox() override;

  // The strip the item icons come from (null: no icons).
  void SetIconStrip(const IconStripPtr& strip);
  // Appends an item; icon -1 (or one the strip lacks) shows none.
  void AddItem(const std::string& text, int icon = -1, const std::string& tip = "");

  int ItemCount() const;
  // "" for an index outside the list.
  std::string ItemText(int index) const;
  std::string ItemTip(int index) const;
  // Selects the item (none for an index outside the list) without posting
  // an event.
  void SelectItem(int index);
  // The selected item's index; -1 when none is selected.
  int SelectedItem() const;

 private:
  ListBox(wxListView* list, const void* window_source);

  wxListView* list_;
  struct Items;
  std::shared_ptr<Items> items_;
};

}  // namespace platform::gui
