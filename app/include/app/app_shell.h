#pragma once
// TAppShell: what the program's logic needs of its window - event sources
// and the queue, toolbar states, the preset list's selection, the status
// bar, the About box, pane sizes, the canvas and the mouse pointer. The
// program runs over the GUI layer's gadgets (wx_shell.h); the tests run the
// same logic over a shell without a window.

#include <string>

#include "platform/gui/event_queue.h"

class TAppShell {
 public:
  virtual ~TAppShell() = default;

  // Sources of the events the loop tells apart.
  virtual const void* WindowSource() const = 0;
  virtual const void* ToolbarSource() const = 0;
  virtual const void* PresetListSource() const = 0;
  virtual const void* CanvasSource() const = 0;

  // The next event (waiting without limit); false when no event can come
  // any more (the toolkit has gone).
  virtual bool WaitEvent(platform::gui::Event* event) = 0;
  virtual void PostEvent(const platform::gui::Event& event) = 0;

  virtual void SetToolbarItemPressed(int item, bool pressed) = 0;
  // Selects a preset list item without posting an event.
  virtual void SelectPresetItem(int index) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The modal About box, captioned with the application title.
  virtual void ShowAbout(const std::string& text) = 0;

  // Sizes in pixels: the main window's client area, the list pane's outer
  // width, the canvas pane's client area and outer height.
  virtual int WindowClientWidth() const = 0;
  virtual int WindowClientHeight() const = 0;
  virtual int ListPaneWidth() const = 0;
  virtual int CanvasPaneClientWidth() const = 0;
  virtual int CanvasPaneClientHeight() const = 0;
  virtual int CanvasPaneHeight() const = 0;

  virtual void FocusCanvas() = 0;
  // Asks for a repaint of the canvas: a gadget paint event follows.
  virtual void RedrawCanvas() = 0;
  // Makes the canvas's OpenGL context current; false when it cannot.
  virtual bool MakeCanvasCurrent() = 0;
  virtual void FlipCanvas() = 0;
  virtual void ShowCanvas() = 0;
  virtual void HideCanvas() = 0;
  virtual void SetCanvasShape(int x, int y, int width, int height) = 0;
  // Draws into an offscreen frame of that size until EndOffscreen; false
  // when none can be made.
  virtual bool BeginOffscreen(int width, int height) = 0;
  virtual void EndOffscreen() = 0;

  // Moves the mouse pointer to (x, y) of the main window's client area.
  virtual void MovePointer(int x, int y) = 0;
};
