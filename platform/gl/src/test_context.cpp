/*
 * Opens a hidden window with its context current for tests, and resets the 2D draw settings only
 * when the window opened, so each test starts from the defaults.
 */
#include "platform/test_context.h"

#include "platform/draw2d.h"

namespace platform {

std::shared_ptr<GraphicsWindow> MakeHiddenContext(int width, int height, std::string* why_not,
                                                  int flags) {
  GraphicsSettings settings;
  settings.width = width;
  settings.height = height;
  settings.flags = flags;
  settings.visible = false;
  settings.title = "Orbiscape test";
  auto window = GraphicsWindow::Open(settings, why_not);
  if (window) ResetDrawSettings();
  return window;
}

}  // namespace platform
