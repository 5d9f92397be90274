#include "platform/draw2d.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/font_8x16.h"
#include "platform/gl_context.h"
#include "platform/numeric.h"
#include "state_guard_2d.h"

namespace platform {

namespace {

struct Settings {
  int virtual_width = 0;
  int virtual_height = 0;
  uint8_t color[3] = {255, 255, 255};
  float alpha = 1.0f;
  uint8_t cls[3] = {0, 0, 0};
  Blend2D blend = Blend2D::kSolid;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Maps layer coordinates onto the viewport (window pixels, GL's bottom-left
// origin).
struct Mapping {
  int vx, vy, vw, vh;  // viewport
  double sx, sy;       // pixels per unit
  double units_w, units_h;

  explicit Mapping(const int* viewport)
      : vx(viewport[0]), vy(viewport[1]), vw(viewport[2]), vh(viewport[3]) {
    const Settings& s = Current();
    units_w = s.virtual_width > 0 ? s.virtual_width : vw;
    units_h = s.virtual_height > 0 ? s.virtual_height : vh;
    sx = vw / units_w;
    sy = vh / units_h;
  }
  int WindowX(double x) const { return WrapAdd(vx, FloorToInt(x * sx + 0.5)); }
  // The window row just above the top edge at layer y (GL counts upwards).
  int WindowTop(double y) const { return WrapAdd(vy + vh, WrapMul(FloorToInt(y * sy + 0.5), -1)); }
};

void ApplyBlend() {
  if (Current().blend == Blend2D::kAlpha) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

// Current colour for geometry and for the raster position (which latches it).
void ApplyColor() {
  const Settings& s = Current();
  glColor4ub(s.color[0], s.color[1], s.color[2],
             Channel(TruncToInt(static_cast<double>(s.alpha) * 255.0 + 0.5)));
}

// The font's rows bottom row first, as glBitmap reads them.
const std::array<uint8_t, (kFontLastCode - kFontFirstCode + 1) * kFontCellHeight>& BitmapRows() {
  static const auto rows = [] {
    std::array<uint8_t, (kFontLastCode - kFontFirstCode + 1) * kFontCellHeight> out{};
    for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
      const uint8_t* glyph = FontGlyph(code);
      uint8_t* dest = out.data() + (code - kFontFirstCode) * kFontCellHeight;
      for (int r = 0; r < kFontCellHeight; ++r) dest[r] = glyph[kFontCellHeight - 1 - r];
    }
    return out;
  }();
  return rows;
}

// GL format of a pixmap format that glDrawPixels takes as it is; 0 for the
// others, which are converted first.
GLenum DirectFormat(int format) {
  switch (format) {
    case kFormatRGBA8888: return GL_RGBA;
    case kFormatBGRA8888: return GL_BGRA;
    case kFormatRGB888: return GL_RGB;
    case kFormatBGR888: return GL_BGR;
    case kFormatI8: return GL_LUMINANCE;
    default: return 0;
  }
}

// Sets the unpack row layout for the pixmap's pitch; false when GL cannot
// express it (a 3-byte format viewed through a window of a wider pixmap).
bool SetUnpackLayout(const Pixmap& p) {
  const int bpp = p.BytesPerPixel();
  const int pitch = p.Pitch();
  if (pitch % bpp == 0) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bpp);
    return true;
  }
  if (pitch == ((p.Width() * bpp + 3) & ~3)) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return true;
  }
  return false;
}

void LoadOrtho(const Mapping& m) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, m.units_w, m.units_h, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

bool Setup2D(int width, int height) {
  if (width <= 0 || height <= 0 || !HasCurrentContext()) return false;
  StateGuard2D::ApplyPlainState();
  glViewport(0, 0, width, height);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  ApplyBlend();
  return true;
}

void SetVirtualResolution(int width, int height) {
  Settings& s = Current();
  if (width > 0 && height > 0) {
    s.virtual_width = width;
    s.virtual_height = height;
  } else {
    s.virtual_width = 0;
    s.virtual_height = 0;
  }
}

int VirtualWidth() { return Current().virtual_width; }
int VirtualHeight() { return Current().virtual_height; }

void SetClsColor(int red, int green, int blue) {
  Settings& s = Current();
  s.cls[0] = Channel(red);
  s.cls[1] = Channel(green);
  s.cls[2] = Channel(blue);
}

void Cls() {
  StateGuard2D guard;
  if (!guard.Ok()) return;
  const Settings& s = Current();
  glClearColor(s.cls[0] / 255.0f, s.cls[1] / 255.0f, s.cls[2] / 255.0f, 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetColor(int red, int green, int blue) {
  Settings& s = Current();
  s.color[0] = Channel(red);
  s.color[1] = Channel(green);
  s.color[2] = Channel(blue);
}

void SetAlpha(float alpha) {
  // NaN gives 0: the comparison below fails for it.
  Current().alpha = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
}

void SetBlend(Blend2D mode) { Current().blend = mode; }

void ResetDrawSettings() { Current() = Settings(); }

void DrawRect(float x, float y, float width, float height) {
  StateGuard2D guard;
  if (!guard.Ok()) return;
  Mapping m(guard.Viewport());
  LoadOrtho(m);
  ApplyBlend();
  ApplyColor();
  glRectf(x, y, x + width, y + height);
}

void DrawPixmap(const Pixmap& pixmap, float x, float y) {
  PixmapPtr converted;
  const Pixmap* source = &pixmap;
  GLenum format = DirectFormat(pixmap.Format());
  if (format == 0) {
    converted = pixmap.Convert(kFormatRGBA8888);
    if (!converted) return;
    source = converted.get();
    format = GL_RGBA;
  }

  StateGuard2D guard;
  if (!guard.Ok()) return;
  if (!SetUnpackLayout(*source)) {
    converted = source->Copy();  // repacked rows always have a plain layout
    if (!converted || !SetUnpackLayout(*converted)) return;
    source = converted.get();
  }
  Mapping m(guard.Viewport());
  ApplyBlend();
  // Rows are stored top first: start at the top edge and draw downwards.
  glWindowPos2i(m.WindowX(x), m.WindowTop(y));
  glPixelZoom(1.0f, -1.0f);
  glDrawPixels(source->Width(), source->Height(), format, GL_UNSIGNED_BYTE, source->Pixels());
}

PixmapPtr GrabPixmap(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  StateGuard2D guard;
  if (!guard.Ok()) return nullptr;
  PixmapPtr out = Pixmap::Create(width, height, kFormatRGBA8888);
  if (!out) return nullptr;

  const int* vp = guard.Viewport();
  // The requested rectangle in window pixels (GL rows count upwards), in
  // 64 bits so that no sum overflows, then clipped to the viewport.
  const int64_t left = int64_t{vp[0]} + x;
  const int64_t top = int64_t{vp[1]} + vp[3] - y;  // one past the top row
  const int64_t clip_left = std::max<int64_t>(left, vp[0]);
  const int64_t clip_right = std::min<int64_t>(left + width, int64_t{vp[0]} + vp[2]);
  const int64_t clip_bottom = std::max<int64_t>(top - height, vp[1]);
  const int64_t clip_top = std::min<int64_t>(top, int64_t{vp[1]} + vp[3]);
  if (clip_left >= clip_right || clip_bottom >= clip_top) return out;

  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  if (draw_buffer == GL_NONE) return out;
  if (draw_buffer == GL_FRONT_AND_BACK) {
    GLboolean doubled = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    draw_buffer = doubled ? GL_BACK : GL_FRONT;
  }
  glReadBuffer(static_cast<GLenum>(draw_buffer));

  const int w = static_cast<int>(clip_right - clip_left);
  const int h = static_cast<int>(clip_top - clip_bottom);
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(static_cast<GLint>(clip_left), static_cast<GLint>(clip_bottom), w, h, GL_RGBA,
               GL_UNSIGNED_BYTE, rows.data());
  const int dest_x = static_cast<int>(clip_left - left);
  for (int j = 0; j < h; ++j) {
    // GL row j (from the bottom) is pixmap row top - 1 - (clip_bottom + j).
    const int dest_y = static_cast<int>(top - 1 - (clip_bottom + j));
    std::memcpy(out->Row(dest_y) + dest_x * 4, rows.data() + static_cast<size_t>(j) * w * 4,
                static_cast<size_t>(w) * 4);
  }
  return out;
}

void DrawText(const std::string& text, float x, float y) {
  if (text.empty()) return;
  StateGuard2D guard;
  if (!guard.Ok()) return;
  Mapping m(guard.Viewport());
  ApplyBlend();
  ApplyColor();
  // glWindowPos keeps the raster position valid even off the window, so a
  // line that starts left of or below the frame still shows its visible part.
  glWindowPos2i(m.WindowX(x), m.WindowTop(y) - kFontCellHeight);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto& rows = BitmapRows();
  for (unsigned char c : text) {
    if (c >= kFontFirstCode && c <= kFontLastCode) {
      glBitmap(kFontCellWidth, kFontCellHeight, 0.0f, 0.0f, kFontCellWidth, 0.0f,
               rows.data() + (c - kFontFirstCode) * kFontCellHeight);
    } else {
      glBitmap(0, 0, 0.0f, 0.0f, kFontCellWidth, 0.0f, nullptr);
    }
  }
}

int TextWidth(const std::string& text) {
  const size_t cells = std::min<size_t>(text.size(), INT32_MAX / kFontCellWidth);
  return static_cast<int>(cells) * kFontCellWidth;
}

int TextHeight(const std::string&) { return kFontCellHeight; }

}  // namespace platform
