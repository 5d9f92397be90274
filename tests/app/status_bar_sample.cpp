// A main window made as Orbiscape makes its own (size, place, style,
// maximised) that shows its one argument on the status bar, until it is
// closed or terminated. The run test compares Orbiscape's status bar with
// this one's, pixel for pixel on a server like the program's: what the user
// reads there is then that text.

#include <iostream>
#include <string>

#include "platform/gui/gui_app.h"
#include "platform/gui/main_window.h"

namespace gui = platform::gui;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: status_bar_sample TEXT" << std::endl;
    return 2;
  }
  std::string error;
  if (!gui::GuiApp::Start(&error)) {
    std::cerr << "status_bar_sample: " << error << std::endl;
    return 1;
  }
  const gui::DesktopSize desktop = gui::GuiApp::DesktopClientSize();
  gui::MainWindowPtr window =
      gui::MainWindow::Create("Status bar sample", desktop.width / 2 - 512, desktop.height / 2 - 320, 1024, 640,
                              gui::kWindowTitleBar | gui::kWindowResizable | gui::kWindowMenu | gui::kWindowStatus);
  if (!window) return 1;
  window->Maximize();
  window->SetStatusText(argv[1]);
  gui::Event event;
  while (gui::GuiApp::WaitEvent(&event)) {
    if (event.id == gui::kEventWindowClose || event.id == gui::kEventAppTerminate) break;
  }
  window.reset();
  gui::GuiApp::Stop();
  return 0;
}
