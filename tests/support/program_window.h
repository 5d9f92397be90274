#pragma once
// A program under test seen from the X server: its top-level window (found
// by process id and title), the OpenGL canvas inside it, their pixels, its
// open menu, and the window manager's close request. Include after
// GoogleTest: Xlib's macros (None, Bool, Status) would clash with it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class ProgramWindow {
 public:
  // Connects to the display of DISPLAY (Connected() tells whether it could).
  ProgramWindow() : display_(XOpenDisplay(nullptr)) { OutliveTheServer(); }
  ~ProgramWindow() { Disconnect(); }
  // Connects to the named display instead.
  bool Connect(const std::string& name) {
    Disconnect();
    display_ = XOpenDisplay(name.c_str());
    OutliveTheServer();
    return display_ != nullptr;
  }
  void Disconnect() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The top-level window of process `pid` (any process that names itself
  // when 0) whose title is `title` (any title when empty); 0 when there is
  // none (yet).
  Window Find(pid_t pid = 0, const std::string& title = "") {
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pid_atom == None) return 0;
    Window found = 0;
    Quietly([&] {
      for (Window w : Children(DefaultRootWindow(display_))) {
        const pid_t owner = PidOf(w, pid_atom);
        if (owner != 0 && (pid == 0 || owner == pid) && (title.empty() || Title(w) == title)) found = w;
      }
    });
    return found;
  }

  // The window's title ("" when it has none).
  std::string Title(Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name) {
      title = name;
      XFree(name);
    }
    return title;
  }

  // The largest mapped child window: the toolkit draws its own gadgets into
  // the top-level window, the OpenGL canvas has a window of its own.
  Window Canvas(Window top, int* width, int* height) {
    Window best = 0;
    long best_area = 0;
    Quietly([&] {
      for (Window w : Children(top)) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > best_area) {
          best_area = area;
          best = w;
          *width = a.width;
          *height = a.height;
        }
      }
    });
    return best;
  }

  // The window's place in its parent and its size; false when it cannot be
  // read (the window is gone).
  bool Place(Window window, int* x, int* y, int* width, int* height) {
    bool known = false;
    Quietly([&] {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display_, window, &a)) return;
      *x = a.x;
      *y = a.y;
      *width = a.width;
      *height = a.height;
      known = true;
    });
    return known;
  }

  // The window's pixels as 0xRRGGBB, top row first, of the width x height
  // rectangle at (x, y); empty when they cannot be read.
  std::vector<uint32_t> Grab(Window window, int width, int height, int x = 0, int y = 0) {
    std::vector<uint32_t> pixels;
    Quietly([&] {
      XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                AllPlanes, ZPixmap);
      if (!image) return;
      pixels.reserve(static_cast<size_t>(width) * height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          pixels.push_back(static_cast<uint32_t>((Channel(p, image->red_mask) << 16) |
                                                 (Channel(p, image->green_mask) << 8) | Channel(p, image->blue_mask)));
        }
      }
      XDestroyImage(image);
    });
    return pixels;
  }

  // The shown popup menu of the window `owner` (a menu of its menu bar):
  // a top-level window marked as a menu that names `owner` as its parent;
  // 0 when no menu is open. Its height goes to *height.
  Window OpenMenu(Window owner, int* height) {
    int width = 0;
    return ShownTransient(owner, {"_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"}, &width,
                          height);
  }

  // The shown dialog of the window `owner` (a message box): a top-level
  // window marked as a dialog that names `owner` as its parent; 0 when none
  // is shown. Its size goes to *width and *height.
  Window OpenDialog(Window owner, int* width, int* height) {
    return ShownTransient(owner, {"_NET_WM_WINDOW_TYPE_DIALOG"}, width, height);
  }

  // What the window manager's close button sends.
  void RequestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  // A mapped top-level window of one of the window `types` that names
  // `owner` as its parent; 0 when there is none.
  Window ShownTransient(Window owner, std::initializer_list<const char*> types, int* width, int* height) {
    const Atom type_atom = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", True);
    if (type_atom == None) return 0;
    std::vector<Atom> wanted;
    for (const char* type : types) wanted.push_back(XInternAtom(display_, type, True));
    Window found = 0;
    Quietly([&] {
      for (Window w : Children(DefaultRootWindow(display_))) {
        XWindowAttributes a;
        Window parent = 0;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) continue;
        if (!XGetTransientForHint(display_, w, &parent) || parent != owner) continue;
        const Atom type = AtomOf(w, type_atom);
        if (type != None && std::find(wanted.begin(), wanted.end(), type) != wanted.end()) {
          found = w;
          *width = a.width;
          *height = a.height;
        }
      }
    });
    return found;
  }

  // Windows of other programs may vanish between a listing and a read;
  // that must not end the test.
  template <class F>
  void Quietly(F&& work) {
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    work();
    XSync(display_, False);
    XSetErrorHandler(previous);
  }

  // A server of the program's own ends with it, maybe while the test still
  // looks: Xlib would end the test's process on the lost connection, before
  // it could say what it saw. Instead the calls that follow find nothing.
  void OutliveTheServer() {
    if (!display_) return;
    XSetIOErrorHandler([](Display*) { return 0; });
    XSetIOErrorExitHandler(display_, [](Display*, void*) {}, nullptr);
  }

  std::vector<Window> Children(Window parent) {
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(display_, parent, &root, &up, &children, &count)) list.assign(children, children + count);
    if (children) XFree(children);
    return list;
  }

  // The first item of the window's property `property` of type `type` (a
  // CARDINAL or an ATOM); 0 when it has none.
  unsigned long FirstItem(Window w, Atom property, Atom type) {
    Atom actual;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display_, w, property, 0, 1, False, type, &actual, &format, &items, &after, &data) ==
            Success &&
        data) {
      if (items == 1) value = *reinterpret_cast<unsigned long*>(data);
      XFree(data);
    }
    return value;
  }

  pid_t PidOf(Window w, Atom pid_atom) { return static_cast<pid_t>(FirstItem(w, pid_atom, XA_CARDINAL)); }
  Atom AtomOf(Window w, Atom property) { return static_cast<Atom>(FirstItem(w, property, XA_ATOM)); }

  static unsigned long Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    unsigned long v = pixel & mask;
    while (!(mask & 1)) {
      mask >>= 1;
      v >>= 1;
    }
    return mask == 255 ? v : v * 255 / mask;
  }

  Display* display_;
};
