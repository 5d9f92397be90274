#include "toolkit_keys.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/gui/menu_keyboard.h"

namespace platform::gui {

namespace {

// GTK 3's key snooper sees each key event before the widget it is for,
// whatever window, grab or modal dialog it goes to. GTK comes with the
// toolkit's libraries: its calls are looked up at run time.
using Snooper = int (*)(void* grab_widget, void* event, void* data);
using InstallSnooper = unsigned (*)(Snooper snooper, void* data);
using RemoveSnooper = void (*)(unsigned id);
using EventType = int (*)(const void* event);
using EventKeycode = int (*)(const void* event, uint16_t* keycode);

// The display's values of a key event's type.
constexpr int kKeyPress = 8;
constexpr int kKeyRelease = 9;

struct Watch {
  unsigned id = 0;
  RemoveSnooper remove = nullptr;
  EventType type = nullptr;
  EventKeycode keycode = nullptr;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

int OnKeyEvent(void*, void* event, void* data) {
  const Watch& watch = TheWatch();
  uint16_t code = 0;
  if (!watch.keycode(event, &code)) return 0;
  auto* keyboard = static_cast<MenuKeyboard*>(data);
  const int type = watch.type(event);
  if (type == kKeyPress) keyboard->Pressed(code);
  if (type == kKeyRelease) keyboard->Released(code);
  return 0;  // the event goes on to its window
}

template <typename F>
F Lookup(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool WatchToolkitKeys(MenuKeyboard* keyboard) {
  UnwatchToolkitKeys();
  Watch& watch = TheWatch();
  const auto install = Lookup<InstallSnooper>("gtk_key_snooper_install");
  watch.remove = Lookup<RemoveSnooper>("gtk_key_snooper_remove");
  watch.type = Lookup<EventType>("gdk_event_get_event_type");
  watch.keycode = Lookup<EventKeycode>("gdk_event_get_keycode");
  if (!install || !watch.remove || !watch.type || !watch.keycode) return false;
  watch.id = install(OnKeyEvent, keyboard);
  return watch.id != 0;
}

void UnwatchToolkitKeys() {
  Watch& watch = TheWatch();
  if (watch.id != 0) watch.remove(watch.id);
  watch.id = 0;
}

}  // namespace platform::gui
