#pragma once
// Translation of the toolkit's (wxWidgets) key and mouse codes into the
// system's: Windows virtual-key codes and mouse buttons 1 left, 2 right,
// 3 middle. The functions take plain integers, so the table is tested
// without a window.
//
// Key table (toolkit key -> code): Backspace 8, Tab and keypad Tab 9,
// Return and keypad Enter 13, keypad 5 without Num Lock 12, Pause 19,
// Caps Lock 20, Esc 27, Space and keypad Space 32, Page Up 33,
// Page Down 34, End 35, Home 36, Left 37, Up 38, Right 39, Down 40 (the
// keypad's navigation keys without Num Lock alike), Print 44, Insert 45,
// Delete 46, digits 48..57, letters 65..90 (either case), left/right
// Windows 91/92, Menu 93, keypad 0..9 96..105, keypad * 106, + 107,
// separator 108, - 109, . 110, / 111, F1..F24 112..135, Num Lock 144,
// Scroll Lock 145, left/right Shift 160/161, left/right Ctrl 162/163,
// left/right Alt 164/165, ; 186, = 187, , 188, - 189, . 190, / 191, ` 192,
// [ 219, \ 220, ] 221, ' 222. Shift, Ctrl and Alt report only their
// left/right codes, told apart by the raw key code (the X key symbol).
// Every other key has no code.

namespace platform::gui {

// The virtual-key code of a key event's key code and raw key code; 0 when
// the key has none.
int VirtualKeyFromWx(int key_code, unsigned raw_key_code);

// Modifier bits (hot_keys.h) of a key event's modifier states.
int ModifiersFromWx(bool shift, bool control, bool alt);

// 1 left, 2 right, 3 middle, 4 and 5 the two extra buttons, from the
// toolkit's button numbers (1 left, 2 middle, 3 right, 4, 5); 0 otherwise.
int MouseButtonFromWx(int wx_button);

}  // namespace platform::gui
