#pragma once
// GuiApp: the GUI toolkit of the process (wxWidgets on GTK 3, on X11 since
// the OpenGL canvas needs GLX), its event queue, hot keys, message boxes
// and the desktop's size.
//
// The toolkit's own events never reach the program: the gadgets turn them
// into events of the queue (event_queue.h), and the program's loop takes
// them with WaitEvent, which lets the toolkit run while it waits. So the
// program's logic does not depend on the toolkit and runs on one thread.
// SIGTERM and SIGINT post an application-terminate event.

#include <string>

#include "platform/gui/event_queue.h"
#include "platform/gui/held_keys.h"
#include "platform/gui/hot_keys.h"
#include "platform/gui/menu_keyboard.h"

namespace platform::gui {

struct DesktopSize {
  int width = 0;
  int height = 0;
};

class GuiApp {
 public:
  // Starts the toolkit once per process. True when it runs (also when it
  // already did); false, with the reason in *error, when it cannot start
  // (no X display).
  static bool Start(std::string* error = nullptr);
  static bool Started();
  // Destroys the remaining windows and stops the toolkit. Nothing when it
  // does not run. It cannot be started again afterwards.
  static void Stop();

  // The process's event queue and hot-key table.
  static EventQueue& Queue();
  static HotKeyTable& HotKeys();
  // Queue().Post(event, posting): the program's own events and the
  // gadgets'. False when the event was dropped (a full queue).
  static bool PostEvent(const Event& event, Posting posting = Posting::kQueued);
  // The keys down in the program's windows, as the toolkit's key releases
  // and the windows' loss of the keyboard leave them; presses are noted by
  // the window that takes them (main_window.h).
  static HeldKeys& Keys();
  // Whether a window's menu holds the keyboard, and the keys held over
  // from one (menu_keyboard.h): the windows report their menus' opening
  // and closing and their loss of the keyboard; the key events of every
  // window of the process (menus and dialogs too) tell which keys are
  // down. A press that does not act there reaches no gadget and no hot
  // key.
  static MenuKeyboard& Keyboard();
  // A window's first menu opened and holds the keyboard: every key held in
  // the program goes up - the held keys and the canvases' polled input
  // (platform::SystemInput) alike - as when the window loses the keyboard.
  static void MenusTakeKeyboard();
  // A window whose menu held the keyboard has none open any more: the keys
  // down as it closed stay the menu's until they are released
  // (menu_keyboard.h), but for those the X server already has up.
  static void MenusGiveKeyboardBack();
  // Registers a hot key (a virtual-key code with modifier bits) that posts
  // `event` whenever it is pressed in one of the program's windows.
  static void SetHotKeyEvent(int key, int modifiers, const Event& event);

  // Takes the next event into *out, letting the toolkit handle its own
  // events (input, paints, timers, layout) until one is there. Waits up to
  // timeout_ms milliseconds (negative: without limit). False on timeout and
  // when the toolkit does not run.
  static bool WaitEvent(Event* out, int timeout_ms = -1);
  // Lets the toolkit handle what it has pending, without waiting.
  static void ProcessPending();

  // The application title: the caption of message boxes. Default "".
  static void SetAppTitle(const std::string& title);
  static const std::string& AppTitle();
  // A modal message box captioned with the application title, with an
  // information (or, for `error`, an error) icon and an OK button. Returns
  // when it is closed; nothing when the toolkit does not run.
  static void Notify(const std::string& text, bool error = false);

  // The desktop's work area (without panels and docks) in pixels; 0 x 0
  // when the toolkit does not run.
  static DesktopSize DesktopClientSize();
};

}  // namespace platform::gui
