#pragma once
// TWxShell: the program's window over the GUI layer - the gadgets of the
// main window (named as the program's state) and TAppShell on them.

#include <memory>
#include <string>

#include "app/app_shell.h"
#include "platform/gui/gl_canvas.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/icon_strip.h"
#include "platform/gui/list_box.h"
#include "platform/gui/main_window.h"
#include "platform/gui/menu.h"
#include "platform/gui/splitter.h"
#include "platform/gui/toolbar.h"

class TWxShell : public TAppShell {
 public:
  platform::gui::MainWindowPtr MainWindow;
  platform::gui::SplitterPtr MainSplitter;
  platform::gui::Panel* ListPane = nullptr;    // the splitter's side pane
  platform::gui::Panel* CanvasPane = nullptr;  // the splitter's main pane
  platform::gui::ToolbarPtr MainToolbar;       // null without "icons/toolbar.png"
  platform::gui::IconStripPtr MenuIcons;       // null without "icons/menu.png"
  platform::gui::ListBoxPtr PresetList;
  platform::gui::GlCanvasPtr PlanetCanvas;
  platform::gui::GuiTimerPtr Timer;

  const void* WindowSource() const override;
  const void* ToolbarSource() const override;
  const void* PresetListSource() const override;
  const void* CanvasSource() const override;

  bool WaitEvent(platform::gui::Event* event) override;
  void PostEvent(const platform::gui::Event& event) override;

  void SetToolbarItemPressed(int item, bool pressed) override;
  void SelectPresetItem(int index) override;
  // Before the main window stands, keeps the text (the last one given) for
  // ShowKeptStatus: a fault met at start-up, such as a damaged presets file,
  // still reaches the status bar.
  void SetStatusText(const std::string& text) override;
  // Shows the text kept before the main window stood, if any; nothing
  // without a main window.
  void ShowKeptStatus();
  // A fault said where the user looks (the program's error sink): the first
  // one of a step goes to the status bar (SetStatusText), later ones of the
  // same step do not, for the first is usually the cause of the rest. The
  // start-up, from the program's start until its loop takes the first
  // event, is one step, faults said before the window stood included; then
  // each event WaitEvent hands out begins a new one.
  void ShowFault(const std::string& line);
  void ShowAbout(const std::string& text) override;

  int WindowClientWidth() const override;
  int WindowClientHeight() const override;
  int ListPaneWidth() const override;
  int CanvasPaneClientWidth() const override;
  int CanvasPaneClientHeight() const override;
  int CanvasPaneHeight() const override;

  void FocusCanvas() override;
  void RedrawCanvas() override;
  bool MakeCanvasCurrent() override;
  void FlipCanvas() override;
  void ShowCanvas() override;
  void HideCanvas() override;
  void SetCanvasShape(int x, int y, int width, int height) override;
  bool BeginOffscreen(int width, int height) override;
  void EndOffscreen() override;

  void MovePointer(int x, int y) override;

  // Lets the gadgets go (the timer first), before the toolkit stops.
  void Release();

 private:
  // Hot keys of the toolbar name it as their source even when it could not
  // be made.
  char missing_toolbar_ = 0;
  std::string kept_status_;
  bool fault_shown_ = false;  // in the current step
};
