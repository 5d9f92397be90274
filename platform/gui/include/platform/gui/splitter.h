#pragma once
// Panel: a plain pane that holds other gadgets. Splitter: two panes side
// by side with a handle between them that the user drags; the side pane
// keeps its size when the splitter changes size.

#include <memory>

#include "platform/gui/gadget.h"

class wxSplitterWindow;

namespace platform::gui {

class Panel;
using PanelPtr = std::shared_ptr<Panel>;
class Splitter;
using SplitterPtr = std::shared_ptr<Splitter>;

class Panel : public Gadget {
 public:
  // A panel in the parent at the place and size. Null for a parent without
  // a window.
  static PanelPtr Create(Gadget& parent, int x, int y, int width, int height);

 private:
  friend class Splitter;
  Panel(wxWindow* window, const void* window_source);
};

class Splitter : public Gadget {
 public:
  // A splitter in the parent at the place and size with its side pane on
  // the left (or on top when `side_left` is false: panes one above the
  // other). Null for a parent without a window.
  static SplitterPtr Create(Gadget& parent, int x, int y, int width, int height, bool side_left = true);

  // The side pane's width (or height) in pixels.
  void SetSidePaneSize(int size);
  int SidePaneSize() const;

  Panel& SidePane() { return *side_; }
  Panel& MainPane() { return *main_; }

 private:
  Splitter(wxSplitterWindow* splitter, const void* window_source, bool side_left);

  wxSplitterWindow* splitter_;
  std::unique_ptr<Panel> side_;
  std::unique_ptr<Panel> main_;
};

}  // namespace platform::gui
