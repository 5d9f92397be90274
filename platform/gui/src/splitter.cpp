/*
 * Wraps wxPanel and wxSplitterWindow as gadgets inside a parent's window. Every pane comes from
 * NewPane, so its resizing reposts the owning window's size event. A Splitter makes two such
 * panes, side and main, and splits them side by side or one above the other. Both Create functions
 * return null when the parent has no native window.
 */
#include "platform/gui/splitter.h"

#include <wx/panel.h>
#include <wx/splitter.h>

#include "platform/gui/gui_app.h"

namespace platform::gui {

namespace {

// A pane's own size change is part of its window's: the window's size
// event is posted (again) once the pane has its new size.
wxPanel* NewPane(wxWindow* parent, const void* window_source, const wxPoint& pos, const wxSize& size) {
  // The panel clips its children, has no border and lets Tab move between them.
  auto* panel = new wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE);
  panel->Bind(wxEVT_SIZE, [window_source](wxSizeEvent& event) {
    // A null window source posts nothing.
    if (window_source) GuiApp::PostEvent({kEventWindowSize, window_source, 0});
    // Skip lets the toolkit's own size handling and layout run as well.
    event.Skip();
  });
  return panel;
}

}  // namespace

Panel::Panel(wxWindow* window, const void* window_source) : Gadget(window, window_source) {}

PanelPtr Panel::Create(Gadget& parent, int x, int y, int width, int height) {
  if (!parent.NativeWindow()) return nullptr;
  wxPanel* panel = NewPane(parent.NativeWindow(), parent.WindowSource(), wxPoint(x, y), wxSize(width, height));
  // The panel reports to the parent's window, not to a window of its own.
  return PanelPtr(new Panel(panel, parent.WindowSource()));
}

SplitterPtr Splitter::Create(Gadget& parent, int x, int y, int width, int height, bool side_left) {
  if (!parent.NativeWindow()) return nullptr;
  auto* splitter = new wxSplitterWindow(parent.NativeWindow(), wxID_ANY, wxPoint(x, y), wxSize(width, height),
                                        wxSP_LIVE_UPDATE | wxSP_3DSASH | wxCLIP_CHILDREN);
  return SplitterPtr(new Splitter(splitter, parent.WindowSource(), side_left));
}

Splitter::Splitter(wxSplitterWindow* splitter, const void* window_source, bool side_left)
    : Gadget(splitter, window_source), splitter_(splitter) {
  // The side pane is handed to the split first, so it sits on the left or on top and the sash
  // position measures its size.
  wxPanel* side = NewPane(splitter, window_source, wxDefaultPosition, wxDefaultSize);
  wxPanel* main = NewPane(splitter, window_source, wxDefaultPosition, wxDefaultSize);
  side_.reset(new Panel(side, window_source));
  main_.reset(new Panel(main, window_source));
  // Dragging the sash cannot shrink either pane below one pixel.
  splitter->SetMinimumPaneSize(1);
  // The side pane keeps its size; the main pane takes what is left.
  splitter->SetSashGravity(0.0);
  if (side_left) {
    splitter->SplitVertically(side, main);
  } else {
    // With side_left false the panes are stacked, and the side pane is on top.
    splitter->SplitHorizontally(side, main);
  }
}

void Splitter::SetSidePaneSize(int size) {
  // The size is in pixels from the left or top edge. The true argument redraws at once.
  if (NativeWindow()) splitter_->SetSashPosition(size, true);
}

// Gives 0 when the native window is gone.
int Splitter::SidePaneSize() const { return NativeWindow() ? splitter_->GetSashPosition() : 0; }

}  // namespace platform::gui
