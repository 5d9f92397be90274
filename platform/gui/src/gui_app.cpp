#include "platform/gui/gui_app.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error_report.h"
#include "platform/gui/wx_keys.h"
#include "platform/input_state.h"
#include "toolkit_keys.h"
// Last: Xlib's macros (None, Bool, Status) would clash with the toolkit's.
#include <X11/Xlib.h>

namespace platform::gui {

namespace {

// The toolkit's application object: no windows of its own, and the program
// (not the toolkit) decides when to end.
class LayerApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  int OnRun() override { return 0; }
};

// Sees the releases of keys wherever the focus is (they go to the focused
// gadget, not through the window's key hook) and the loss of the keyboard.
// The menu keyboard follows the keys through the toolkit's own key events
// (toolkit_keys.h), which reach menus and dialogs too.
class KeyReleaseFilter : public wxEventFilter {
 public:
  KeyReleaseFilter(HeldKeys* keys, MenuKeyboard* keyboard) : keys_(keys), keyboard_(keyboard) {}
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_UP) {
      const auto& key = static_cast<const wxKeyEvent&>(event);
      keys_->Release(VirtualKeyFromWx(key.GetKeyCode(), key.GetRawKeyCode()));
    } else if (type == wxEVT_ACTIVATE && !static_cast<const wxActivateEvent&>(event).GetActive()) {
      keys_->ReleaseAll();
      keyboard_->ForgetKeys();
    }
    return Event_Skip;
  }

 private:
  HeldKeys* keys_;
  MenuKeyboard* keyboard_;
};

// The key codes of the keys down now, as the X server tells; nothing when
// the display is not an X one.
std::optional<std::vector<unsigned>> KeysDownNow() {
  const wxDisplayInfo display = wxGetDisplayInfo();
  if (display.type != wxDisplayX11 || !display.dpy) return std::nullopt;
  char keys[32] = {};
  XQueryKeymap(static_cast<Display*>(display.dpy), keys);
  std::vector<unsigned> down;
  for (unsigned code = 0; code < 256; ++code) {
    if (static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8))) down.push_back(code);
  }
  return down;
}

struct State {
  // A filter must leave the toolkit's list before it goes, also when the
  // process ends without Stop.
  ~State() {
    if (key_filter) wxEvtHandler::RemoveFilter(key_filter.get());
  }

  bool started = false;
  bool stopped = false;
  std::unique_ptr<wxGUIEventLoop> loop;
  EventQueue queue;
  HotKeyTable hot_keys;
  HeldKeys held_keys;
  MenuKeyboard keyboard;
  std::unique_ptr<KeyReleaseFilter> key_filter;
  std::string title;
};

State& TheState() {
  static State state;
  return state;
}

void OnTerminateSignal(int) { TheState().queue.Post({kEventAppTerminate, nullptr, 0}); }

// GLX canvases need the X11 backend even on a Wayland desktop. The call is
// looked up at run time: GTK comes with the toolkit's libraries.
void RequireX11Backend() {
  using SetAllowedBackends = void (*)(const char*);
  if (auto set = reinterpret_cast<SetAllowedBackends>(dlsym(RTLD_DEFAULT, "gdk_set_allowed_backends"))) {
    set("x11");
  }
}

}  // namespace

bool GuiApp::Start(std::string* error) {
  State& state = TheState();
  if (state.started) return true;
  if (state.stopped) {
    if (error) *error = "the GUI toolkit has been stopped";
    return false;
  }
  RequireX11Backend();
  // A failed check inside the toolkit is reported, not a reason to stop;
  // signed with the program's name like the program's own set-up lines.
  wxSetAssertHandler(
      [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
        ReportUnderProgramName("GUI toolkit: " + std::string(file.utf8_str()) + "(" + std::to_string(line) +
                               ") in " + std::string(func.utf8_str()) + ": " + std::string(cond.utf8_str()) + " " +
                               std::string(msg.utf8_str()));
      });
  wxApp::SetInstance(new LayerApp());
  static char name[] = "orbiscape";
  static char* argv[] = {name, nullptr};
  int argc = 1;
  if (!wxEntryStart(argc, argv)) {
    if (error) *error = "cannot start the GUI toolkit (is an X display available?)";
    return false;
  }
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    if (error) *error = "cannot start the GUI toolkit's application";
    return false;
  }
  state.loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(state.loop.get());
  state.key_filter = std::make_unique<KeyReleaseFilter>(&state.held_keys, &state.keyboard);
  wxEvtHandler::AddFilter(state.key_filter.get());
  WatchToolkitKeys(&state.keyboard);
  wxTheApp->SetSignalHandler(SIGTERM, OnTerminateSignal);
  wxTheApp->SetSignalHandler(SIGINT, OnTerminateSignal);
  state.started = true;
  return true;
}

