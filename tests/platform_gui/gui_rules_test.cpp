// Rules of the GUI layer that need no window: hot-key table, held keys, open
// menus and their hold of the keyboard, the toolkit's key and button codes,
// icon strips and the timer's schedule.

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/mousestate.h>

#include <algorithm>
#include <vector>

#include "platform/gui/gui_app.h"
#include "platform/gui/held_keys.h"
#include "platform/gui/hot_keys.h"
#include "platform/gui/icon_strip.h"
#include "platform/gui/menu_keyboard.h"
#include "platform/gui/open_menus.h"
#include "platform/gui/tick_schedule.h"
#include "platform/gui/wx_keys.h"

namespace gui = platform::gui;

namespace {

// The table keys each entry by code and modifier set together. Set on an existing pair replaces
// its event, so code 27 set twice still leaves a count of 3 and data 2. Find matches only the
// exact modifiers: plain 32 and Shift+32 are separate entries, and Control+32 finds nothing rather
// than falling back to plain 32.
TEST(HotKeyTable, FindsThePreparedEventOfAKeyWithExactlyItsModifiers) {
  gui::HotKeyTable table;
  // Only the local's address is used, as a distinct source pointer that event equality compares.
  const int toolbar = 0;
  table.Set(32, 0, {gui::kEventGadgetAction, &toolbar, 0});
  table.Set(32, gui::kModifierShift, {gui::kEventGadgetAction, &toolbar, 9});
  table.Set(27, 0, {gui::kEventMenuAction, nullptr, 1});
  table.Set(27, 0, {gui::kEventMenuAction, nullptr, 2});  // replaces
  EXPECT_EQ(table.Count(), 3);
  ASSERT_NE(table.Find(32, 0), nullptr);
  // The parentheses keep the commas of the braced event from splitting the macro's arguments.
  EXPECT_EQ(*table.Find(32, 0), (gui::Event{gui::kEventGadgetAction, &toolbar, 0}));
  EXPECT_EQ(table.Find(32, gui::kModifierShift)->data, 9);
  EXPECT_EQ(table.Find(32, gui::kModifierControl), nullptr);
  EXPECT_EQ(table.Find(27, 0)->data, 2);
  EXPECT_EQ(table.Find(65, 0), nullptr);
  // Removing the plain entry leaves Shift+32 in place, so the count drops from 3 to 2.
  table.Remove(32, 0);
  EXPECT_EQ(table.Find(32, 0), nullptr);
  EXPECT_EQ(table.Count(), 2);
}

// Press returns true only when the key is already down, which is how a repeat is told from a fresh
// press. Releasing a key that was never pressed changes nothing.
TEST(HeldKeys, APressOfAKeyAlreadyDownIsARepeatUntilItIsReleased) {
  gui::HeldKeys held;
  EXPECT_FALSE(held.Press(32));
  EXPECT_TRUE(held.Press(32));
  EXPECT_TRUE(held.Press(32));
  EXPECT_FALSE(held.Press(87)) << "another key is a press of its own";
  held.Release(32);
  EXPECT_FALSE(held.Down(32));
  EXPECT_FALSE(held.Press(32)) << "pressed anew";
  held.Release(99);  // never down: nothing
  // Code 0 is never recorded, so a second press of it still reads as fresh.
  EXPECT_FALSE(held.Press(0));
  EXPECT_FALSE(held.Press(0)) << "a key without a code is never held";
  // ReleaseAll clears every held key at once, so both 32 and 87 press anew.
  held.ReleaseAll();
  EXPECT_FALSE(held.Press(32));
  EXPECT_FALSE(held.Press(87));
}

// PostHotKey returns true when the key was used as a hot key, and false when it should go on to
// the rest of the program. Either way it marks the key held, and a press already held posts
// nothing.
TEST(HotKeyTable, APressPostsItsHotKeyARepeatMergesAndEscGetsIntoAFullQueue) {
  const int toolbar = 0;
  gui::HotKeyTable table;
  const gui::Event space{gui::kEventGadgetAction, &toolbar, 0};
  const gui::Event esc{gui::kEventMenuAction, nullptr, 1};
  table.Set(32, 0, space);
  table.Set(gui::kKeyEscape, 0, esc);
  // No menu is open, so hot keys act.
  const gui::OpenMenus menus;
  gui::HeldKeys held;
  gui::EventQueue queue;
  // There is no entry for 65, yet the key is still marked held.
  EXPECT_FALSE(gui::PostHotKey(65, 0, false, menus, table, held, queue)) << "no hot key: the key goes on";
  EXPECT_TRUE(held.Down(65));
  // Shift+32 has no entry although plain 32 does, because modifiers must match exactly.
  EXPECT_FALSE(gui::PostHotKey(32, gui::kModifierShift, false, menus, table, held, queue));
  held.ReleaseAll();
  // Held: one action for any number of presses, also one the toolkit marks.
  EXPECT_TRUE(gui::PostHotKey(32, 0, false, menus, table, held, queue));
  // These 30 presses arrive while 32 is still held from the first. Each is swallowed as a repeat:
  // the call returns true, but the queue stays at one event.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(gui::PostHotKey(32, 0, false, menus, table, held, queue));
  EXPECT_EQ(queue.Size(), 1);
  held.Release(32);
  // 32 was released, yet the toolkit's repeat flag alone also suppresses the post while still
  // returning true.
  EXPECT_TRUE(gui::PostHotKey(32, 0, true, menus, table, held, queue));
  EXPECT_EQ(queue.Size(), 1);
  // Released and pressed again: a second action.
  held.Release(32);
  // A fresh press after a release queues a second event.
  gui::PostHotKey(32, 0, false, menus, table, held, queue);
  EXPECT_EQ(queue.Size(), 2);

  // Two events are already queued, so kCapacity minus 2 paint events fill the queue exactly.
  for (int i = 2; i < gui::EventQueue::kCapacity; ++i) queue.Post({gui::kEventGadgetPaint, nullptr, i});
  held.Release(32);
  gui::PostHotKey(32, 0, false, menus, table, held, queue);
  EXPECT_EQ(queue.Size(), gui::EventQueue::kCapacity) << "a full queue drops a new press of SPACE";
  EXPECT_TRUE(gui::PostHotKey(gui::kKeyEscape, 0, false, menus, table, held, queue));
  EXPECT_EQ(queue.Size(), gui::EventQueue::kCapacity + 1) << "but never Esc";
  gui::Event last;
  // Draining the whole queue leaves `last` holding the newest event, which shows Esc went in
  // behind everything else.
  while (queue.Poll(&last)) {
  }
  EXPECT_EQ(last, esc);
}

// Any is true while some menu is open. Opened, Closed and CloseAll return true only when that
// state turns. A menu reported open twice needs one close. A close of a menu never opened is
// ignored. A close with no menu named, or CloseAll, ends them all. A null open still counts as a
// menu.
TEST(OpenMenus, StaysOpenUntilEveryOpenedMenuHasClosed) {
  // Distinct locals give distinct menu addresses, which is all OpenMenus compares.
  const int file = 0, submenu = 0, presets = 0, other = 0;
  enum Act { kOpen, kClose, kCloseAll };
  struct Step {
    Act act;
    const void* menu;
    bool open_after;
    bool turned;  // the first menu opened, or the last one closed
  };
  const Step steps[] = {
      {kOpen, &file, true, true},
      {kOpen, &file, true, false},  // reported twice, closed once
      {kOpen, &submenu, true, false},
      {kClose, &file, true, false},  // the submenu's own close may come later
      {kClose, &other, true, false},
      {kClose, &submenu, false, true},
      {kClose, &submenu, false, false},
      {kCloseAll, nullptr, false, false},
      {kOpen, &presets, true, true},
      {kClose, nullptr, false, true},  // an unnamed close ends them all
      {kOpen, nullptr, true, true},
      {kClose, nullptr, false, true},
      {kClose, nullptr, false, false},
      {kOpen, &file, true, true},
      {kOpen, &presets, true, false},
      {kCloseAll, nullptr, false, true},
  };
  gui::OpenMenus menus;
  EXPECT_FALSE(menus.Any());
  int n = 0;
  // `n` only labels failures with the step's index.
  for (const Step& step : steps) {
    bool turned = false;
    if (step.act == kOpen) turned = menus.Opened(step.menu);
    if (step.act == kClose) turned = menus.Closed(step.menu);
    if (step.act == kCloseAll) turned = menus.CloseAll();
    EXPECT_EQ(menus.Any(), step.open_after) << "step " << n;
    EXPECT_EQ(turned, step.turned) << "step " << n;
    ++n;
  }
}

// Take and GiveBack nest, so two Takes need two GiveBacks before Taken is false. Keys down at the
// final GiveBack become held over and stay so until released. StillDown drops held-over keys
// absent from the display's list but adds none. ForgetKeys clears the keys tracked as down. Code 0
// is never held over.
TEST(MenuKeyboard, NoKeyActsWhileAMenuHoldsItAndAKeyDownAsItClosesActsOnceReleased) {
  // X key codes.
  constexpr unsigned kLeft = 113, kUp = 111, kEsc = 9, kI = 31, kReturn = 36;
  enum Act { kPress, kRelease, kTake, kGiveBack, kStillDown, kForget };
  struct Step {
    const char* what;
    Act act;
    std::vector<unsigned> codes;  // the keys pressed or released; the display's keys down
    bool taken;
    // HeldOver reports nothing while the keyboard is taken, so every step with `taken` set expects
    // an empty list here.
    std::vector<unsigned> held_over;
  };
  const Step steps[] = {
      {"Left goes down", kPress, {kLeft}, false, {}},
      {"File opens", kTake, {}, true, {}},
      {"Esc goes down in the menu", kPress, {kEsc}, true, {}},
      {"the menu closes, Left and Esc still down", kGiveBack, {}, false, {kLeft, kEsc}},
      {"I goes down right after the close, however late the program gets round to it", kPress, {kI}, false,
       {kLeft, kEsc}},
      {"the display has every key down but Up", kStillDown, {kLeft, kEsc, kI, kReturn}, false, {kLeft, kEsc}},
      {"Esc goes up", kRelease, {kEsc}, false, {kLeft}},
      {"a key never held goes up", kRelease, {kUp}, false, {kLeft}},
      {"I goes up", kRelease, {kI}, false, {kLeft}},
      {"File opens again", kTake, {}, true, {}},
      {"Return goes down in the menu, picks an item", kPress, {kReturn}, true, {}},
      {"a second window's menu opens", kTake, {}, true, {}},
      {"one of them closes", kGiveBack, {}, true, {}},
      {"the other closes", kGiveBack, {}, false, {kLeft, kReturn}},
      {"Return goes up in a dialog", kRelease, {kReturn}, false, {kLeft}},
      {"a close no window took the keyboard for", kGiveBack, {}, false, {kLeft}},
      {"the display has Left up: its release went unseen", kStillDown, {kEsc}, false, {}},
      {"a menu opens, Left no longer down", kTake, {}, true, {}},
      {"the menu closes", kGiveBack, {}, false, {}},
      {"Up goes down, a menu opens", kPress, {kUp}, false, {}},
      {"a menu opens", kTake, {}, true, {}},
      {"the window loses the keyboard meanwhile", kForget, {}, true, {}},
      {"the menu closes: Up's release may have gone elsewhere", kGiveBack, {}, false, {}},
      {"Left goes down again", kPress, {kLeft}, false, {}},
      {"a menu opens and closes", kTake, {}, true, {}},
      {"Left held over", kGiveBack, {}, false, {kLeft}},
      {"the window loses the keyboard", kForget, {}, false, {}},
      {"a key of no code goes down", kPress, {0}, false, {}},
      {"a menu opens", kTake, {}, true, {}},
      {"the menu closes: a key of no code is never held over", kGiveBack, {}, false, {}},
  };
  gui::MenuKeyboard keyboard;
  // Before any step, every code acts, including 0.
  const unsigned codes[] = {kLeft, kUp, kEsc, kI, kReturn, 0u};
  for (unsigned code : codes) EXPECT_TRUE(keyboard.Acts(code)) << code;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (unsigned code : step.codes) {
      if (step.act == kPress) keyboard.Pressed(code);
      if (step.act == kRelease) keyboard.Released(code);
    }
    if (step.act == kTake) keyboard.Take();
    if (step.act == kGiveBack) keyboard.GiveBack();
    if (step.act == kStillDown) keyboard.StillDown(step.codes);
    if (step.act == kForget) keyboard.ForgetKeys();
    EXPECT_EQ(keyboard.Taken(), step.taken);
    // Acts must equal "neither taken nor held over" for each code on every step.
    for (unsigned code : codes) {
      const bool held = std::find(step.held_over.begin(), step.held_over.end(), code) != step.held_over.end();
      EXPECT_EQ(keyboard.HeldOver(code), held) << code;
      EXPECT_EQ(keyboard.Acts(code), !step.taken && !held) << code;
    }
  }
}

