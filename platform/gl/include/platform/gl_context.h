#pragma once
// Questions about the OpenGL context current on this thread, and the start
// of the extension loader for a context that someone else made (a GUI
// toolkit's canvas). The graphics window does all of this by itself.

#include <string>

namespace platform {

// True when an OpenGL context is current on this thread.
bool HasCurrentContext();

// Loads the extension entry points (GLEW, with its experimental switch on so
// that every entry point the driver offers is taken) for the current
// context. False, with a message in *error when given, when no context is
// current or GLEW fails; GLEW's function pointers must then not be called.
// Leaves no GL error behind.
bool StartGlew(std::string* error = nullptr);

// True when the GL_COLOR matrix stack may be selected on the current
// context. It needs the ARB imaging subset, which Mesa does not offer:
// selecting GL_COLOR there raises GL_INVALID_ENUM. The answer comes from the
// extension string, so asking leaves no GL error. False without a context.
// The answer does not change during a context's life: ask once and keep it.
bool ColorMatrixStackUsable();

// The OpenGL version string of the current context ("" without one).
std::string ContextVersion();

}  // namespace platform
