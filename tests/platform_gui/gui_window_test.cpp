// The GUI layer on a real display (Xvfb in CI): gadgets, their events in
// the queue, and the OpenGL canvas with its offscreen frame.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include "gl_required.h"
#include "gui_toolkit.h"
#include "platform/draw2d.h"
#include "platform/gui/gl_canvas.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/list_box.h"
#include "platform/gui/main_window.h"
#include "platform/gui/splitter.h"
#include "platform/gui/toolbar.h"
#include "platform/input_state.h"
// Last: Xlib's macros (None, Bool, Status) would clash with the others.
#include <GL/glx.h>

#include <cstring>

namespace gui = platform::gui;

namespace {

class GuiWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!gui::GuiApp::Start(&why)) SKIP_OR_FAIL_WITHOUT_GL() << "no GUI toolkit here: " << why;
    window_ =
        gui::MainWindow::Create("Layer test", 40, 40, 640, 400,
                                gui::kWindowTitleBar | gui::kWindowResizable | gui::kWindowMenu | gui::kWindowStatus);
    ASSERT_NE(window_, nullptr);
    Settle();
    gui::GuiApp::Queue().Clear();
  }
  void TearDown() override {
    window_.reset();
    gui::GuiApp::ProcessPending();
    gui::GuiApp::Queue().Clear();
  }

  // Lets the toolkit lay out and draw for a while.
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      gui::Event ignored;
      gui::GuiApp::WaitEvent(&ignored, 10);
    }
  }

  // What the toolkit reports as the first menu of the window's bar opens
  // (wxEVT_MENU_OPEN) or closes (wxEVT_MENU_CLOSE).
  static void ReportMenu(const gui::MainWindowPtr& window, wxEventType type) {
    auto* frame = static_cast<wxFrame*>(window->NativeWindow());
    wxMenuEvent event(type, 0, frame->GetMenuBar()->GetMenu(0));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
  }

  // Events of the queue until it stays empty for a moment.
  static std::vector<gui::Event> Pending() {
    std::vector<gui::Event> events;
    gui::Event e;
    while (gui::GuiApp::WaitEvent(&e, 100)) events.push_back(e);
    return events;
  }

  gui::MainWindowPtr window_;
};

TEST_F(GuiWindowTest, WindowHasItsTitleAndStatusTextAndOnlyReportsACloseRequest) {
  EXPECT_EQ(window_->Title(), "Layer test");
  window_->SetStatusText("Saving Noisemap...");
  EXPECT_EQ(window_->StatusText(), "Saving Noisemap...");
  EXPECT_TRUE(window_->Visible());

  window_->NativeWindow()->Close();  // what the close button does
  bool closed = false;
  for (const gui::Event& e : Pending())
    closed = closed || (e.id == gui::kEventWindowClose && e.source == window_->Source());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(window_->Visible()) << "the program decides whether the window closes";
}