// With a menu open, PostHotKey returns false for every key, Esc included, and does not mark the
// key held. The key's release then goes to the menu, so no stale held key is left behind. Once the
// menu closes, each key posts its event in call order.
TEST(HotKeyTable, WhileAMenuIsOpenKeysGoToItAndHotKeysActAgainOnceItCloses) {
  const int toolbar = 0, file = 0;
  struct Key {
    int code;
    gui::Event event;
  };
  const Key keys[] = {
      {gui::kKeyEscape, {gui::kEventMenuAction, &file, 1}},  // Exit
      {13, {gui::kEventGadgetAction, &toolbar, 3}},          // RETURN: screenshot
      {69, {gui::kEventGadgetAction, &toolbar, 2}},          // E: export
      {32, {gui::kEventGadgetAction, &toolbar, 0}},          // SPACE: new planet
      {52, {gui::kEventMenuAction, &file, 3}},               // 4: screenshot size
  };
  gui::HotKeyTable table;
  for (const Key& key : keys) table.Set(key.code, 0, key.event);
  gui::OpenMenus menus;
  gui::HeldKeys held;
  gui::EventQueue queue;

  // One menu open is enough to send every key past the table.
  menus.Opened(&file);
  for (const Key& key : keys) {
    EXPECT_FALSE(gui::PostHotKey(key.code, 0, false, menus, table, held, queue)) << key.code << " goes to the menu";
    EXPECT_FALSE(held.Down(key.code)) << key.code << ": its release goes to the menu too";
  }
  EXPECT_EQ(queue.Size(), 0) << "not even Esc acts behind the menu";

  // Closed by a pick or by Esc alike: each key acts again, in order.
  menus.Closed(&file);
  for (const Key& key : keys) {
    EXPECT_TRUE(gui::PostHotKey(key.code, 0, false, menus, table, held, queue)) << key.code;
  }
  for (const Key& key : keys) {
    gui::Event e;
    ASSERT_TRUE(queue.Poll(&e));
    EXPECT_EQ(e, key.event) << key.code;
  }
}

