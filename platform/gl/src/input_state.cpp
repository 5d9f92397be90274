/*
 * Keeps the keyboard and mouse state that event callbacks feed in, and answers polling queries
 * about it: held keys and buttons, hit counts that reading clears, and mouse speeds measured
 * against the position at the last read. SystemInput holds the single instance that the window
 * callbacks write to.
 */
#include "platform/input_state.h"

#include "platform/numeric.h"

namespace platform {

namespace {
bool ValidKey(int key) { return key > 0 && key < InputState::kKeyCount; }
bool ValidButton(int button) { return button > 0 && button <= InputState::kButtonCount; }
// Subtracts as unsigned so that the difference of two distant values wraps instead of overflowing
// a signed int.
int WrapSub(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

void InputState::KeyEvent(int key, bool pressed) {
  if (!ValidKey(key)) return;
  // A hit counts only on the change from up to down, so a second press with no release in between
  // adds nothing. press_count_ lets a waiter notice any new press.
  if (pressed && !key_down_[key]) {
    key_hits_[key] += 1;
    press_count_ += 1;
    last_pressed_ = key;
  }
  key_down_[key] = pressed;
}

void InputState::MouseButtonEvent(int button, bool pressed) {
  if (!ValidButton(button)) return;
  if (pressed && !button_down_[button]) button_hits_[button] += 1;
  button_down_[button] = pressed;
}

void InputState::MouseMoveEvent(int x, int y) {
  x_ = x;
  y_ = y;
}

void InputState::MouseWheelEvent(double notches) {
  if (notches == notches) wheel_ += notches;  // NaN never reaches the sum
}

void InputState::Reset() { *this = InputState(); }

bool InputState::KeyDown(int key) const { return ValidKey(key) && key_down_[key]; }

int InputState::KeyHit(int key) {
  if (!ValidKey(key)) return 0;
  int hits = key_hits_[key];
  key_hits_[key] = 0;
  return hits;
}

void InputState::FlushKeys() { key_hits_.fill(0); }

bool InputState::MouseDown(int button) const { return ValidButton(button) && button_down_[button]; }

int InputState::MouseHit(int button) {
  if (!ValidButton(button)) return 0;
  int hits = button_hits_[button];
  button_hits_[button] = 0;
  return hits;
}

void InputState::FlushMouse() {
  button_hits_.fill(0);
  // Moving the baseline to the current position makes the next speed queries return 0 until the
  // mouse moves again.
  read_x_ = x_;
  read_y_ = y_;
  read_z_ = MouseZ();
}

int InputState::MouseZ() const { return TruncToInt(wheel_); }

int InputState::MouseXSpeed() {
  int speed = WrapSub(x_, read_x_);
  read_x_ = x_;
  return speed;
}

int InputState::MouseYSpeed() {
  int speed = WrapSub(y_, read_y_);
  read_y_ = y_;
  return speed;
}

int InputState::MouseZSpeed() {
  int z = MouseZ();
  int speed = WrapSub(z, read_z_);
  read_z_ = z;
  return speed;
}

InputState& SystemInput() {
  static InputState input;
  return input;
}

}  // namespace platform
