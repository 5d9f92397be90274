#pragma once
// MainWindow: a top-level window with an optional menu bar and status bar.
//
// Events (source: the window): window size when the window or one of the
// panes inside it has changed size (so the panes have their new sizes when
// the program handles it), window move, and window close when the user
// asks to close it - the window then stays open: the program decides.
// Key presses anywhere in the window are looked up in the hot-key table
// (GuiApp) first; a hot key posts its event and goes no further. While one
// of the window's menus is open, keys go to the menu instead (Esc closes
// it, Return picks the highlighted item) and no hot key acts; they act
// again once it is closed, however it closed. The keys held as the first
// menu opens go up in the whole program, and a key still down as the last
// one closes acts only once it is pressed again (GuiApp::Keyboard).

#include <memory>
#include <string>

#include "platform/gui/gadget.h"
#include "platform/gui/menu.h"
#include "platform/gui/open_menus.h"

class wxFrame;

namespace platform::gui {

// Style bits of a window.
inline constexpr int kWindowTitleBar = 1;
inline constexpr int kWindowResizable = 2;
inline constexpr int kWindowMenu = 4;
inline constexpr int kWindowStatus = 8;

class MainWindow;
using MainWindowPtr = std::shared_ptr<MainWindow>;

class MainWindow : public Gadget {
 public:
  // A shown window with the title, outer position and size and style bits.
  // Null when the toolkit does not run. The window closes when the last
  // reference to it goes.
  static MainWindowPtr Create(const std::string& title, int x, int y, int width, int height, int style);
  ~MainWindow() override;

  void Maximize();
  bool Maximized() const;

  void SetTitle(const std::string& title);
  std::string Title() const;

  // Text of the status bar, shown at once; nothing without a status bar.
  void SetStatusText(const std::string& text);
  // "" without a status bar.
  std::string StatusText() const;

  // The root of the window's menus: top-level menus are its entries.
  const MenuPtr& WindowMenu() const { return menu_; }
  // Builds the menu bar anew from the menu tree; nothing without a menu bar.
  void UpdateMenuBar();

  // Moves the mouse pointer to (x, y) of the window's client area.
  void MovePointer(int x, int y);

 private:
  explicit MainWindow(wxFrame* frame, int style);

  wxFrame* frame_;
  MenuPtr menu_ = Menu::CreateRoot();
  class MenuIds;
  std::shared_ptr<MenuIds> menu_ids_;
  std::shared_ptr<OpenMenus> open_menus_ = std::make_shared<OpenMenus>();
};

}  // namespace platform::gui