// GuiApp's static table accepts SetHotKeyEvent without Start, which this file never calls. The
// entry is removed afterwards so later tests sharing the process table do not find code 200.
TEST(HotKeyTable, TheProcessTableWorksBeforeTheToolkitRuns) {
  gui::GuiApp::SetHotKeyEvent(200, 0, {gui::kEventMenuAction, nullptr, 77});
  ASSERT_NE(gui::GuiApp::HotKeys().Find(200, 0), nullptr);
  EXPECT_EQ(gui::GuiApp::HotKeys().Find(200, 0)->data, 77);
  gui::GuiApp::HotKeys().Remove(200, 0);
}

// VirtualKeyFromWx maps letters of either case to the uppercase code ('z' gives 90). The numpad
// arrows share the plain arrows' codes, and both Enter keys give 13. The raw value picks the left
// or right modifier. A key without a code maps to 0.
TEST(WxKeys, MapsTheToolkitsKeysToVirtualKeyCodes) {
  struct Case {
    int key_code;
    unsigned raw;
    int expected;
  };
  const Case cases[] = {
      {WXK_SPACE, 0, 32},
      {WXK_BACK, 0, 8},
      {WXK_TAB, 0, 9},
      {WXK_RETURN, 0, 13},
      {WXK_NUMPAD_ENTER, 0, 13},
      {WXK_ESCAPE, 0, 27},
      {WXK_LEFT, 0, 37},
      {WXK_UP, 0, 38},
      {WXK_RIGHT, 0, 39},
      {WXK_DOWN, 0, 40},
      {WXK_NUMPAD_LEFT, 0, 37},
      {'0', 0, 48},
      {'9', 0, 57},
      {'A', 0, 65},
      {'z', 0, 90},
      {'W', 0, 87},
      {WXK_F1, 0, 112},
      {WXK_F24, 0, 135},
      {WXK_NUMPAD0, 0, 96},
      {WXK_NUMPAD9, 0, 105},
      {WXK_NUMPAD_ADD, 0, 107},
      {WXK_DELETE, 0, 46},
      {WXK_INSERT, 0, 45},
      {WXK_PAGEUP, 0, 33},
      {WXK_HOME, 0, 36},
      {';', 0, 186},
      {'\'', 0, 222},
      {'[', 0, 219},
      // Modifiers by side, from the X key symbol: Shift_L/R, Control_L/R, Alt_L/R.
      {WXK_SHIFT, 0xffe1, 160},
      {WXK_SHIFT, 0xffe2, 161},
      {WXK_CONTROL, 0xffe3, 162},
      {WXK_CONTROL, 0xffe4, 163},
      {WXK_ALT, 0xffe9, 164},
      {WXK_ALT, 0xffea, 165},
      // No code.
      {WXK_NONE, 0, 0},
      {WXK_NUMPAD_EQUAL, 0, 0},
      {'!', 0, 0},
  };
  // The failure message names the toolkit key code, since the expected values alone would not
  // identify the case.
  for (const Case& c : cases) {
    EXPECT_EQ(gui::VirtualKeyFromWx(c.key_code, c.raw), c.expected) << "key code " << c.key_code;
  }
}

