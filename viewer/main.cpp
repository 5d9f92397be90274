// planetview: one generated planet in a 1024 x 600 window. The mouse turns
// and lifts the camera, Up and Down move it, 1 / 2 / 3 switch the detail
// level, Space makes the next planet, Esc or closing the window ends.
// Writes no file.

#include <GLFW/glfw3.h>

#include "engine/commands.h"
#include "engine/global.h"
#include "platform/graphics_window.h"
#include "platform/program_start.h"
#include "viewer_scene.h"

int main() {
  platform::StartProgram();
  // The images decode on worker threads while the window opens.
  PrefetchViewerImages();
  InitEngine();
  if (Graphics3D(1024, 600, 32, 2, 60, -1) != 0) return 1;  // the engine has said why
  glfwSetWindowTitle(TGlobal::window->Handle(), "planetview");

  PrepareViewerWorld();
  CreateViewerScene();

  platform::GraphicsWindow& window = *TGlobal::window;
  while (!window.CloseRequested()) {
    if (!HandleViewerKeys(*CurrentPlanet)) break;
    UpdateViewerCamera(*CurrentPlanet);
    RenderWorld();
    window.Flip(true);
  }
  return 0;
}
