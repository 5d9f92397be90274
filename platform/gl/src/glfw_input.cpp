/*
 * Translates GLFW key and mouse-button numbers into the program's own key codes and button
 * numbers, and feeds press and release events into an InputState. A one-byte-per-key table is
 * built at compile time from the letter, digit, keypad and function-key ranges plus the named
 * pairs. VirtualKeyFromGlfw reads that table, and FeedGlfwKey drops any key whose entry is 0.
 */
#include "platform/glfw_input.h"

#include <array>
#include <cstdint>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/input_state.h"

namespace platform {

namespace {

struct KeyPair {
  int glfw;
  int code;
};

// BuildTable writes these entries after the ranges, so a pair here overrides a range entry for the
// same key. Enter and keypad Enter both give 13, so InputState cannot tell the two keys apart.
constexpr KeyPair kNamedKeys[] = {
    {GLFW_KEY_SPACE, 32},         {GLFW_KEY_APOSTROPHE, 222},    {GLFW_KEY_COMMA, 188},
    {GLFW_KEY_MINUS, 189},        {GLFW_KEY_PERIOD, 190},        {GLFW_KEY_SLASH, 191},
    {GLFW_KEY_SEMICOLON, 186},    {GLFW_KEY_EQUAL, 187},         {GLFW_KEY_LEFT_BRACKET, 219},
    {GLFW_KEY_BACKSLASH, 220},    {GLFW_KEY_RIGHT_BRACKET, 221}, {GLFW_KEY_GRAVE_ACCENT, 192},
    {GLFW_KEY_WORLD_1, 226},      {GLFW_KEY_ESCAPE, 27},         {GLFW_KEY_ENTER, 13},
    {GLFW_KEY_TAB, 9},            {GLFW_KEY_BACKSPACE, 8},       {GLFW_KEY_INSERT, 45},
    {GLFW_KEY_DELETE, 46},        {GLFW_KEY_RIGHT, 39},          {GLFW_KEY_LEFT, 37},
    {GLFW_KEY_DOWN, 40},          {GLFW_KEY_UP, 38},             {GLFW_KEY_PAGE_UP, 33},
    {GLFW_KEY_PAGE_DOWN, 34},     {GLFW_KEY_HOME, 36},           {GLFW_KEY_END, 35},
    {GLFW_KEY_CAPS_LOCK, 20},     {GLFW_KEY_SCROLL_LOCK, 145},   {GLFW_KEY_NUM_LOCK, 144},
    {GLFW_KEY_PRINT_SCREEN, 44},  {GLFW_KEY_PAUSE, 19},          {GLFW_KEY_KP_DECIMAL, 110},
    {GLFW_KEY_KP_DIVIDE, 111},    {GLFW_KEY_KP_MULTIPLY, 106},   {GLFW_KEY_KP_SUBTRACT, 109},
    {GLFW_KEY_KP_ADD, 107},       {GLFW_KEY_KP_ENTER, 13},       {GLFW_KEY_LEFT_SHIFT, 160},
    {GLFW_KEY_LEFT_CONTROL, 162}, {GLFW_KEY_LEFT_ALT, 164},      {GLFW_KEY_LEFT_SUPER, 91},
    {GLFW_KEY_RIGHT_SHIFT, 161},  {GLFW_KEY_RIGHT_CONTROL, 163}, {GLFW_KEY_RIGHT_ALT, 165},
    {GLFW_KEY_RIGHT_SUPER, 92},   {GLFW_KEY_MENU, 93},
};

constexpr std::array<uint8_t, GLFW_KEY_LAST + 1> BuildTable() {
  std::array<uint8_t, GLFW_KEY_LAST + 1> table{};
  // Each range covers consecutive GLFW numbers: GLFW_KEY_A gives 65 and GLFW_KEY_Z gives 90; F1
  // gives 112, so F24 gives 135, which still fits in a byte.
  for (int k = GLFW_KEY_0; k <= GLFW_KEY_9; ++k) table[k] = static_cast<uint8_t>(48 + (k - GLFW_KEY_0));
  for (int k = GLFW_KEY_A; k <= GLFW_KEY_Z; ++k) table[k] = static_cast<uint8_t>(65 + (k - GLFW_KEY_A));
  for (int k = GLFW_KEY_KP_0; k <= GLFW_KEY_KP_9; ++k) table[k] = static_cast<uint8_t>(96 + (k - GLFW_KEY_KP_0));
  for (int k = GLFW_KEY_F1; k <= GLFW_KEY_F24; ++k) table[k] = static_cast<uint8_t>(112 + (k - GLFW_KEY_F1));
  for (const KeyPair& p : kNamedKeys) table[p.glfw] = static_cast<uint8_t>(p.code);
  return table;
}

constexpr std::array<uint8_t, GLFW_KEY_LAST + 1> kKeyTable = BuildTable();

}  // namespace

int VirtualKeyFromGlfw(int glfw_key) {
  // Negative numbers such as GLFW_KEY_UNKNOWN, and values past the table, give 0, the same as a
  // key with no table entry.
  if (glfw_key < 0 || glfw_key > GLFW_KEY_LAST) return 0;
  return kKeyTable[glfw_key];
}

int MouseButtonFromGlfw(int glfw_button) {
  switch (glfw_button) {
    case GLFW_MOUSE_BUTTON_LEFT: return 1;
    case GLFW_MOUSE_BUTTON_RIGHT: return 2;
    case GLFW_MOUSE_BUTTON_MIDDLE: return 3;
    default: break;
  }
  // GLFW_MOUSE_BUTTON_LAST gives 8. A result of 0 means no button, and FeedGlfwMouseButton drops
  // the event.
  if (glfw_button >= GLFW_MOUSE_BUTTON_4 && glfw_button <= GLFW_MOUSE_BUTTON_LAST) {
    return glfw_button + 1;  // GLFW counts from 0: button 4 is index 3
  }
  return 0;
}

void FeedGlfwKey(InputState& input, int glfw_key, int action) {
  // Repeats are skipped, so a held key counts as one hit. Any action other than GLFW_PRESS,
  // including GLFW_RELEASE, marks the key up.
  if (action == GLFW_REPEAT) return;
  int code = VirtualKeyFromGlfw(glfw_key);
  if (code == 0) return;
  input.KeyEvent(code, action == GLFW_PRESS);
}

void FeedGlfwMouseButton(InputState& input, int glfw_button, int action) {
  int button = MouseButtonFromGlfw(glfw_button);
  if (button == 0) return;
  input.MouseButtonEvent(button, action == GLFW_PRESS);
}

}  // namespace platform