// ModifiersFromWx takes Shift, Control and Alt in that order, as the Control-only call shows, and
// ORs their flags. MouseButtonFromWx swaps right and middle, gives AUX2 the number 5, and gives no
// button 0.
TEST(WxKeys, MapsModifiersAndMouseButtons) {
  EXPECT_EQ(gui::ModifiersFromWx(false, false, false), 0);
  EXPECT_EQ(gui::ModifiersFromWx(true, true, true), gui::kModifierShift | gui::kModifierControl | gui::kModifierAlt);
  EXPECT_EQ(gui::ModifiersFromWx(false, true, false), gui::kModifierControl);
  // The toolkit counts left, middle, right; the system left, right, middle.
  EXPECT_EQ(gui::MouseButtonFromWx(wxMOUSE_BTN_LEFT), 1);
  EXPECT_EQ(gui::MouseButtonFromWx(wxMOUSE_BTN_RIGHT), 2);
  EXPECT_EQ(gui::MouseButtonFromWx(wxMOUSE_BTN_MIDDLE), 3);
  EXPECT_EQ(gui::MouseButtonFromWx(wxMOUSE_BTN_AUX2), 5);
  EXPECT_EQ(gui::MouseButtonFromWx(wxMOUSE_BTN_NONE), 0);
}

