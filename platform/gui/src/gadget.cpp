/*
 * Wraps one toolkit window and forwards position, size, visibility and focus calls to it,
 * returning zeros or doing nothing once that window is gone. The constructor binds a destroy
 * handler that clears window_ when the toolkit destroys the window, for example together with its
 * parent, and the destructor unbinds it only while the window still lives. FollowParentEdges
 * records the child's current margins to the parent's client edges and restores them on each
 * parent resize.
 */
#include "platform/gui/gadget.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>

namespace platform::gui {

Gadget::Gadget(wxWindow* window, const void* window_source) : window_(window), window_source_(window_source) {
  // The toolkit destroys child windows with their parent: forget ours then.
  window_->Bind(wxEVT_DESTROY, &Gadget::OnDestroy, this);
}

Gadget::~Gadget() {
  // The window may outlive this wrapper (it belongs to its parent).
  if (window_) window_->Unbind(wxEVT_DESTROY, &Gadget::OnDestroy, this);
}

void Gadget::OnDestroy(wxWindowDestroyEvent& event) {
  // Only the wrapped window's own destruction clears the pointer; Skip lets the event's other
  // handlers still run.
  if (event.GetEventObject() == window_) window_ = nullptr;
  event.Skip();
}

int Gadget::X() const { return window_ ? window_->GetPosition().x : 0; }
int Gadget::Y() const { return window_ ? window_->GetPosition().y : 0; }
int Gadget::Width() const { return window_ ? window_->GetSize().x : 0; }
int Gadget::Height() const { return window_ ? window_->GetSize().y : 0; }
int Gadget::ClientWidth() const { return window_ ? window_->GetClientSize().x : 0; }
int Gadget::ClientHeight() const { return window_ ? window_->GetClientSize().y : 0; }

void Gadget::SetShape(int x, int y, int width, int height) {
  if (!window_) return;
  // Negative sizes are clamped to zero, and wxSIZE_ALLOW_MINUS_ONE makes -1 a real position rather
  // than "keep the current one".
  window_->SetSize(x, y, std::max(width, 0), std::max(height, 0), wxSIZE_ALLOW_MINUS_ONE);
}

void Gadget::Show() {
  if (window_) window_->Show(true);
}

void Gadget::Hide() {
  if (window_) window_->Show(false);
}

bool Gadget::Visible() const { return window_ && window_->IsShown(); }

void Gadget::Focus() {
  if (window_) window_->SetFocus();
}

void Gadget::FollowParentEdges() {
  if (!window_ || !window_->GetParent()) return;
  wxWindow* parent = window_->GetParent();
  const wxSize client = parent->GetClientSize();
  const wxRect rect = window_->GetRect();
  const int left = rect.x;
  const int top = rect.y;
  // Example: parent client 800x600 and child at (10,20) sized 300x200 give right 490 and bottom
  // 380; after a resize to 1000x700 the child becomes 500x300.
  const int right = client.x - (rect.x + rect.width);
  const int bottom = client.y - (rect.y + rect.height);
  // The weak reference turns null when the child is destroyed, so the handler, which stays bound
  // to the parent, then does nothing.
  wxWeakRef<wxWindow> child(window_);
  parent->Bind(wxEVT_SIZE, [child, parent, left, top, right, bottom](wxSizeEvent& event) {
    // Skipped first so that the parent's other size handlers run even when the child is gone.
    event.Skip();
    if (!child) return;
    const wxSize size = parent->GetClientSize();
    child->SetSize(left, top, std::max(size.x - left - right, 0), std::max(size.y - top - bottom, 0),
                   wxSIZE_ALLOW_MINUS_ONE);
  });
}

}  // namespace platform::gui
