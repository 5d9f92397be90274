#include "platform/gui/hot_keys.h"

namespace platform::gui {

void HotKeyTable::Set(int key, int modifiers, const Event& event) { events_[{key, modifiers}] = event; }

void HotKeyTable::Remove(int key, int modifiers) { events_.erase({key, modifiers}); }

const Event* HotKeyTable::Find(int key, int modifiers) const {
  const auto it = events_.find({key, modifiers});
  return it == events_.end() ? nullptr : &it->second;
}

}  // namespace platform::gui