// A strip of three 4 x 4 icons: red, blank (transparent), one colour.
platform::PixmapPtr TestStrip() {
  // The height sets the icon size, so a 12 x 4 strip holds three 4 x 4 icons.
  auto strip = platform::Pixmap::Create(12, 4, platform::kFormatRGBA8888);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Red on opaque black gives icon 0 two colours, so it is not blank. Pixel (2,2) lies on the
      // diagonal and (3,2) does not.
      strip->WritePixel(x, y, x == y ? 0xFFFF0000u : 0xFF000000u);           // a red diagonal
      strip->WritePixel(4 + x, y, (x + y) % 2 ? 0x00123456u : 0x00000000u);  // colours, but no alpha
      strip->WritePixel(8 + x, y, 0xFF808080u);
    }
  }
  return strip;
}

// Count is width divided by icon size. Out of range, Icon returns null and Blank returns false.
TEST(IconStrip, CutsSquareIconsAndTellsBlankOnes) {
  const gui::IconStripPtr strip = gui::IconStrip::FromPixmap(TestStrip());
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Count(), 3);
  EXPECT_EQ(strip->IconSize(), 4);
  const platform::PixmapPtr first = strip->Icon(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 4);
  EXPECT_EQ(first->Format(), platform::kFormatRGBA8888);
  EXPECT_EQ(first->ReadPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(first->ReadPixel(3, 2), 0xFF000000u);
  EXPECT_EQ(strip->Icon(2)->ReadPixel(0, 3), 0xFF808080u);
  EXPECT_FALSE(strip->Blank(0));
  EXPECT_TRUE(strip->Blank(1));  // fully transparent
  EXPECT_TRUE(strip->Blank(2));  // one colour
  EXPECT_EQ(strip->Icon(3), nullptr);
  EXPECT_EQ(strip->Icon(-1), nullptr);
  EXPECT_FALSE(strip->Blank(3));
}

