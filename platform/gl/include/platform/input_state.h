#pragma once
// InputState: polled keyboard and mouse. GL-free: a window system (the GLFW
// window, a GUI toolkit's canvas) feeds events in; the program reads states.
//
// Keys are Windows virtual-key codes (Esc 27, Space 32, Left 37 .. Down 40,
// digits 48..57, letters 65..90, keypad 96..111, F1 112 .., left/right
// Shift 160/161, Ctrl 162/163, Alt 164/165; see glfw_input.h for the full
// table). Mouse buttons are 1 left, 2 right, 3 middle (4.. further buttons).
// Hits and speeds count since their last reading, which resets them.

#include <array>
#include <cstdint>

namespace platform {

class InputState {
 public:
  static constexpr int kKeyCount = 256;    // key codes 1..255
  static constexpr int kButtonCount = 8;   // mouse buttons 1..8

  // --- Event side -------------------------------------------------------
  // A key went down or up. Codes outside 1..255 are ignored. A press while
  // the key is already down is an auto-repeat and counts no hit.
  void KeyEvent(int key, bool pressed);
  // The same for mouse buttons 1..kButtonCount.
  void MouseButtonEvent(int button, bool pressed);
  // The pointer is now at (x, y), pixels from the top-left of the drawing area.
  void MouseMoveEvent(int x, int y);
  // The wheel turned by `notches` (positive away from the user).
  void MouseWheelEvent(double notches);
  // Everything up, all counts, speeds and positions back to zero.
  void Reset();

  // --- Reading side -----------------------------------------------------
  // True while the key is down; false for codes outside 1..255.
  bool KeyDown(int key) const;
  // Presses of the key since its last reading (0 for codes outside 1..255);
  // the reading resets the count.
  int KeyHit(int key);
  // Forgets all key hits (down states stay).
  void FlushKeys();

  bool MouseDown(int button) const;
  int MouseHit(int button);
  // Forgets all button hits and restarts the three speeds from here.
  void FlushMouse();

  int MouseX() const { return x_; }
  int MouseY() const { return y_; }
  // Wheel position: whole notches turned since the start.
  int MouseZ() const;
  // Movement since the last reading of the same speed; the reading resets it.
  int MouseXSpeed();
  int MouseYSpeed();
  int MouseZSpeed();

  // Number of key presses (hits) ever seen, and the code of the latest; a
  // wait for a key watches the count change. 0 before any press.
  uint32_t KeyPressCount() const { return press_count_; }
  int LastKeyPressed() const { return last_pressed_; }

 private:
  std::array<bool, kKeyCount> key_down_{};
  std::array<int, kKeyCount> key_hits_{};
  std::array<bool, kButtonCount + 1> button_down_{};
  std::array<int, kButtonCount + 1> button_hits_{};
  int x_ = 0, y_ = 0;
  double wheel_ = 0.0;
  int read_x_ = 0, read_y_ = 0, read_z_ = 0;  // positions at the last speed readings
  uint32_t press_count_ = 0;
  int last_pressed_ = 0;
};

// The process's input: the graphics windows feed it, and the engine and the
// programs poll it.
InputState& SystemInput();

}  // namespace platform
