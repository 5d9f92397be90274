/*
 * Builds the main window's toolbar from an icon strip. Each non-blank strip item becomes a tool
 * with id kFirstToolId plus its item number, and each blank item becomes a separator. Items listed
 * in toggle_items become check tools. A click posts a gadget action carrying the item number.
 * Queries look tools up by that id.
 */
#include "platform/gui/toolbar.h"

#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "native_bitmap.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/main_window.h"

namespace platform::gui {

namespace {

// Toolkit ids of the items: kFirstToolId + item number.
constexpr int kFirstToolId = 10000;

}  // namespace

ToolbarPtr Toolbar::Create(MainWindow& window, const IconStripPtr& strip, const std::vector<int>& toggle_items) {
  // A toolbar needs a frame. Any other native window, or a null strip, gives null.
  auto* frame = dynamic_cast<wxFrame*>(window.NativeWindow());
  if (!frame || !strip) return nullptr;
  // The bar is horizontal and flat, without a divider line.
  wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
  // Every tool bitmap is square, with the strip's icon size as both sides.
  bar->SetToolBitmapSize(wxSize(strip->IconSize(), strip->IconSize()));
  for (int item = 0; item < strip->Count(); ++item) {
    if (strip->Blank(item)) {
      bar->AddSeparator();
      continue;
    }
    // For example, toggle_items {2, 5} makes items 2 and 5 check tools and the rest plain buttons.
    const bool toggle = std::find(toggle_items.begin(), toggle_items.end(), item) != toggle_items.end();
    bar->AddTool(kFirstToolId + item, wxEmptyString, BitmapFromPixmap(strip->Icon(item)), wxEmptyString,
                 toggle ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  // Realize lays out the tools once all have been added.
  bar->Realize();
  // count_ counts separators too, so item numbers follow strip positions.
  return ToolbarPtr(new Toolbar(bar, window.WindowSource(), strip->Count()));
}

Toolbar::Toolbar(wxToolBar* bar, const void* window_source, int count)
    : Gadget(bar, window_source), bar_(bar), count_(count) {
  const void* source = Source();
  bar->Bind(wxEVT_TOOL, [source, count](wxCommandEvent& event) {
    const int item = event.GetId() - kFirstToolId;
    // Ids outside this bar's item range are skipped so that other handlers still see them.
    if (item < 0 || item >= count) {
      event.Skip();
      return;
    }
    GuiApp::PostEvent({kEventGadgetAction, source, item});
  });
}

bool Toolbar::IsSeparator(int item) const {
  // Blank items were added as separators, so no tool carries their item id.
  return NativeWindow() && item >= 0 && item < count_ && !bar_->FindById(kFirstToolId + item);
}

bool Toolbar::IsToggle(int item) const {
  if (!NativeWindow() || item < 0 || item >= count_) return false;
  const wxToolBarToolBase* tool = bar_->FindById(kFirstToolId + item);
  return tool && tool->GetKind() == wxITEM_CHECK;
}

void Toolbar::SetTips(const std::vector<std::string>& tips) {
  if (!NativeWindow()) return;
  // Only the first min(count, tips) items get a tip. Extra tips are ignored, and items without one
  // keep theirs.
  for (int item = 0; item < std::min<int>(count_, static_cast<int>(tips.size())); ++item) {
    // Separators have no tool to hold a tip.
    if (bar_->FindById(kFirstToolId + item)) {
      bar_->SetToolShortHelp(kFirstToolId + item, wxString::FromUTF8(tips[item]));
    }
  }
}

std::string Toolbar::Tip(int item) const {
  // An id with no tool gives an empty tip.
  if (!NativeWindow() || !bar_->FindById(kFirstToolId + item)) return std::string();
  return std::string(bar_->GetToolShortHelp(kFirstToolId + item).utf8_str());
}

void Toolbar::SetItemPressed(int item, bool pressed) {
  // Plain buttons and separators ignore this.
  if (IsToggle(item)) bar_->ToggleTool(kFirstToolId + item, pressed);
}

// False for any item that is not a check tool.
bool Toolbar::ItemPressed(int item) const { return IsToggle(item) && bar_->GetToolState(kFirstToolId + item); }

}  // namespace platform::gui