// Null input, a strip taller than wide (4 x 8) and a missing file all give no strip. A 10 x 4
// strip drops its partial icon. The RGB888 case shows a format without alpha is also accepted.
TEST(IconStrip, RefusesWhatIsNoStrip) {
  EXPECT_EQ(gui::IconStrip::FromPixmap(nullptr), nullptr);
  EXPECT_EQ(gui::IconStrip::FromPixmap(platform::Pixmap::Create(4, 8, platform::kFormatRGBA8888)), nullptr);
  EXPECT_EQ(gui::IconStrip::Load(std::string(ORBISCAPE_TEST_OUT_DIR) + "/no such strip.png"), nullptr);
  // A strip 2.5 icons wide holds two whole icons.
  EXPECT_EQ(gui::IconStrip::FromPixmap(platform::Pixmap::Create(10, 4, platform::kFormatRGB888))->Count(), 2);
}

// Due times are derived from the start, not by adding a rounded period, so rounding never builds
// up. Delays are differences of successive due times (16, 33-16, 50-33, 66-50), and 60 of them end
// at exactly 60 * 1000 / 60 ms.
TEST(TickSchedule, SixtyTicksTakeExactlyOneSecond) {
  // Tick n is due at n * 1000 div 60 ms: 0, 16, 33, 50, 66, 83, 100, ...
  gui::TickSchedule schedule(60);
  // Starting at 5000 shows the schedule runs relative to Start, not to clock zero.
  int32_t now = 5000;
  schedule.Start(now);
  int32_t total = 0;
  std::vector<int32_t> first;
  // Advancing `now` by exactly each delay makes every tick fire on time.
  for (int tick = 0; tick < 60; ++tick) {  // each tick fires when due
    const int32_t delay = schedule.NextDelay(now);
    if (first.size() < 4) first.push_back(delay);
    now += delay;
    total += delay;
  }
  EXPECT_EQ(first, (std::vector<int32_t>{16, 17, 17, 16}));
  EXPECT_EQ(total, 1000);
}

// Due times from 0 are 16, 33, 50 and 66. At 20, a tick late by less than a period keeps the
// schedule: 33 minus 20 is 13. At 30, an early tick still moves on to the next due time, 50.
TEST(TickSchedule, ALateTickRestartsTheScheduleInsteadOfABurst) {
  gui::TickSchedule schedule(60);
  schedule.Start(0);
  EXPECT_EQ(schedule.NextDelay(0), 16);   // tick 1 due at 16
  EXPECT_EQ(schedule.NextDelay(20), 13);  // tick 1 fired late at 20: tick 2 due at 33
  EXPECT_EQ(schedule.NextDelay(30), 20);  // early: tick 3 due at 50
  EXPECT_EQ(schedule.NextDelay(49), 17);  // tick 4 due at 66
  // Fired 500 ms after its time: no catching up, tick due one period on.
  EXPECT_EQ(schedule.NextDelay(566), 16);
  EXPECT_EQ(schedule.NextDelay(582), 17);  // 566 + 33 = 599
  // Slightly late (less than a period) is caught up: at least 1 ms.
  EXPECT_EQ(schedule.NextDelay(610), 6);  // due 566 + 50 = 616
}

// Starting 20 ms below INT32_MAX, 120 ticks must still total 120 * 1000 / 60 = 2000 ms as the
// clock wraps negative.
TEST(TickSchedule, KeepsItsPaceAcrossTheClocksWrap) {
  gui::TickSchedule schedule(60);
  int32_t now = INT32_MAX - 20;
  schedule.Start(now);
  int32_t total = 0;
  for (int tick = 0; tick < 120; ++tick) {
    const int32_t delay = schedule.NextDelay(now);
    // The addition is done unsigned because signed overflow is undefined. The cast back wraps past
    // INT32_MAX into negative milliseconds, as the clock does.
    now = static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(delay));
    total += delay;
  }
  EXPECT_EQ(total, 2000);
}

}  // namespace
