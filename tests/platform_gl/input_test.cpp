#include <gtest/gtest.h>

#include <map>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/glfw_input.h"
#include "platform/input_state.h"

namespace {

using platform::FeedGlfwKey;
using platform::FeedGlfwMouseButton;
using platform::InputState;
using platform::VirtualKeyFromGlfw;

struct KeyCase {
  int glfw;
  int code;
};

// Windows virtual-key codes, from the Windows key list.
const KeyCase kKeyCases[] = {
    {GLFW_KEY_ESCAPE, 27},       {GLFW_KEY_SPACE, 32},          {GLFW_KEY_BACKSPACE, 8},
    {GLFW_KEY_TAB, 9},           {GLFW_KEY_ENTER, 13},          {GLFW_KEY_KP_ENTER, 13},
    {GLFW_KEY_LEFT, 37},         {GLFW_KEY_UP, 38},             {GLFW_KEY_RIGHT, 39},
    {GLFW_KEY_DOWN, 40},         {GLFW_KEY_0, 48},              {GLFW_KEY_1, 49},
    {GLFW_KEY_9, 57},            {GLFW_KEY_A, 65},              {GLFW_KEY_E, 69},
    {GLFW_KEY_Z, 90},            {GLFW_KEY_F1, 112},            {GLFW_KEY_F12, 123},
    {GLFW_KEY_F24, 135},         {GLFW_KEY_LEFT_SHIFT, 160},    {GLFW_KEY_RIGHT_SHIFT, 161},
    {GLFW_KEY_LEFT_CONTROL, 162}, {GLFW_KEY_RIGHT_CONTROL, 163}, {GLFW_KEY_LEFT_ALT, 164},
    {GLFW_KEY_RIGHT_ALT, 165},   {GLFW_KEY_KP_0, 96},           {GLFW_KEY_KP_1, 97},
    {GLFW_KEY_KP_5, 101},        {GLFW_KEY_KP_9, 105},          {GLFW_KEY_KP_MULTIPLY, 106},
    {GLFW_KEY_KP_ADD, 107},      {GLFW_KEY_KP_SUBTRACT, 109},   {GLFW_KEY_KP_DECIMAL, 110},
    {GLFW_KEY_KP_DIVIDE, 111},   {GLFW_KEY_PAGE_UP, 33},        {GLFW_KEY_PAGE_DOWN, 34},
    {GLFW_KEY_END, 35},          {GLFW_KEY_HOME, 36},           {GLFW_KEY_INSERT, 45},
    {GLFW_KEY_DELETE, 46},       {GLFW_KEY_SEMICOLON, 186},     {GLFW_KEY_EQUAL, 187},
    {GLFW_KEY_COMMA, 188},       {GLFW_KEY_MINUS, 189},         {GLFW_KEY_PERIOD, 190},
    {GLFW_KEY_SLASH, 191},       {GLFW_KEY_GRAVE_ACCENT, 192},  {GLFW_KEY_LEFT_BRACKET, 219},
    {GLFW_KEY_BACKSLASH, 220},   {GLFW_KEY_RIGHT_BRACKET, 221}, {GLFW_KEY_APOSTROPHE, 222},
    // Keys without a code.
    {GLFW_KEY_F25, 0},           {GLFW_KEY_KP_EQUAL, 0},        {GLFW_KEY_UNKNOWN, 0},
    {GLFW_KEY_LAST + 1, 0},      {-1000, 0},
};

TEST(KeyTable, MapsGlfwKeysToVirtualKeyCodes) {
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(VirtualKeyFromGlfw(c.glfw), c.code) << "GLFW key " << c.glfw;
  }
}

TEST(KeyTable, EveryCodeBelongsToOneKeyExceptTheTwoEnters) {
  std::map<int, int> owners;  // code -> number of GLFW keys giving it
  for (int k = 0; k <= GLFW_KEY_LAST; ++k) {
    int code = VirtualKeyFromGlfw(k);
    if (code == 0) continue;
    EXPECT_LT(code, InputState::kKeyCount);
    owners[code] += 1;
  }
  for (const auto& [code, count] : owners) {
    EXPECT_EQ(count, code == 13 ? 2 : 1) << "code " << code;
  }
  // 10 digits, 26 letters, 10 keypad digits, 24 function keys and the 47
  // other keys of the table, of which Enter and keypad Enter share 13.
  EXPECT_EQ(owners.size(), 10u + 26 + 10 + 24 + 46);
}