TEST_F(GuiWindowTest, SplitterPanesListAndToolbarKeepTheirContract) {
  auto splitter = gui::Splitter::Create(*window_, 0, 0, window_->ClientWidth(), window_->ClientHeight());
  ASSERT_NE(splitter, nullptr);
  splitter->SetSidePaneSize(150);
  auto list = gui::ListBox::Create(splitter->SidePane(), 0, 0, 150, splitter->SidePane().ClientHeight() + 1);
  ASSERT_NE(list, nullptr);
  list->FollowParentEdges();
  for (const char* name : {"Acid", "Brown Dwarf", "Temperate"}) list->AddItem(name, 0, std::string(name) + "!");
  Settle();
  EXPECT_EQ(splitter->SidePaneSize(), 150);
  EXPECT_EQ(splitter->SidePane().Width(), 150);

  // Selecting by the program posts nothing.
  gui::GuiApp::Queue().Clear();
  list->SelectItem(2);
  list->SelectItem(1);
  EXPECT_EQ(list->SelectedItem(), 1);
  EXPECT_EQ(list->ItemText(1), "Brown Dwarf");
  EXPECT_EQ(list->ItemTip(1), "Brown Dwarf!");
  EXPECT_EQ(list->ItemText(3), "");
  for (const gui::Event& e : Pending()) EXPECT_NE(e.id, gui::kEventGadgetSelect);

  // A strip of icon, blank, icon: the blank one is a separator that keeps
  // its item number; item 2 is a toggle item.
  auto pixels = platform::Pixmap::Create(48, 16, platform::kFormatRGBA8888);
  for (int x = 0; x < 48; ++x) {
    if (x < 16 || x >= 32) pixels->WritePixel(x, x % 16, 0xFF0000FFu);
  }
  auto toolbar = gui::Toolbar::Create(*window_, gui::IconStrip::FromPixmap(pixels), {2});
  ASSERT_NE(toolbar, nullptr);
  toolbar->SetTips({"first", "separator", "toggle"});
  EXPECT_EQ(toolbar->ItemCount(), 3);
  EXPECT_TRUE(toolbar->IsSeparator(1));
  EXPECT_FALSE(toolbar->IsSeparator(2));
  EXPECT_TRUE(toolbar->IsToggle(2));
  EXPECT_FALSE(toolbar->IsToggle(0));
  EXPECT_EQ(toolbar->Tip(2), "toggle");
  toolbar->SetItemPressed(2, true);
  toolbar->SetItemPressed(0, true);
  EXPECT_TRUE(toolbar->ItemPressed(2));
  EXPECT_FALSE(toolbar->ItemPressed(0));
  toolbar->SetItemPressed(2, false);
  EXPECT_FALSE(toolbar->ItemPressed(2));

  // A click on the third tool (what the toolkit sends) is a gadget action
  // with item 2.
  auto* bar = static_cast<wxToolBar*>(toolbar->NativeWindow());
  gui::GuiApp::Queue().Clear();
  wxCommandEvent click(wxEVT_TOOL, bar->GetToolByPos(2)->GetId());
  click.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(click);
  gui::Event e;
  ASSERT_TRUE(gui::GuiApp::Queue().Poll(&e));
  EXPECT_EQ(e, (gui::Event{gui::kEventGadgetAction, toolbar->Source(), 2}));
}

TEST_F(GuiWindowTest, MenuItemsPostTheirTagAndRegisterTheirHotKeys) {
  const gui::MenuPtr file = gui::Menu::Create("File", 0, window_->WindowMenu());
  const gui::MenuPtr exit = gui::Menu::Create("Exit", 1, file, 27, 0);
  const gui::MenuPtr sizes = gui::Menu::Create("Screenshot", 0, window_->WindowMenu());
  const gui::MenuPtr wide = gui::Menu::Create("Wide  1280x800", 5, sizes, '6', 0);
  wide->SetIcon(gui::IconStrip::FromPixmap(platform::Pixmap::Create(32, 16, platform::kFormatRGBA8888)), 1);
  window_->UpdateMenuBar();
  auto* frame = static_cast<wxFrame*>(window_->NativeWindow());
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabelText(1), "Screenshot");
  const int id = bar->FindMenuItem("Screenshot", "Wide  1280x800");
  ASSERT_NE(id, wxNOT_FOUND);

  gui::GuiApp::Queue().Clear();
  wxCommandEvent choice(wxEVT_MENU, id);
  choice.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(choice);
  gui::Event e;
  ASSERT_TRUE(gui::GuiApp::Queue().Poll(&e));
  EXPECT_EQ(e, (gui::Event{gui::kEventMenuAction, wide->Source(), 5}));
  ASSERT_NE(gui::GuiApp::HotKeys().Find('6', 0), nullptr);
  EXPECT_EQ(*gui::GuiApp::HotKeys().Find('6', 0), e);
  EXPECT_EQ(gui::GuiApp::HotKeys().Find(27, 0)->source, exit->Source());

  // Building the bar again replaces it: one "File" menu, not two.
  window_->UpdateMenuBar();
  EXPECT_EQ(bar->GetMenuCount(), 2u);
  gui::GuiApp::HotKeys().Remove('6', 0);
  gui::GuiApp::HotKeys().Remove(27, 0);
}

