#pragma once
// A hidden OpenGL context for tests of the platform, the engine and the
// programs: a hidden GraphicsWindow whose context is current.
//
//   std::string why;
//   auto context = platform::MakeHiddenContext(64, 64, &why);
//   if (!context) SKIP_OR_FAIL_WITHOUT_GL() << "no OpenGL context: " << why;
//
// (tests/support/gl_required.h: a skip, or a failure under scripts/test.)

#include <memory>
#include <string>

#include "platform/graphics_window.h"

namespace platform {

// Opens a hidden width x height window with the given buffer flags (default
// back, depth and accumulation buffers), no pacing, and makes its context
// current, in the 2D layer's plain state, cleared to black, with the 2D
// layer's settings at their defaults. Null when no context can be made
// (no display, no GLX, GLEW failing), with the reason in *why_not when given.
std::shared_ptr<GraphicsWindow> MakeHiddenContext(int width, int height,
                                                  std::string* why_not = nullptr,
                                                  int flags = kGraphicsDefaultFlags);

}  // namespace platform
