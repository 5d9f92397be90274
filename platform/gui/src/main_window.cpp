#include "platform/gui/main_window.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <map>

#include "native_bitmap.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/wx_keys.h"

namespace platform::gui {

// Toolkit ids of the built menu items and the entries they stand for.
class MainWindow::MenuIds {
 public:
  std::map<int, const Menu*> entries;
};

namespace {

// Toolkit ids of menu items; toolbars use ids of their own range.
constexpr int kFirstMenuId = 20000;

wxString MenuLabel(const std::string& text) {
  wxString label = wxString::FromUTF8(text);
  label.Replace("&", "&&");  // no mnemonics: the texts are shown as they are
  return label;
}

void AppendItems(wxMenu* menu, const Menu& entry, std::map<int, const Menu*>& ids) {
  for (const MenuPtr& item : entry.Items()) {
    const int id = kFirstMenuId + static_cast<int>(ids.size());
    ids[id] = item.get();
    wxMenuItem* native = nullptr;
    if (item->Items().empty()) {
      native = new wxMenuItem(menu, id, MenuLabel(item->Text()));
    } else {
      auto* submenu = new wxMenu();
      AppendItems(submenu, *item, ids);
      native = new wxMenuItem(menu, id, MenuLabel(item->Text()), wxEmptyString, wxITEM_NORMAL, submenu);
    }
    if (item->Icon()) native->SetBitmap(BitmapFromPixmap(item->Icon()));
    menu->Append(native);
  }
}

}  // namespace

MainWindowPtr MainWindow::Create(const std::string& title, int x, int y, int width, int height, int style) {
  if (!GuiApp::Started()) return nullptr;
  long frame_style = wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN;
  if (style & kWindowTitleBar) frame_style |= wxCAPTION | wxMINIMIZE_BOX;
  if (style & kWindowResizable) frame_style |= wxRESIZE_BORDER | wxMAXIMIZE_BOX;
  auto* frame =
      new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(x, y), wxSize(width, height), frame_style);
  MainWindowPtr window(new MainWindow(frame, style));
  frame->Show(true);
  return window;
}

MainWindow::MainWindow(wxFrame* frame, int style)
    : Gadget(frame, nullptr), frame_(frame), menu_ids_(std::make_shared<MenuIds>()) {
  SetWindowSource(Source());
  if (style & kWindowStatus) frame->CreateStatusBar(1);
  if (style & kWindowMenu) frame->SetMenuBar(new wxMenuBar());

  const void* source = Source();
  frame->Bind(wxEVT_SIZE, [source](wxSizeEvent& event) {
    GuiApp::PostEvent({kEventWindowSize, source, 0});
    event.Skip();
  });
  frame->Bind(wxEVT_MOVE, [source](wxMoveEvent& event) {
    GuiApp::PostEvent({kEventWindowMove, source, 0});
    event.Skip();
  });
  frame->Bind(wxEVT_CLOSE_WINDOW, [source](wxCloseEvent& event) {
    GuiApp::PostEvent({kEventWindowClose, source, 0});
    if (event.CanVeto()) {
      event.Veto();
    } else {
      event.Skip();
    }
  });
  // While a menu of the bar is open with nothing in it highlighted (opened
  // with the mouse), GTK still passes the keys through this hook; they are
  // the menu's. GTK hides a menu however it closes (a pick, Esc, a click
  // elsewhere) and the toolkit reports each hide. Moving from one menu of
  // the bar to the next closes one, then opens the other.
  std::shared_ptr<OpenMenus> menus = open_menus_;
  frame->Bind(wxEVT_MENU_OPEN, [menus](wxMenuEvent& event) {
    if (menus->Opened(event.GetMenu())) GuiApp::MenusTakeKeyboard();
    event.Skip();
  });
  frame->Bind(wxEVT_MENU_CLOSE, [menus](wxMenuEvent& event) {
    if (menus->Closed(event.GetMenu())) GuiApp::MenusGiveKeyboardBack();
    event.Skip();
  });
  // A window that goes with a menu open reports no close.
  frame->Bind(wxEVT_DESTROY, [menus, frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame && menus->CloseAll()) GuiApp::MenusGiveKeyboardBack();
    event.Skip();
  });
  frame->Bind(wxEVT_CHAR_HOOK, [menus](wxKeyEvent& event) {
    // An auto-repeat of a key held since a menu had it is no press.
    if (GuiApp::Keyboard().HeldOver(event.GetRawKeyFlags())) return;
    const int key = VirtualKeyFromWx(event.GetKeyCode(), event.GetRawKeyCode());
    const int modifiers = ModifiersFromWx(event.ShiftDown(), event.ControlDown(), event.AltDown());
    // The toolkit's repeat mark is not read: on GTK it is never set, not
    // even to false (its key events leave it uninitialised). The held keys
    // tell a repeat.
    if (PostHotKey(key, modifiers, false, *menus, GuiApp::HotKeys(), GuiApp::Keys(), GuiApp::Queue())) {
      return;  // a hot key goes no further
    }
    event.Skip();
  });
  std::shared_ptr<MenuIds> ids = menu_ids_;
  frame->Bind(wxEVT_MENU, [ids](wxCommandEvent& event) {
    const auto it = ids->entries.find(event.GetId());
    if (it == ids->entries.end()) {
      event.Skip();
      return;
    }
    GuiApp::PostEvent({kEventMenuAction, it->second->Source(), it->second->Tag()});
  });
}

MainWindow::~MainWindow() {
  if (NativeWindow()) frame_->Destroy();
}

void MainWindow::Maximize() {
  if (NativeWindow()) frame_->Maximize(true);
}

bool MainWindow::Maximized() const { return NativeWindow() && frame_->IsMaximized(); }

void MainWindow::SetTitle(const std::string& title) {
  if (NativeWindow()) frame_->SetTitle(wxString::FromUTF8(title));
}

std::string MainWindow::Title() const {
  return NativeWindow() ? std::string(frame_->GetTitle().utf8_str()) : std::string();
}

void MainWindow::SetStatusText(const std::string& text) {
  if (!NativeWindow() || !frame_->GetStatusBar()) return;
  frame_->SetStatusText(wxString::FromUTF8(text));
  frame_->GetStatusBar()->Update();  // shown now, also during a long command
}

std::string MainWindow::StatusText() const {
  if (!NativeWindow() || !frame_->GetStatusBar()) return std::string();
  return std::string(frame_->GetStatusBar()->GetStatusText().utf8_str());
}

void MainWindow::UpdateMenuBar() {
  if (!NativeWindow() || !frame_->GetMenuBar()) return;
  wxMenuBar* bar = frame_->GetMenuBar();
  while (bar->GetMenuCount() > 0) delete bar->Remove(0);
  menu_ids_->entries.clear();
  // A menu deleted while open reports no close.
  if (open_menus_->CloseAll()) GuiApp::MenusGiveKeyboardBack();
  for (const MenuPtr& top : menu_->Items()) {
    auto* menu = new wxMenu();
    AppendItems(menu, *top, menu_ids_->entries);
    bar->Append(menu, MenuLabel(top->Text()));
  }
}

void MainWindow::MovePointer(int x, int y) {
  if (NativeWindow()) frame_->WarpPointer(x, y);
}

}  // namespace platform::gui
