/*
 * A single-column list without a header that posts selection and activation events carrying the
 * list's source and the item index. State that the toolkit handlers need (tips, the selecting
 * flag, the icon count) sits in a shared Items object, and each handler holds its own pointer to
 * it. Tips are kept by item index, and AddItem appends an item and its tip together so the two
 * stay aligned.
 */
#include "platform/gui/list_box.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "native_bitmap.h"
#include "platform/gui/gui_app.h"

namespace platform::gui {

struct ListBox::Items {
  std::vector<std::string> tips;
  bool selecting = false;  // a selection by the program is under way
  // The number of icons in the current image list; AddItem drops icon indices at or beyond it.
  int strip_count = 0;
};

ListBoxPtr ListBox::Create(Gadget& parent, int x, int y, int width, int height) {
  if (!parent.NativeWindow()) return nullptr;
  auto* list = new wxListView(parent.NativeWindow(), wxID_ANY, wxPoint(x, y), wxSize(width, height),
                              wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
  list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, width);
  return ListBoxPtr(new ListBox(list, parent.WindowSource()));
}

ListBox::ListBox(wxListView* list, const void* window_source)
    : Gadget(list, window_source), list_(list), items_(std::make_shared<Items>()) {
  const void* source = Source();
  std::shared_ptr<Items> items = items_;
  list->Bind(wxEVT_LIST_ITEM_SELECTED, [source, items](wxListEvent& event) {
    // Only the user's selections become events; those made by SelectItem are suppressed by the
    // flag.
    if (!items->selecting) GuiApp::PostEvent({kEventGadgetSelect, source, static_cast<int>(event.GetIndex())});
  });
  list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [source](wxListEvent& event) {
    GuiApp::PostEvent({kEventGadgetAction, source, static_cast<int>(event.GetIndex())});
  });
  // One column as wide as the list.
  list->Bind(wxEVT_SIZE, [list](wxSizeEvent& event) {
    // The only column is kept as wide as the client area; Skip lets the list still lay itself out.
    list->SetColumnWidth(0, list->GetClientSize().x);
    event.Skip();
  });
  // The tip of the item under the pointer.
  list->Bind(wxEVT_MOTION, [list, items](wxMouseEvent& event) {
    int flags = 0;
    const long index = list->HitTest(event.GetPosition(), flags);
    // A miss gives index -1, and an item without a stored tip gives an empty tip, which clears the
    // tooltip.
    const wxString tip = (index >= 0 && index < static_cast<long>(items->tips.size()))
                             ? wxString::FromUTF8(items->tips[static_cast<size_t>(index)])
                             : wxString();
    // Set only on a change, not on every mouse move.
    if (list->GetToolTipText() != tip) list->SetToolTip(tip);
    event.Skip();
  });
}

ListBox::~ListBox() = default;

void ListBox::SetIconStrip(const IconStripPtr& strip) {
  if (!NativeWindow()) return;
  if (!strip) {
    list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    items_->strip_count = 0;
    return;
  }
  // AssignImageList hands the image list to the control, which then owns and deletes it.
  auto* images = new wxImageList(strip->IconSize(), strip->IconSize(), true, strip->Count());
  for (int i = 0; i < strip->Count(); ++i) images->Add(BitmapFromPixmap(strip->Icon(i)));
  list_->AssignImageList(images, wxIMAGE_LIST_SMALL);
  items_->strip_count = strip->Count();
}

void ListBox::AddItem(const std::string& text, int icon, const std::string& tip) {
  if (!NativeWindow()) return;
  // Example: with 4 icons, icon 4 or -2 becomes -1, an item without an image.
  const int image = (icon >= 0 && icon < items_->strip_count) ? icon : -1;
  list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(text), image);
  items_->tips.push_back(tip);
}

int ListBox::ItemCount() const { return NativeWindow() ? list_->GetItemCount() : 0; }

std::string ListBox::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) return std::string();
  return std::string(list_->GetItemText(index).utf8_str());
}

std::string ListBox::ItemTip(int index) const {
  if (index < 0 || index >= static_cast<int>(items_->tips.size())) return std::string();
  return items_->tips[static_cast<size_t>(index)];
}

void ListBox::SelectItem(int index) {
  if (!NativeWindow()) return;
  items_->selecting = true;
  // Single selection: the old item is cleared unless it is the one asked for, so an index of -1 or
  // one out of range just clears the selection.
  const long selected = list_->GetFirstSelected();
  if (selected >= 0 && selected != index) list_->Select(selected, false);
  if (index >= 0 && index < ItemCount()) {
    list_->Select(index, true);
    list_->EnsureVisible(index);
  }
  // The toolkit reports the change at once, while the flag is set.
  items_->selecting = false;
}

// -1 when nothing is selected or the window is gone.
int ListBox::SelectedItem() const { return NativeWindow() ? static_cast<int>(list_->GetFirstSelected()) : -1; }

}  // namespace platform::gui
