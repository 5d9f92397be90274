#pragma once
// The key events of every window of the process - the program's windows,
// their menus, message boxes and other native dialogs alike - as the GUI
// toolkit takes them from the display, in their order and before any
// window handles them. The toolkit's own key events reach only its own
// windows, and only while they have the keyboard: a key released in a
// message box would go unseen.

namespace platform::gui {

class MenuKeyboard;

// Feeds every key press and release into `keyboard` until UnwatchToolkitKeys.
// False when the toolkit cannot be watched (not GTK): nothing is fed then.
bool WatchToolkitKeys(MenuKeyboard* keyboard);
// Stops the watch; nothing when there is none.
void UnwatchToolkitKeys();

}  // namespace platform::gui