TEST_F(GuiWindowTest, KeysGoToAnOpenMenuAndHotKeysActAgainOnceItCloses) {
  const gui::MenuPtr file = gui::Menu::Create("File", 0, window_->WindowMenu());
  const gui::MenuPtr exit = gui::Menu::Create("Exit", 1, file, gui::kKeyEscape, 0);
  const int toolbar = 0;
  gui::GuiApp::SetHotKeyEvent('E', 0, {gui::kEventGadgetAction, &toolbar, 2});
  window_->UpdateMenuBar();
  auto* frame = static_cast<wxFrame*>(window_->NativeWindow());
  const auto report = [&](wxEventType type) { ReportMenu(window_, type); };
  // A press and release as the window's key hook sees it: true when the
  // key went no further.
  const auto press = [&](int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(frame);
    const bool handled = frame->GetEventHandler()->ProcessEvent(key);
    gui::GuiApp::Keys().ReleaseAll();
    return handled;
  };
  const gui::Event exit_event{gui::kEventMenuAction, exit->Source(), 1};
  const gui::Event export_event{gui::kEventGadgetAction, &toolbar, 2};

  gui::GuiApp::Queue().Clear();
  report(wxEVT_MENU_OPEN);
  EXPECT_FALSE(press(WXK_ESCAPE)) << "Esc goes on to the menu";
  EXPECT_FALSE(press('E'));
  EXPECT_EQ(gui::GuiApp::Queue().Size(), 0);
  report(wxEVT_MENU_CLOSE);
  EXPECT_TRUE(press('E'));
  EXPECT_TRUE(press(WXK_ESCAPE));
  gui::Event e;
  ASSERT_TRUE(gui::GuiApp::Queue().Poll(&e));
  EXPECT_EQ(e, export_event);
  ASSERT_TRUE(gui::GuiApp::Queue().Poll(&e));
  EXPECT_EQ(e, exit_event);

  // A menu bar built anew while a menu was open leaves no menu open.
  report(wxEVT_MENU_OPEN);
  window_->UpdateMenuBar();
  EXPECT_TRUE(press('E'));
  ASSERT_TRUE(gui::GuiApp::Queue().Poll(&e));
  EXPECT_EQ(e, export_event);
  gui::GuiApp::HotKeys().Remove('E', 0);
  gui::GuiApp::HotKeys().Remove(gui::kKeyEscape, 0);
}

