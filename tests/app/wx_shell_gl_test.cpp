// The main program's shell over the real toolkit: a fault said before the
// main window stands (a damaged presets file is read first) still reaches
// the status bar once the window is there.

#include <gtest/gtest.h>

#include "app/wx_shell.h"
#include "gl_required.h"
#include "gui_toolkit.h"
#include "platform/gui/gui_app.h"

namespace gui = platform::gui;

namespace {

TEST(WxShell, AStatusSaidBeforeTheWindowStandsShowsOnceItDoes) {
  std::string why;
  if (!gui::GuiApp::Start(&why)) SKIP_OR_FAIL_WITHOUT_GL() << "no GUI toolkit here: " << why;
  TWxShell shell;
  shell.SetStatusText("ERROR: Cannot read config/presets.ini: not a text file, using the built-in defaults");
  shell.ShowKeptStatus();  // no window yet: nothing to show it in
  shell.MainWindow = gui::MainWindow::Create("Shell test", 40, 40, 320, 200, gui::kWindowTitleBar | gui::kWindowStatus);
  ASSERT_NE(shell.MainWindow, nullptr);
  EXPECT_EQ(shell.MainWindow->StatusText(), "");
  shell.ShowKeptStatus();
  EXPECT_EQ(shell.MainWindow->StatusText(),
            "ERROR: Cannot read config/presets.ini: not a text file, using the built-in defaults");
  // Shown once: a later status is not covered by the kept one.
  shell.SetStatusText("Saved 7 maps to output/");
  shell.ShowKeptStatus();
  EXPECT_EQ(shell.MainWindow->StatusText(), "Saved 7 maps to output/");
  shell.MainWindow.reset();
  gui::GuiApp::ProcessPending();
}

TEST(WxShell, TheFirstFaultOfAStepStaysTheStartUpBeingOneStepFromBeforeTheWindowStands) {
  std::string why;
  if (!gui::GuiApp::Start(&why)) SKIP_OR_FAIL_WITHOUT_GL() << "no GUI toolkit here: " << why;
  TWxShell shell;
  shell.ShowFault("ERROR: Cannot read config/presets.ini: No such file or directory, using the built-in defaults");
  shell.ShowFault("ERROR: Cannot read textures/masks/mask3.png: not a PNG, JPEG or BMP image");
  shell.MainWindow = gui::MainWindow::Create("Shell test", 40, 40, 320, 200, gui::kWindowTitleBar | gui::kWindowStatus);
  ASSERT_NE(shell.MainWindow, nullptr);
  shell.ShowKeptStatus();
  shell.ShowFault("ERROR: Cannot find texture: glow.png");
  EXPECT_EQ(shell.MainWindow->StatusText(),
            "ERROR: Cannot read config/presets.ini: No such file or directory, using the built-in defaults");
  // The loop takes an event: a new step, whose first fault shows.
  gui::GuiApp::PostEvent({gui::kEventTimerTick, nullptr, 0});
  gui::Event event;
  ASSERT_TRUE(shell.WaitEvent(&event));
  shell.ShowFault("ERROR: Cannot read textures/clouds/clouds2.png: not a complete PNG image");
  shell.ShowFault("ERROR: Cannot find texture: ring2.png");
  EXPECT_EQ(shell.MainWindow->StatusText(), "ERROR: Cannot read textures/clouds/clouds2.png: not a complete PNG image");
  shell.MainWindow.reset();
  gui::GuiApp::ProcessPending();
}

}  // namespace
