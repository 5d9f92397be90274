#pragma once
// Gadget: what every window, pane and control of the GUI layer shares -
// its place and size, visibility, focus, the edges it follows, and the
// event source that its events carry. The toolkit (wxWidgets) stays behind
// the layer: users see no toolkit type.
//
// A gadget's toolkit window belongs to its parent and is destroyed with it;
// once it is gone every call on the gadget does nothing and the queries
// return 0 or false.

#include <memory>

class wxWindow;
class wxWindowDestroyEvent;

namespace platform::gui {

class Gadget {
 public:
  virtual ~Gadget();
  Gadget(const Gadget&) = delete;
  Gadget& operator=(const Gadget&) = delete;

  // The source of this gadget's events (its address).
  const void* Source() const { return this; }
  // The source of the size events of the top-level window this gadget is in.
  const void* WindowSource() const { return window_source_; }

  // Place relative to the parent's client area, and outer size, in pixels.
  int X() const;
  int Y() const;
  int Width() const;
  int Height() const;
  // Size of the area inside the gadget's borders (and, for a window, without
  // its menu bar, toolbar and status bar).
  int ClientWidth() const;
  int ClientHeight() const;
  // Moves and sizes the gadget (outer size). Sizes below 0 count as 0.
  void SetShape(int x, int y, int width, int height);

  void Show();
  void Hide();
  bool Visible() const;
  // Gives the gadget the keyboard focus.
  void Focus();

  // Keeps the gadget's present distances to the four edges of its parent's
  // client area whenever the parent changes size (also a negative distance,
  // for a gadget that reaches past its parent).
  void FollowParentEdges();

  // The toolkit window, for the layer's own use; null once destroyed.
  wxWindow* NativeWindow() const { return window_; }

 protected:
  // Takes the toolkit window. `window_source` is the event source of the
  // top-level window (this gadget's own for a window).
  Gadget(wxWindow* window, const void* window_source);
  // For a top-level window, whose source is itself.
  void SetWindowSource(const void* source) { window_source_ = source; }

 private:
  void OnDestroy(wxWindowDestroyEvent& event);

  wxWindow* window_;
  const void* window_source_;
};

}  // namespace platform::gui