// The canvas's keys go up as a menu opens, as when the window loses the
// keyboard: the menu takes their releases. Keys held over from the menu
// (down as it closed) act in neither the canvas nor the hot keys until
// they are released.
TEST_F(GuiWindowTest, AnOpenMenuLetsGoOfTheCanvasKeysAndKeysHeldOverActOnlyOnceReleased) {
  const gui::MenuPtr file = gui::Menu::Create("File", 0, window_->WindowMenu());
  gui::Menu::Create("Exit", 1, file);
  const int toolbar = 0;
  gui::GuiApp::SetHotKeyEvent('E', 0, {gui::kEventGadgetAction, &toolbar, 2});
  window_->UpdateMenuBar();
  std::string why;
  auto canvas = gui::GlCanvas::Create(*window_, 0, 0, 200, 100, &why);
  if (!canvas) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL canvas here: " << why;
  Settle();
  auto* frame = static_cast<wxFrame*>(window_->NativeWindow());
  const auto report = [&](wxEventType type) { ReportMenu(window_, type); };
  // A key as the toolkit delivers it: the press through the window's key
  // hook, then, unless the hook took it, to the focused canvas; the
  // release to the canvas. `code` is the key's X key code.
  const auto key_event = [](wxEventType type, int wx_key, unsigned code, wxWindow* to) {
    wxKeyEvent key(type);
    key.m_keyCode = wx_key;
    key.m_rawFlags = code;
    key.SetEventObject(to);
    return to->GetEventHandler()->ProcessEvent(key);
  };
  // The toolkit's watch of the process's key events (which sees them
  // first) is played by the test too.
  gui::MenuKeyboard& keyboard = gui::GuiApp::Keyboard();
  wxWindow* focus = canvas->NativeWindow();
  const auto press = [&](int wx_key, unsigned code) {
    keyboard.Pressed(code);
    if (!key_event(wxEVT_CHAR_HOOK, wx_key, code, frame)) key_event(wxEVT_KEY_DOWN, wx_key, code, focus);
  };
  const auto release = [&](int wx_key, unsigned code) {
    keyboard.Released(code);
    key_event(wxEVT_KEY_UP, wx_key, code, focus);
  };
  constexpr unsigned kLeftCode = 113, kUpCode = 111, kECode = 26;
  platform::InputState& input = platform::SystemInput();
  input.Reset();
  gui::GuiApp::Queue().Clear();

  press(WXK_LEFT, kLeftCode);
  press(WXK_UP, kUpCode);
  ASSERT_TRUE(input.KeyDown(37));
  ASSERT_TRUE(input.KeyDown(38));
  report(wxEVT_MENU_OPEN);
  EXPECT_FALSE(input.KeyDown(37)) << "Left stays held behind the menu";
  EXPECT_FALSE(input.KeyDown(38)) << "Up stays held behind the menu";
  EXPECT_FALSE(gui::GuiApp::Keys().Down(37));
  press(WXK_LEFT, kLeftCode);  // an auto-repeat the menu gets
  EXPECT_FALSE(input.KeyDown(37)) << "a key went down in the canvas behind the menu";
  // Left and Up went down, but nothing is down on the display as the menu
  // closes (their releases went where no window saw them): both act again.
  report(wxEVT_MENU_CLOSE);
  press(WXK_LEFT, kLeftCode);
  EXPECT_TRUE(input.KeyDown(37));
  release(WXK_LEFT, kLeftCode);
  EXPECT_FALSE(input.KeyDown(37));

  // Left, Up and E down as a menu closes: their auto-repeats do nothing.
  keyboard.Take();
  for (unsigned code : {kLeftCode, kUpCode, kECode}) keyboard.Pressed(code);
  keyboard.GiveBack();
  press(WXK_LEFT, kLeftCode);
  press('E', kECode);
  EXPECT_FALSE(input.KeyDown(37)) << "a key held over from the menu acts";
  EXPECT_EQ(gui::GuiApp::Queue().Size(), 0) << "a hot key held over from the menu acts";
  // Released, each acts on its next press.
  release(WXK_LEFT, kLeftCode);
  release('E', kECode);
  press(WXK_LEFT, kLeftCode);
  press('E', kECode);
  EXPECT_TRUE(input.KeyDown(37));
  EXPECT_EQ(gui::GuiApp::Queue().Size(), 1);
  press(WXK_UP, kUpCode);
  EXPECT_FALSE(input.KeyDown(38)) << "Up, never released, acts";
  release(WXK_LEFT, kLeftCode);
  release(WXK_UP, kUpCode);

  // A menu bar built anew, or a window gone, while a menu is open gives the
  // keyboard back.
  report(wxEVT_MENU_OPEN);
  window_->UpdateMenuBar();
  EXPECT_FALSE(gui::GuiApp::Keyboard().Taken());
  press(WXK_LEFT, kLeftCode);
  EXPECT_TRUE(input.KeyDown(37));
  release(WXK_LEFT, kLeftCode);
  {
    auto other = gui::MainWindow::Create("Other", 80, 80, 320, 200, gui::kWindowTitleBar | gui::kWindowMenu);
    ASSERT_NE(other, nullptr);
    gui::Menu::Create("Help", 0, other->WindowMenu());
    other->UpdateMenuBar();
    ReportMenu(other, wxEVT_MENU_OPEN);
    EXPECT_TRUE(gui::GuiApp::Keyboard().Taken());
  }
  gui::GuiApp::ProcessPending();
  EXPECT_FALSE(gui::GuiApp::Keyboard().Taken()) << "a window gone with its menu open holds the keyboard";
  gui::GuiApp::HotKeys().Remove('E', 0);
  gui::GuiApp::Queue().Clear();
  input.Reset();
}

TEST_F(GuiWindowTest, ResizingTheWindowMovesEdgeFollowersAndReportsTheSize) {
  auto panel = gui::Panel::Create(*window_, 0, 0, window_->ClientWidth(), window_->ClientHeight());
  ASSERT_NE(panel, nullptr);
  panel->FollowParentEdges();
  // 10 pixels in from the left and top, reaching one pixel past the bottom.
  auto inner = gui::Panel::Create(*panel, 10, 10, panel->ClientWidth() - 30, panel->ClientHeight() - 9);
  inner->FollowParentEdges();
  Settle();
  gui::GuiApp::Queue().Clear();
  window_->SetShape(40, 40, 700, 500);
  bool sized = false;
  for (const gui::Event& e : Pending())
    sized = sized || (e.id == gui::kEventWindowSize && e.source == window_->Source());
  Settle();
  EXPECT_TRUE(sized);
  EXPECT_EQ(panel->Width(), window_->ClientWidth());
  EXPECT_EQ(inner->X(), 10);
  EXPECT_EQ(inner->Width(), panel->ClientWidth() - 30);
  EXPECT_EQ(inner->Height(), panel->ClientHeight() - 9);
}