bool GuiApp::Started() { return TheState().started; }

void GuiApp::Stop() {
  State& state = TheState();
  if (!state.started) return;
  for (wxWindow* window : wxTopLevelWindows) window->Destroy();
  ProcessPending();
  wxEventLoopBase::SetActive(nullptr);
  state.loop.reset();
  wxEvtHandler::RemoveFilter(state.key_filter.get());
  state.key_filter.reset();
  UnwatchToolkitKeys();
  state.held_keys.ReleaseAll();
  wxEntryCleanup();
  state.started = false;
  state.stopped = true;
}

EventQueue& GuiApp::Queue() { return TheState().queue; }
HotKeyTable& GuiApp::HotKeys() { return TheState().hot_keys; }
HeldKeys& GuiApp::Keys() { return TheState().held_keys; }
MenuKeyboard& GuiApp::Keyboard() { return TheState().keyboard; }

void GuiApp::MenusTakeKeyboard() {
  State& state = TheState();
  state.held_keys.ReleaseAll();
  // The canvases' keys too: their releases go to the menu.
  InputState& input = SystemInput();
  for (int key = 1; key < InputState::kKeyCount; ++key) {
    if (input.KeyDown(key)) input.KeyEvent(key, false);
  }
  state.keyboard.Take();
}

void GuiApp::MenusGiveKeyboardBack() {
  MenuKeyboard& keyboard = TheState().keyboard;
  if (!keyboard.Taken()) return;
  keyboard.GiveBack();
  // A key the server has up went up where no window of ours saw it.
  if (const auto down = KeysDownNow()) keyboard.StillDown(*down);
}

bool GuiApp::PostEvent(const Event& event, Posting posting) { return TheState().queue.Post(event, posting); }

void GuiApp::SetHotKeyEvent(int key, int modifiers, const Event& event) {
  TheState().hot_keys.Set(key, modifiers, event);
}

void GuiApp::ProcessPending() {
  State& state = TheState();
  if (!state.started) return;
  while (state.loop->Pending()) state.loop->Dispatch();
  wxTheApp->ProcessPendingEvents();
  state.loop->ProcessIdle();
}

bool GuiApp::WaitEvent(Event* out, int timeout_ms) {
  State& state = TheState();
  if (!state.started) return false;
  const int32_t start = Millisecs();
  for (;;) {
    if (state.queue.Poll(out)) return true;
    ProcessPending();
    if (state.queue.Poll(out)) return true;
    // Events posted from other threads do not wake the toolkit: look again
    // at least every 50 ms.
    int32_t wait = 50;
    if (timeout_ms >= 0) {
      const auto waited = static_cast<int32_t>(static_cast<uint32_t>(Millisecs()) - static_cast<uint32_t>(start));
      const int32_t left = timeout_ms - waited;
      if (left <= 0) return false;
      wait = std::min(wait, left);
    }
    state.loop->DispatchTimeout(static_cast<unsigned long>(wait));
  }
}

void GuiApp::SetAppTitle(const std::string& title) { TheState().title = title; }
const std::string& GuiApp::AppTitle() { return TheState().title; }

void GuiApp::Notify(const std::string& text, bool error) {
  if (!TheState().started) return;
  wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(TheState().title),
               wxOK | (error ? wxICON_ERROR : wxICON_INFORMATION), wxTheApp->GetTopWindow());
}

DesktopSize GuiApp::DesktopClientSize() {
  if (!TheState().started) return {};
  const wxRect area = wxGetClientDisplayRect();
  return {area.width, area.height};
}

}  // namespace platform::gui
