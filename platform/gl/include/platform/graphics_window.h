#pragma once
// GraphicsWindow: a window (or the full screen) with an OpenGL compatibility
// context over GLFW 3, flipped with or without pacing, feeding the
// process's polled input (SystemInput, input_state.h).
//
// Events (keys, mouse, close requests) are taken in by Flip, PollEvents and
// WaitKey; reading input never blocks and never takes in events by itself.

#include <memory>
#include <string>

#include "platform/frame_pacer.h"
#include "platform/input_state.h"

struct GLFWwindow;

namespace platform {

// Buffer flags of a graphics window; -1 stands for the default 42.
enum GraphicsFlags : int {
  kGraphicsBackBuffer = 2,      // double buffered; without it Flip only flushes
  kGraphicsAlphaBuffer = 4,     // 8 alpha bits
  kGraphicsDepthBuffer = 8,     // 24 depth bits
  kGraphicsStencilBuffer = 16,  // 8 stencil bits
  kGraphicsAccumBuffer = 32,    // 16 accumulation bits per channel
  kGraphicsDefaultFlags = kGraphicsBackBuffer | kGraphicsDepthBuffer | kGraphicsAccumBuffer,
};

struct GraphicsSettings {
  int width = 640;
  int height = 480;
  // 0: a window of width x height. Otherwise the full screen of the primary
  // monitor in the video mode nearest to width x height at this colour
  // depth (16 asks for 5-6-5 bits, anything else for 8 per channel).
  int depth = 0;
  // Frames per second of a paced Flip (and the full-screen refresh rate);
  // 0 never paces.
  int rate = 0;
  int flags = -1;  // GraphicsFlags; -1 = kGraphicsDefaultFlags
  std::string title = "Orbiscape";
  bool visible = true;  // false: a hidden window, for tests
};

class GraphicsWindow {
 public:
  // Opens the window, makes its context current, starts GLEW, turns vertical
  // sync off (swap interval 0), puts the context into the 2D layer's plain
  // state (Setup2D) and clears it to black. Requested buffers are wishes:
  // the driver may give more or fewer bits (read GL_DEPTH_BITS and so on).
  // Null on failure with a message in *error when given: a size that is not
  // positive, no display, no monitor for full screen, no matching context,
  // or GLEW failing to start.
  static std::shared_ptr<GraphicsWindow> Open(const GraphicsSettings& settings,
                                              std::string* error = nullptr);

  ~GraphicsWindow();
  GraphicsWindow(const GraphicsWindow&) = delete;
  GraphicsWindow& operator=(const GraphicsWindow&) = delete;

  // Size of the drawing area in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Rate() const { return pacer_.Rate(); }
  // The flags asked for, with -1 resolved to 42.
  int Flags() const { return flags_; }

  // Makes this window's context the current one.
  void MakeCurrent();

  // Shows the frame: with `paced` and a rate, first waits until the frame is
  // due (FramePacer's rule); never waits for the vertical retrace. Then takes
  // in pending events.
  void Flip(bool paced = true);

  // Takes in pending events without waiting.
  void PollEvents();

  // True once the user asked to close the window (or RequestClose was
  // called). The window stays open until it is destroyed.
  bool CloseRequested() const;
  void RequestClose();

  // Waits for a key press after the call; returns its virtual-key code, or 0
  // as soon as the window is asked to close (at once when it already is).
  // Key hits are left for KeyHit to read.
  int WaitKey();

  // Moves the mouse pointer to (x, y) in the drawing area; the input sees
  // the new position at once, and no event from before the move (taken in
  // here) changes it later.
  void MoveMouse(int x, int y);

  // The process's input, which this window feeds.
  InputState& Input() { return SystemInput(); }

  // The GLFW window, for callers that need it.
  GLFWwindow* Handle() { return window_; }

 private:
  GraphicsWindow() = default;

  GLFWwindow* window_ = nullptr;
  int width_ = 0, height_ = 0;
  int flags_ = kGraphicsDefaultFlags;
  FramePacer pacer_;
};

}  // namespace platform
