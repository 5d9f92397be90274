/*
 * Tracks held keys so that a second press without a release reads as a repeat.
 */
#include "platform/gui/held_keys.h"

namespace platform::gui {

bool HeldKeys::Press(int key) {
  if (key == 0) return false;
  return !down_.insert(key).second;
}

void HeldKeys::Release(int key) { down_.erase(key); }

void HeldKeys::ReleaseAll() { down_.clear(); }

}  // namespace platform::gui
