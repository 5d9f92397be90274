/*
 * Maps wxWidgets key codes, modifier flags and mouse buttons to the program's own numbers. Keys
 * the table does not know, and unknown buttons, give 0. For modifier keys, the raw key code tells
 * the right-hand key from the left-hand one, which wx reports as one code.
 */
#include "platform/gui/wx_keys.h"

#include <wx/defs.h>
#include <wx/mousestate.h>

#include "platform/gui/hot_keys.h"

namespace platform::gui {

namespace {

// X key symbols of the right-hand modifier keys.
constexpr unsigned kXKeyShiftRight = 0xffe2;
constexpr unsigned kXKeyControlRight = 0xffe4;
constexpr unsigned kXKeyAltRight = 0xffea;
constexpr unsigned kXKeyAltGr = 0xfe03;

// Maps each listed punctuation character to its own fixed code, e.g. ';' gives 186. Any other
// character gives 0, which the caller's if-initialiser treats as no match.
int PunctuationKey(int c) {
  switch (c) {
    case ';': return 186;
    case '=': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyFromWx(int key_code, unsigned raw_key_code) {
  // Digits and upper-case letters keep their character codes: '7' gives 55 and 'Q' gives 81.
  if (key_code >= '0' && key_code <= '9') return key_code;
  if (key_code >= 'A' && key_code <= 'Z') return key_code;
  // Lower case folds onto upper case, so 'q' also gives 81.
  if (key_code >= 'a' && key_code <= 'z') return key_code - 'a' + 'A';
  // Function and numpad digit keys are numbered on from a base: WXK_F3 gives 112 + 2 = 114, and
  // WXK_NUMPAD7 gives 96 + 7 = 103.
  if (key_code >= WXK_F1 && key_code <= WXK_F24) return 112 + (key_code - WXK_F1);
  if (key_code >= WXK_NUMPAD0 && key_code <= WXK_NUMPAD9) return 96 + (key_code - WXK_NUMPAD0);
  if (const int punctuation = PunctuationKey(key_code)) return punctuation;
  // A main key and its numpad twin share one code, e.g. both Enter keys give 13.
  switch (key_code) {
    case WXK_BACK: return 8;
    case WXK_TAB:
    case WXK_NUMPAD_TAB: return 9;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return 13;
    case WXK_NUMPAD_BEGIN: return 12;
    case WXK_PAUSE: return 19;
    case WXK_CAPITAL: return 20;
    case WXK_ESCAPE: return 27;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE: return 32;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return 33;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return 34;
    case WXK_END:
    case WXK_NUMPAD_END: return 35;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return 36;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return 37;
    case WXK_UP:
    case WXK_NUMPAD_UP: return 38;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return 39;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return 40;
    case WXK_PRINT:
    case WXK_SNAPSHOT: return 44;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return 45;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return 46;
    case WXK_WINDOWS_LEFT: return 91;
    case WXK_WINDOWS_RIGHT: return 92;
    case WXK_WINDOWS_MENU: return 93;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY: return 106;
    case WXK_ADD:
    case WXK_NUMPAD_ADD: return 107;
    case WXK_SEPARATOR:
    case WXK_NUMPAD_SEPARATOR: return 108;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT: return 109;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL: return 110;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return 111;
    case WXK_NUMLOCK: return 144;
    case WXK_SCROLL: return 145;
    // The raw key code is compared with the X key symbols above. Right Shift gives 161, and any
    // other raw code gives 160.
    case WXK_SHIFT: return raw_key_code == kXKeyShiftRight ? 161 : 160;
    case WXK_CONTROL: return raw_key_code == kXKeyControlRight ? 163 : 162;
    // AltGr counts as the right Alt key.
    case WXK_ALT: return (raw_key_code == kXKeyAltRight || raw_key_code == kXKeyAltGr) ? 165 : 164;
    default: return 0;
  }
}

// Each flag sets its own bit, so Shift with Alt gives kModifierShift | kModifierAlt.
int ModifiersFromWx(bool shift, bool control, bool alt) {
  return (shift ? kModifierShift : 0) | (control ? kModifierControl : 0) | (alt ? kModifierAlt : 0);
}

// Left, right and middle give 1 to 3, the two extra buttons 4 and 5, and any other value 0.
int MouseButtonFromWx(int wx_button) {
  switch (wx_button) {
    case wxMOUSE_BTN_LEFT: return 1;
    case wxMOUSE_BTN_RIGHT: return 2;
    case wxMOUSE_BTN_MIDDLE: return 3;
    case wxMOUSE_BTN_AUX1: return 4;
    case wxMOUSE_BTN_AUX2: return 5;
    default: return 0;
  }
}

}  // namespace platform::gui
