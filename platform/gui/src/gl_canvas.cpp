#include "platform/gui/gl_canvas.h"

// GLEW before any other OpenGL header.
#include <GL/glew.h>
#include <GL/glx.h>
#include <wx/dcclient.h>
#include <wx/glcanvas.h>

#include <set>

#include "platform/gl_context.h"
#include "platform/gui/gui_app.h"
#include "platform/gui/wx_keys.h"
#include "platform/input_state.h"

namespace platform::gui {

struct GlCanvas::Native {
  std::unique_ptr<wxGLContext> context;
};

namespace {

// The keys the canvas saw go down; the toolkit window's handlers share it,
// so it lives as long as they do.
struct KeysDown {
  std::set<int> keys;  // released when the canvas loses the focus
};

}  // namespace

namespace {

wxGLAttributes PixelAttributes(bool accum) {
  wxGLAttributes attributes;
  attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).MinRGBA(8, 8, 8, 0);
  if (accum) attributes.MinAcumRGBA(16, 16, 16, 16);
  attributes.EndList();
  return attributes;
}

// Frames wait for nobody: the timer sets the pace.
void SwitchOffSwapWait() {
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return;
  using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
  using SwapIntervalMesa = int (*)(unsigned);
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  const std::string list = extensions ? extensions : "";
  if (list.find("GLX_EXT_swap_control") != std::string::npos) {
    if (auto set = reinterpret_cast<SwapIntervalExt>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")))) {
      set(display, drawable, 0);
      return;
    }
  }
  if (list.find("GLX_MESA_swap_control") != std::string::npos) {
    if (auto set = reinterpret_cast<SwapIntervalMesa>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")))) {
      set(0);
    }
  }
}

}  // namespace

GlCanvasPtr GlCanvas::Create(Gadget& parent, int x, int y, int width, int height, std::string* error) {
  if (!parent.NativeWindow()) {
    if (error) *error = "the canvas has no parent window";
    return nullptr;
  }
  // An accumulation buffer when the display has one, else without.
  bool accum = true;
  wxGLAttributes attributes = PixelAttributes(true);
  if (!wxGLCanvas::IsDisplaySupported(attributes)) {
    accum = false;
    attributes = PixelAttributes(false);
    if (!wxGLCanvas::IsDisplaySupported(attributes)) {
      if (error) *error = "the display offers no double-buffered OpenGL visual with a depth buffer";
      return nullptr;
    }
  }
  auto* canvas = new wxGLCanvas(parent.NativeWindow(), attributes, wxID_ANY, wxPoint(x, y), wxSize(width, height),
                                wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
  GlCanvasPtr result(new GlCanvas(canvas, parent.WindowSource(), accum));
  // The platform defaults set the direct-rendering and RGBA switches, which
  // the attributes' constructor leaves unset: whatever the stack held
  // decided, and a zero asked for an indirect context, which the X server
  // refuses (a GLX BadValue, and the start failed).
  wxGLContextAttrs context_attributes;
  context_attributes.PlatformDefaults().CompatibilityProfile().EndList();
  result->native_->context = std::make_unique<wxGLContext>(canvas, nullptr, &context_attributes);
  if (!result->native_->context->IsOK()) {
    if (error) *error = "cannot make an OpenGL compatibility context for the canvas";
    result.reset();
    canvas->Destroy();
    return nullptr;
  }
  return result;
}

GlCanvas::GlCanvas(wxGLCanvas* canvas, const void* window_source, bool accum)
    : Gadget(canvas, window_source), canvas_(canvas), native_(std::make_unique<Native>()), accum_(accum) {
  const void* source = Source();
  canvas->Bind(wxEVT_PAINT, [canvas, source](wxPaintEvent&) {
    wxPaintDC dc(canvas);  // the region counts as painted
    GuiApp::PostEvent({kEventGadgetPaint, source, 0});
  });
  canvas->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});  // OpenGL covers it all

  auto down = std::make_shared<KeysDown>();
  canvas->Bind(wxEVT_KEY_DOWN, [down](wxKeyEvent& event) {
    const int key = VirtualKeyFromWx(event.GetKeyCode(), event.GetRawKeyCode());
    // While a menu has the keyboard, and for a key held since, none goes down.
    if (key == 0 || !GuiApp::Keyboard().Acts(event.GetRawKeyFlags())) return;
    SystemInput().KeyEvent(key, true);
    down->keys.insert(key);
  });
  canvas->Bind(wxEVT_KEY_UP, [down](wxKeyEvent& event) {
    const int key = VirtualKeyFromWx(event.GetKeyCode(), event.GetRawKeyCode());
    if (key == 0) return;
    SystemInput().KeyEvent(key, false);
    down->keys.erase(key);
  });
  // A key released elsewhere would stay down for ever.
  canvas->Bind(wxEVT_KILL_FOCUS, [down](wxFocusEvent& event) {
    for (int key : down->keys) SystemInput().KeyEvent(key, false);
    down->keys.clear();
    event.Skip();
  });
  canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {
    for (int button = 1; button <= InputState::kButtonCount; ++button) {
      if (SystemInput().MouseDown(button)) SystemInput().MouseButtonEvent(button, false);
    }
  });
  auto on_mouse = [canvas](wxMouseEvent& event) {
    InputState& input = SystemInput();
    input.MouseMoveEvent(event.GetX(), event.GetY());
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
      if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL && event.GetWheelDelta() != 0) {
        input.MouseWheelEvent(static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta());
      }
      return;
    }
    const int button = MouseButtonFromWx(event.GetButton());
    if (button != 0 && (event.ButtonDown() || event.ButtonDClick())) {
      input.MouseButtonEvent(button, true);
      canvas->SetFocus();
      // Drags that leave the canvas still report their release.
      if (!canvas->HasCapture()) canvas->CaptureMouse();
    } else if (button != 0 && event.ButtonUp()) {
      input.MouseButtonEvent(button, false);
      bool any = false;
      for (int b = 1; b <= InputState::kButtonCount; ++b) any = any || input.MouseDown(b);
      if (!any && canvas->HasCapture()) canvas->ReleaseMouse();
    }
    event.Skip();
  };
  for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_AUX1_DOWN,
                          wxEVT_AUX1_UP, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_MOTION}) {
    canvas->Bind(type, on_mouse);
  }
  canvas->Bind(wxEVT_MOUSEWHEEL, on_mouse);
}