TEST_F(GuiWindowTest, CanvasDrawsRepaintsOnRequestAndDrawsOffscreenLargerThanTheScreen) {
  std::string why;
  auto canvas = gui::GlCanvas::Create(*window_, 0, 0, 200, 100, &why);
  if (!canvas) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL canvas here: " << why;
  Settle();
  ASSERT_TRUE(canvas->MakeCurrent());
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.find("Core"), std::string::npos) << "a compatibility context: " << version;
  GLint accum = 0;
  glGetIntegerv(GL_ACCUM_RED_BITS, &accum);
  EXPECT_EQ(canvas->HasAccumBuffer(), accum > 0);

  platform::Setup2D(200, 100);
  platform::SetClsColor(0, 0, 255);
  platform::Cls();
  platform::PixmapPtr frame = platform::GrabPixmap(0, 0, 200, 100);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->ReadPixel(100, 50) & 0xFFFFFFu, 0x0000FFu);
  canvas->Flip();

  gui::GuiApp::Queue().Clear();
  canvas->Redraw();
  bool painted = false;
  for (const gui::Event& e : Pending())
    painted = painted || (e.id == gui::kEventGadgetPaint && e.source == canvas->Source());
  EXPECT_TRUE(painted);

  // 1928 x 1208 (a 1920 x 1200 shot and its margin) while hidden: red with a
  // green square at the far corner.
  canvas->Hide();
  ASSERT_TRUE(canvas->BeginOffscreen(1928, 1208));
  EXPECT_TRUE(canvas->Offscreen());
  platform::Setup2D(1928, 1208);
  platform::SetClsColor(255, 0, 0);
  platform::Cls();
  platform::SetColor(0, 255, 0);
  platform::DrawRect(1900, 1180, 28, 28);
  canvas->Flip();
  platform::PixmapPtr shot = platform::GrabPixmap(1890, 1170, 38, 38);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->ReadPixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shot->ReadPixel(37, 37) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(shot->ReadPixel(10, 10) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(shot->ReadPixel(9, 9) & 0xFFFFFFu, 0xFF0000u);
  canvas->EndOffscreen();
  EXPECT_FALSE(canvas->Offscreen());
  canvas->Show();
  EXPECT_FALSE(canvas->BeginOffscreen(0, 10));

  // Back on the canvas's own frame.
  ASSERT_TRUE(canvas->MakeCurrent());
  platform::Setup2D(200, 100);
  platform::SetClsColor(0, 255, 255);
  platform::Cls();
  frame = platform::GrabPixmap(0, 0, 200, 100);
  EXPECT_EQ(frame->ReadPixel(10, 10) & 0xFFFFFFu, 0x00FFFFu);
  platform::ResetDrawSettings();
}

// Leaves `value` in a stretch of the stack below the caller: the locals of
// the caller's next call start out holding it.
[[gnu::noinline]] void FillStackBelow(unsigned char value) {
  unsigned char block[64 * 1024];
  std::memset(block, value, sizeof block);
  asm volatile("" : : "r"(block) : "memory");  // the bytes stay written
}

// The canvas's context is a direct one whatever the stack held before:
// the X server refuses indirect contexts (a GLX BadValue), so a context
// asked for as indirect fails the start.
TEST_F(GuiWindowTest, TheCanvasContextIsDirectWhateverTheStackHeld) {
  for (const unsigned char fill : {0x00, 0x01, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(fill));
    std::string why;
    FillStackBelow(fill);
    auto canvas = gui::GlCanvas::Create(*window_, 0, 0, 64, 64, &why);
    ASSERT_NE(canvas, nullptr) << why;
    Settle();
    ASSERT_TRUE(canvas->MakeCurrent());
    EXPECT_TRUE(glXIsDirect(glXGetCurrentDisplay(), glXGetCurrentContext()));
  }
}

TEST_F(GuiWindowTest, TimerPostsNumberedTicksOfItsOwn) {
  auto timer = gui::GuiTimer::Create(60);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Rate(), 60);
  int last = 0, ticks = 0;
  gui::Event e;
  while (ticks < 3 && gui::GuiApp::WaitEvent(&e, 5000)) {
    if (e.id != gui::kEventTimerTick) continue;
    EXPECT_EQ(e.source, timer->Source());
    EXPECT_GT(e.data, last);
    last = e.data;
    ++ticks;
  }
  EXPECT_EQ(ticks, 3);
  timer->Stop();
}

}  // namespace
