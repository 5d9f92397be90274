#pragma once
// Translation of GLFW 3 input events into InputState: GLFW key numbers to
// Windows virtual-key codes, GLFW buttons to 1 left / 2 right / 3 middle.
// GL-free (only GLFW's constants), so the table is tested without a window.
//
// Key table (GLFW key -> code): Backspace 8, Tab 9, Enter and keypad Enter 13,
// Pause 19, Caps Lock 20, Esc 27, Space 32, Page Up 33, Page Down 34, End 35,
// Home 36, Left 37, Up 38, Right 39, Down 40, Print Screen 44, Insert 45,
// Delete 46, digits 48..57, letters 65..90, left/right Super 91/92, Menu 93,
// keypad 0..9 96..105, keypad * 106, + 107, - 109, . 110, / 111,
// F1..F24 112..135, Num Lock 144, Scroll Lock 145, left/right Shift 160/161,
// left/right Ctrl 162/163, left/right Alt 164/165, ; 186, = 187, , 188,
// - 189, . 190, / 191, ` 192, [ 219, \ 220, ] 221, ' 222, the extra key
// beside left Shift (GLFW "world 1") 226. Shift, Ctrl and Alt report only
// their left/right codes, never the generic 16/17/18. Every other key
// (keypad =, F25, "world 2", unknown keys) has no code.

namespace platform {

class InputState;

// The virtual-key code of a GLFW key; 0 when the key has none.
int VirtualKeyFromGlfw(int glfw_key);

// 1 left, 2 right, 3 middle, 4..8 further buttons; 0 for anything else.
int MouseButtonFromGlfw(int glfw_button);

// Feed one GLFW key event (action GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT)
// into `input`. Repeats and keys without a code are dropped.
void FeedGlfwKey(InputState& input, int glfw_key, int action);

// Feed one GLFW mouse button event (GLFW_PRESS or GLFW_RELEASE).
void FeedGlfwMouseButton(InputState& input, int glfw_button, int action);

}  // namespace platform