GlCanvas::~GlCanvas() { EndOffscreen(); }

bool GlCanvas::MakeCurrent() {
  if (!NativeWindow() || !native_->context) return false;
  // The toolkit makes the canvas's own window when it first lays it out.
  for (int tries = 0; tries < 100 && canvas_->GetXWindow() == 0; ++tries) {
    GuiApp::ProcessPending();
    if (!NativeWindow()) return false;
  }
  // Through the context: the canvas itself refuses while it is hidden,
  // which an offscreen frame does not mind.
  if (!native_->context->SetCurrent(*canvas_)) return false;
  if (!swap_interval_set_) {
    swap_interval_set_ = true;
    SwitchOffSwapWait();
  }
  return true;
}

void GlCanvas::Flip() {
  if (!NativeWindow()) return;
  if (Offscreen()) {
    glFinish();
    return;
  }
  canvas_->SwapBuffers();
}

void GlCanvas::Redraw() {
  if (NativeWindow()) canvas_->Refresh(false);
}

bool GlCanvas::BeginOffscreen(int width, int height) {
  if (width <= 0 || height <= 0 || Offscreen() || !MakeCurrent()) return false;
  if (!glGenFramebuffers && !StartGlew()) return false;
  if (!glGenFramebuffers || !glGenRenderbuffers) return false;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
  if (width > max_size || height > max_size) return false;

  GLuint framebuffer = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenRenderbuffers(1, &color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  framebuffer_ = framebuffer;
  color_buffer_ = color;
  depth_buffer_ = depth;
  return true;
}

void GlCanvas::EndOffscreen() {
  if (!Offscreen()) return;
  if (MakeCurrent()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    GLuint framebuffer = framebuffer_, color = color_buffer_, depth = depth_buffer_;
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
  }
  framebuffer_ = color_buffer_ = depth_buffer_ = 0;
}

}  // namespace platform::gui