TEST(InputState, KeyHitsCountPressesSinceTheLastReading) {
  InputState in;
  for (int i = 0; i < 3; ++i) {
    FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_PRESS);
    FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_RELEASE);
  }
  EXPECT_EQ(in.KeyHit(32), 3);
  EXPECT_EQ(in.KeyHit(32), 0);  // the reading reset it

  // Held down with auto-repeat: one press, one hit.
  FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_PRESS);
  FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_REPEAT);
  FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_REPEAT);
  EXPECT_TRUE(in.KeyDown(32));
  // A second press without a release in between (a source that repeats with
  // presses) is a repeat too.
  in.KeyEvent(32, true);
  EXPECT_EQ(in.KeyHit(32), 1);
  FeedGlfwKey(in, GLFW_KEY_SPACE, GLFW_RELEASE);
  EXPECT_FALSE(in.KeyDown(32));

  // Counts are per key; reading one leaves the others.
  FeedGlfwKey(in, GLFW_KEY_ESCAPE, GLFW_PRESS);
  FeedGlfwKey(in, GLFW_KEY_1, GLFW_PRESS);
  EXPECT_EQ(in.KeyHit(27), 1);
  EXPECT_EQ(in.KeyHit(49), 1);
  EXPECT_EQ(in.KeyHit(27), 0);
}

TEST(InputState, FlushAndBadCodes) {
  InputState in;
  FeedGlfwKey(in, GLFW_KEY_UP, GLFW_PRESS);
  in.FlushKeys();
  EXPECT_EQ(in.KeyHit(38), 0);
  EXPECT_TRUE(in.KeyDown(38));  // flushing forgets hits, not what is held

  FeedGlfwKey(in, GLFW_KEY_F25, GLFW_PRESS);  // no code: ignored
  for (int bad : {0, -1, 256, 100000}) {
    in.KeyEvent(bad, true);
    EXPECT_FALSE(in.KeyDown(bad));
    EXPECT_EQ(in.KeyHit(bad), 0);
  }
  EXPECT_EQ(in.KeyPressCount(), 1u);  // only the Up press counted
  EXPECT_EQ(in.LastKeyPressed(), 38);
}

TEST(InputState, MouseButtonsAndHits) {
  InputState in;
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS);
  FeedGlfwMouseButton(in, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE);
  EXPECT_TRUE(in.MouseDown(1));
  EXPECT_TRUE(in.MouseDown(2));
  EXPECT_FALSE(in.MouseDown(3));
  EXPECT_EQ(in.MouseHit(1), 1);
  EXPECT_EQ(in.MouseHit(2), 2);
  EXPECT_EQ(in.MouseHit(3), 1);
  EXPECT_EQ(in.MouseHit(2), 0);
  EXPECT_EQ(platform::MouseButtonFromGlfw(GLFW_MOUSE_BUTTON_4), 4);
  EXPECT_EQ(platform::MouseButtonFromGlfw(GLFW_MOUSE_BUTTON_LAST + 1), 0);
  EXPECT_FALSE(in.MouseDown(0));
  EXPECT_FALSE(in.MouseDown(9));
}

TEST(InputState, MouseSpeedsCountSinceTheirLastReading) {
  InputState in;
  in.MouseMoveEvent(10, 20);
  in.MouseMoveEvent(12, 25);
  EXPECT_EQ(in.MouseX(), 12);
  EXPECT_EQ(in.MouseY(), 25);
  EXPECT_EQ(in.MouseXSpeed(), 12);  // from the start at (0, 0)
  in.MouseMoveEvent(7, 30);
  EXPECT_EQ(in.MouseXSpeed(), -5);  // 7 - 12
  EXPECT_EQ(in.MouseYSpeed(), 30);  // y not read before: 30 - 0
  EXPECT_EQ(in.MouseXSpeed(), 0);
  EXPECT_EQ(in.MouseYSpeed(), 0);

  // Wheel: whole notches of the running sum.
  in.MouseWheelEvent(1.0);
  in.MouseWheelEvent(1.0);
  in.MouseWheelEvent(0.5);
  EXPECT_EQ(in.MouseZ(), 2);  // 2.5 truncated
  EXPECT_EQ(in.MouseZSpeed(), 2);
  in.MouseWheelEvent(-3.0);  // -0.5 truncates to 0
  EXPECT_EQ(in.MouseZ(), 0);
  EXPECT_EQ(in.MouseZSpeed(), -2);

  in.MouseMoveEvent(50, 60);
  in.FlushMouse();
  EXPECT_EQ(in.MouseXSpeed(), 0);
  EXPECT_EQ(in.MouseYSpeed(), 0);
}

TEST(InputState, SystemInputIsOneObject) {
  EXPECT_EQ(&platform::SystemInput(), &platform::SystemInput());
}

}  // namespace
