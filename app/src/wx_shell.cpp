/*
 * Puts the main window's gadgets behind the app's calls: methods that use a gadget do nothing, or
 * give 0, null or false, while it is absent. Status lines said before the window exists are kept
 * until ShowKeptStatus, and ShowFault lets only the first fault between two waited events reach
 * the status bar.
 */
#include "app/wx_shell.h"

#include "platform/gui/gui_app.h"

namespace gui = platform::gui;

const void* TWxShell::WindowSource() const { return MainWindow ? MainWindow->Source() : nullptr; }
const void* TWxShell::ToolbarSource() const {
  // Without a toolbar the address of missing_toolbar_ serves as source, distinct from the others'
  // null, so toolbar hot keys still carry a source of their own.
  return MainToolbar ? MainToolbar->Source() : static_cast<const void*>(&missing_toolbar_);
}
const void* TWxShell::PresetListSource() const { return PresetList ? PresetList->Source() : nullptr; }
const void* TWxShell::CanvasSource() const { return PlanetCanvas ? PlanetCanvas->Source() : nullptr; }

bool TWxShell::WaitEvent(gui::Event* event) {
  if (!gui::GuiApp::WaitEvent(event)) return false;
  // A new event starts a new step, whose first fault may show again.
  fault_shown_ = false;
  return true;
}
void TWxShell::PostEvent(const gui::Event& event) { gui::GuiApp::PostEvent(event); }

void TWxShell::SetToolbarItemPressed(int item, bool pressed) {
  if (MainToolbar) MainToolbar->SetItemPressed(item, pressed);
}

void TWxShell::SelectPresetItem(int index) {
  if (PresetList) PresetList->SelectItem(index);
}

void TWxShell::SetStatusText(const std::string& text) {
  if (MainWindow) {
    MainWindow->SetStatusText(text);
  } else {
    // Before the window exists the text is kept; a later line replaces an earlier one.
    kept_status_ = text;
  }
}

void TWxShell::ShowKeptStatus() {
  if (!MainWindow || kept_status_.empty()) return;
  MainWindow->SetStatusText(kept_status_);
  kept_status_.clear();
}

void TWxShell::ShowFault(const std::string& line) {
  if (fault_shown_) return;
  fault_shown_ = true;
  SetStatusText(line);
}

void TWxShell::ShowAbout(const std::string& text) { gui::GuiApp::Notify(text); }

int TWxShell::WindowClientWidth() const { return MainWindow ? MainWindow->ClientWidth() : 0; }
int TWxShell::WindowClientHeight() const { return MainWindow ? MainWindow->ClientHeight() : 0; }
int TWxShell::ListPaneWidth() const { return ListPane ? ListPane->Width() : 0; }
int TWxShell::CanvasPaneClientWidth() const { return CanvasPane ? CanvasPane->ClientWidth() : 0; }
int TWxShell::CanvasPaneClientHeight() const { return CanvasPane ? CanvasPane->ClientHeight() : 0; }
int TWxShell::CanvasPaneHeight() const { return CanvasPane ? CanvasPane->Height() : 0; }

void TWxShell::FocusCanvas() {
  if (PlanetCanvas) PlanetCanvas->Focus();
}

void TWxShell::RedrawCanvas() {
  if (PlanetCanvas) PlanetCanvas->Redraw();
}

// False without a canvas, so callers skip drawing.
bool TWxShell::MakeCanvasCurrent() { return PlanetCanvas && PlanetCanvas->MakeCurrent(); }

void TWxShell::FlipCanvas() {
  if (PlanetCanvas) PlanetCanvas->Flip();
}

void TWxShell::ShowCanvas() {
  if (PlanetCanvas) PlanetCanvas->Show();
}

void TWxShell::HideCanvas() {
  if (PlanetCanvas) PlanetCanvas->Hide();
}

void TWxShell::SetCanvasShape(int x, int y, int width, int height) {
  if (PlanetCanvas) PlanetCanvas->SetShape(x, y, width, height);
}

bool TWxShell::BeginOffscreen(int width, int height) {
  return PlanetCanvas && PlanetCanvas->BeginOffscreen(width, height);
}

void TWxShell::EndOffscreen() {
  if (PlanetCanvas) PlanetCanvas->EndOffscreen();
}

void TWxShell::MovePointer(int x, int y) {
  if (MainWindow) MainWindow->MovePointer(x, y);
}

void TWxShell::Release() {
  Timer.reset();
  PlanetCanvas.reset();
  PresetList.reset();
  MainToolbar.reset();
  MainSplitter.reset();
  // The panes belong to the splitter just reset, so their pointers are cleared with it; the window
  // goes last, after every gadget.
  ListPane = CanvasPane = nullptr;
  MainWindow.reset();
}
