#include "platform/graphics_window.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/gl_context.h"
#include "platform/glfw_input.h"
#include "platform/numeric.h"

namespace platform {

namespace {

// GLFW reports errors through a callback; keep the latest for messages.
std::string& LastGlfwError() {
  static std::string message;
  return message;
}

void OnGlfwError(int /*code*/, const char* description) {
  LastGlfwError() = description ? description : "unknown GLFW error";
}

bool StartGlfw(std::string* error) {
  static bool started = false;
  if (started) return true;
  glfwSetErrorCallback(OnGlfwError);
  LastGlfwError().clear();
  if (glfwInit() != GLFW_TRUE) {
    if (error) *error = "cannot start GLFW: " + LastGlfwError();
    return false;
  }
  started = true;
  return true;
}

void OnKey(GLFWwindow*, int key, int /*scancode*/, int action, int /*mods*/) {
  FeedGlfwKey(SystemInput(), key, action);
}

void OnMouseButton(GLFWwindow*, int button, int action, int /*mods*/) {
  FeedGlfwMouseButton(SystemInput(), button, action);
}

void OnCursor(GLFWwindow*, double x, double y) {
  SystemInput().MouseMoveEvent(FloorToInt(x), FloorToInt(y));
}

void OnScroll(GLFWwindow*, double /*dx*/, double dy) { SystemInput().MouseWheelEvent(dy); }

void SetBufferHints(const GraphicsSettings& s, int flags) {
  glfwDefaultWindowHints();
  // A plain GLX context with no version asked for is a compatibility
  // context: the fixed-function pipeline must stay available.
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, s.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kGraphicsBackBuffer) ? GLFW_TRUE : GLFW_FALSE);
  const bool high_colour = s.depth != 16;
  glfwWindowHint(GLFW_RED_BITS, high_colour ? 8 : 5);
  glfwWindowHint(GLFW_GREEN_BITS, high_colour ? 8 : 6);
  glfwWindowHint(GLFW_BLUE_BITS, high_colour ? 8 : 5);
  glfwWindowHint(GLFW_ALPHA_BITS, (flags & kGraphicsAlphaBuffer) ? 8 : 0);
  glfwWindowHint(GLFW_DEPTH_BITS, (flags & kGraphicsDepthBuffer) ? 24 : 0);
  glfwWindowHint(GLFW_STENCIL_BITS, (flags & kGraphicsStencilBuffer) ? 8 : 0);
  const int accum = (flags & kGraphicsAccumBuffer) ? 16 : 0;
  glfwWindowHint(GLFW_ACCUM_RED_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_GREEN_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_BLUE_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_ALPHA_BITS, accum);
  if (s.depth != 0 && s.rate > 0) glfwWindowHint(GLFW_REFRESH_RATE, s.rate);
}

}  // namespace

std::shared_ptr<GraphicsWindow> GraphicsWindow::Open(const GraphicsSettings& settings,
                                                     std::string* error) {
  if (settings.width <= 0 || settings.height <= 0) {
    if (error) *error = "cannot open graphics: the size must be positive";
    return nullptr;
  }
  if (!StartGlfw(error)) return nullptr;

  const int flags = settings.flags == -1 ? kGraphicsDefaultFlags : settings.flags;
  SetBufferHints(settings, flags);
  GLFWmonitor* monitor = nullptr;
  if (settings.depth != 0) {
    monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) {
      if (error) *error = "cannot open full-screen graphics: no monitor";
      return nullptr;
    }
  }
  LastGlfwError().clear();
  GLFWwindow* handle =
      glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), monitor, nullptr);
  if (handle == nullptr) {
    if (error) {
      *error = "cannot open a " + std::to_string(settings.width) + " x " +
               std::to_string(settings.height) + " OpenGL window: " + LastGlfwError();
    }
    return nullptr;
  }

  std::shared_ptr<GraphicsWindow> window(new GraphicsWindow());
  window->window_ = handle;  // from here on the destructor closes it
  window->flags_ = flags;
  window->pacer_ = FramePacer(settings.rate);
  glfwMakeContextCurrent(handle);
  if (!StartGlew(error)) return nullptr;
  glfwSwapInterval(0);
  glfwGetFramebufferSize(handle, &window->width_, &window->height_);

  glfwSetKeyCallback(handle, OnKey);
  glfwSetMouseButtonCallback(handle, OnMouseButton);
  glfwSetCursorPosCallback(handle, OnCursor);
  glfwSetScrollCallback(handle, OnScroll);

  Setup2D(window->width_, window->height_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return window;
}

GraphicsWindow::~GraphicsWindow() {
  if (window_ != nullptr) glfwDestroyWindow(window_);
}

void GraphicsWindow::MakeCurrent() { glfwMakeContextCurrent(window_); }

void GraphicsWindow::Flip(bool paced) {
  if (paced) Delay(pacer_.NextWait(Millisecs()));
  if (flags_ & kGraphicsBackBuffer) {
    glfwSwapBuffers(window_);
  } else {
    glFlush();
  }
  glfwPollEvents();
}

void GraphicsWindow::PollEvents() { glfwPollEvents(); }

bool GraphicsWindow::CloseRequested() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

void GraphicsWindow::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

int GraphicsWindow::WaitKey() {
  const uint32_t seen = SystemInput().KeyPressCount();
  while (!CloseRequested()) {
    // The timeout is only a safety net; key and close events wake it at once.
    glfwWaitEventsTimeout(0.25);
    if (SystemInput().KeyPressCount() != seen) return SystemInput().LastKeyPressed();
  }
  return 0;
}

void GraphicsWindow::MoveMouse(int x, int y) {
  glfwSetCursorPos(window_, x, y);
  // Events sent before the move still carry the old place (the pointer's
  // entry into a newly shown window does); taken in at the next poll they
  // would count as movement. The position query is a round trip, after
  // which they are all queued: they are taken in here, and the input then
  // set to the new place.
  double ignored_x = 0.0, ignored_y = 0.0;
  glfwGetCursorPos(window_, &ignored_x, &ignored_y);
  glfwPollEvents();
  SystemInput().MouseMoveEvent(x, y);
}

}  // namespace platform
