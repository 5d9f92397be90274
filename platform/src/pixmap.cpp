// Pixmap storage, per-pixel access and the whole-image operations (convert,
// resize, key-colour mask). Pixels are decoded to and encoded from ARGB per
// format, so every operation works on every format the same way.
#include "platform/pixmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/numeric.h"

namespace platform {

namespace {

// Largest image in bytes that Create accepts.
constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// ARGB of the pixel at `p` in `format`.
uint32_t DecodePixel(const uint8_t* p, int format) {
  switch (format) {
    case kFormatI8: return PackArgb(255, p[0], p[0], p[0]);
    case kFormatA8: return PackArgb(p[0], 255, 255, 255);
    case kFormatBGR888: return PackArgb(255, p[2], p[1], p[0]);
    case kFormatRGB888: return PackArgb(255, p[0], p[1], p[2]);
    case kFormatBGRA8888: return PackArgb(p[3], p[2], p[1], p[0]);
    case kFormatRGBA8888: return PackArgb(p[3], p[0], p[1], p[2]);
    default: return 0;
  }
}

// Stores ARGB into the pixel at `p` in `format`.
void EncodePixel(uint8_t* p, int format, uint32_t argb) {
  const uint8_t a = static_cast<uint8_t>(argb >> 24);
  const uint8_t r = static_cast<uint8_t>(argb >> 16);
  const uint8_t g = static_cast<uint8_t>(argb >> 8);
  const uint8_t b = static_cast<uint8_t>(argb);
  switch (format) {
    case kFormatI8: p[0] = static_cast<uint8_t>((r + g + b) / 3); break;
    case kFormatA8: p[0] = a; break;
    case kFormatBGR888: p[0] = b; p[1] = g; p[2] = r; break;
    case kFormatRGB888: p[0] = r; p[1] = g; p[2] = b; break;
    case kFormatBGRA8888: p[0] = b; p[1] = g; p[2] = r; p[3] = a; break;
    case kFormatRGBA8888: p[0] = r; p[1] = g; p[2] = b; p[3] = a; break;
    default: break;
  }
}

// Source position and weights of one output column (or row) of a resize.
struct Tap {
  int i0, i1;
  double w0, w1;
};

// Centre-to-centre mapping: output sample d sits at source position
// (d + 0.5) * src / dst - 0.5, clamped to the outer sample centres. An equal
// size maps every sample onto itself; halving averages pairs.
std::vector<Tap> ResizeTaps(int src, int dst) {
  std::vector<Tap> taps(static_cast<size_t>(dst));
  for (int d = 0; d < dst; ++d) {
    double s = (d + 0.5) * src / dst - 0.5;
    s = std::clamp(s, 0.0, static_cast<double>(src - 1));
    const int i0 = FloorToInt(s);
    const double f = s - i0;
    taps[d] = Tap{i0, std::min(i0 + 1, src - 1), 1.0 - f, f};
  }
  return taps;
}

// One row of a halving: each output byte is the mean of the 2 x 2 source
// bytes of its channel, rounded half up.
template <int kBytes>
void HalveRow(const uint8_t* r0, const uint8_t* r1, uint8_t* d, int width) {
  for (int x = 0; x < width; ++x, r0 += 2 * kBytes, r1 += 2 * kBytes, d += kBytes) {
    for (int c = 0; c < kBytes; ++c) {
      d[c] = static_cast<uint8_t>((r0[c] + r0[c + kBytes] + r1[c] + r1[c + kBytes] + 2) >> 2);
    }
  }
}

}  // namespace

int BytesPerPixel(int format) {
  switch (format) {
    case kFormatI8:
    case kFormatA8: return 1;
    case kFormatBGR888:
    case kFormatRGB888: return 3;
    case kFormatBGRA8888:
    case kFormatRGBA8888: return 4;
    default: return 0;
  }
}

bool FormatHasAlpha(int format) {
  return format == kFormatA8 || format == kFormatBGRA8888 || format == kFormatRGBA8888;
}

PixmapPtr Pixmap::Create(int width, int height, int format) {
  return Make(width, height, format, true);
}

PixmapPtr Pixmap::CreateForOverwrite(int width, int height, int format) {
  return Make(width, height, format, false);
}

PixmapPtr Pixmap::Make(int width, int height, int format, bool zeroed) {
  const int bpp = platform::BytesPerPixel(format);
  if (width <= 0 || height <= 0 || bpp == 0) return nullptr;
  const int64_t pitch = (int64_t{width} * bpp + 3) / 4 * 4;
  if (pitch * height > kMaxImageBytes) return nullptr;
  const auto bytes = static_cast<size_t>(pitch * height);
  PixmapPtr p(new Pixmap());
  if (zeroed) {
    p->storage_ = std::make_shared<uint8_t[]>(bytes);
  } else {
    p->storage_ = std::make_shared_for_overwrite<uint8_t[]>(bytes);
    // The padding is never written by the pixel loops; zeroed, every byte of
    // the pixmap is defined once its pixels are.
    const int64_t used = int64_t{width} * bpp;
    if (used < pitch) {
      for (int y = 0; y < height; ++y) {
        std::memset(p->storage_.get() + static_cast<size_t>(y) * static_cast<size_t>(pitch) + used, 0,
                    static_cast<size_t>(pitch - used));
      }
    }
  }
  p->width_ = width;
  p->height_ = height;
  p->pitch_ = static_cast<int>(pitch);
  p->format_ = format;
  return p;
}

uint32_t Pixmap::ReadPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return DecodePixel(Row(y) + static_cast<size_t>(x) * BytesPerPixel(), format_);
}

void Pixmap::WritePixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  EncodePixel(Row(y) + static_cast<size_t>(x) * BytesPerPixel(), format_, argb);
}

void Pixmap::ClearPixels(uint32_t argb) {
  const int bpp = BytesPerPixel();
  uint8_t pixel[4] = {};
  EncodePixel(pixel, format_, argb);
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    for (int x = 0; x < width_; ++x) std::memcpy(row + static_cast<size_t>(x) * bpp, pixel, bpp);
  }
}

PixmapPtr Pixmap::Window(int x, int y, int width, int height) {
  // 64-bit edges: x + width may pass INT_MAX.
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, width_);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, height_);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  PixmapPtr w(new Pixmap());
  w->storage_ = storage_;
  w->offset_ = offset_ + static_cast<size_t>(y0) * pitch_ + static_cast<size_t>(x0) * BytesPerPixel();
  w->width_ = static_cast<int>(x1 - x0);
  w->height_ = static_cast<int>(y1 - y0);
  w->pitch_ = pitch_;
  w->format_ = format_;
  return w;
}

PixmapPtr Pixmap::Copy() const {
  PixmapPtr c = CreateForOverwrite(width_, height_, format_);
  const size_t row_bytes = static_cast<size_t>(width_) * BytesPerPixel();
  for (int y = 0; y < height_; ++y) std::memcpy(c->Row(y), Row(y), row_bytes);
  return c;
}

PixmapPtr Pixmap::Convert(int format) const {
  if (format == format_) return Copy();
  PixmapPtr c = CreateForOverwrite(width_, height_, format);
  if (!c) return nullptr;
  const int sb = BytesPerPixel();
  const int db = c->BytesPerPixel();
  for (int y = 0; y < height_; ++y) {
    const uint8_t* s = Row(y);
    uint8_t* d = c->Row(y);
    // The texture loaders' conversions, byte for byte what the ARGB path
    // below gives, without decoding each pixel through a switch.
    if (format == kFormatRGBA8888 && format_ == kFormatI8) {
      for (int x = 0; x < width_; ++x, ++s, d += 4) d[0] = d[1] = d[2] = s[0], d[3] = 255;
      continue;
    }
    if (format == kFormatRGBA8888 && format_ == kFormatRGB888) {
      int x = 0;
      if constexpr (std::endian::native == std::endian::little) {
        // Four bytes a pixel in one move, the fourth (the next pixel's red)
        // replaced by alpha; the row's last pixel, whose fourth byte may lie
        // past the pixels, goes byte by byte below.
        for (; x + 1 < width_; ++x, s += 3, d += 4) {
          uint32_t v;
          std::memcpy(&v, s, 4);
          v |= 0xFF000000u;
          std::memcpy(d, &v, 4);
        }
      }
      for (; x < width_; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
      continue;
    }
    for (int x = 0; x < width_; ++x, s += sb, d += db) EncodePixel(d, format, DecodePixel(s, format_));
  }
  return c;
}

PixmapPtr Pixmap::Resize(int width, int height) const {
  PixmapPtr r = CreateForOverwrite(width, height, format_);
  if (!r) return nullptr;
  const int bpp = BytesPerPixel();
  // Halving both sides (every mipmap level) takes each 2 x 2 block with the
  // weights 0.5 below, where every step is exact: the mean of the four bytes
  // rounded half up.
  if (width * 2 == width_ && height * 2 == height_) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* r0 = Row(2 * y);
      const uint8_t* r1 = Row(2 * y + 1);
      uint8_t* d = r->Row(y);
      if (bpp == 4) {
        HalveRow<4>(r0, r1, d, width);
      } else if (bpp == 3) {
        HalveRow<3>(r0, r1, d, width);
      } else {
        HalveRow<1>(r0, r1, d, width);
      }
    }
    return r;
  }
  const std::vector<Tap> cols = ResizeTaps(width_, width);
  const std::vector<Tap> rows = ResizeTaps(height_, height);
  // Every byte of every format is one 8-bit channel, so channels are
  // interpolated byte by byte.
  for (int y = 0; y < height; ++y) {
    const Tap& ty = rows[y];
    const uint8_t* r0 = Row(ty.i0);
    const uint8_t* r1 = Row(ty.i1);
    uint8_t* d = r->Row(y);
    for (int x = 0; x < width; ++x) {
      const Tap& tx = cols[x];
      const size_t o0 = static_cast<size_t>(tx.i0) * bpp;
      const size_t o1 = static_cast<size_t>(tx.i1) * bpp;
      for (int c = 0; c < bpp; ++c) {
        const double top = r0[o0 + c] * tx.w0 + r0[o1 + c] * tx.w1;
        const double bottom = r1[o0 + c] * tx.w0 + r1[o1 + c] * tx.w1;
        const double v = top * ty.w0 + bottom * ty.w1;
        *d++ = static_cast<uint8_t>(std::clamp(FloorToInt(v + 0.5), 0, 255));
      }
    }
  }
  return r;
}

PixmapPtr Pixmap::MaskColor(uint32_t rgb) const {
  const uint32_t key = rgb & 0xFFFFFFu;
  PixmapPtr m = CreateForOverwrite(width_, height_, kFormatRGBA8888);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t c = ReadPixel(x, y) & 0xFFFFFFu;
      if (c != key) {
        m->WritePixel(x, y, 0xFF000000u | c);
        continue;
      }
      // A keyed pixel takes its neighbours' colour so that filtering the
      // texture does not bleed the key colour into visible edges.
      uint32_t sr = 0, sg = 0, sb = 0, n = 0;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height_ - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width_ - 1); ++nx) {
          const uint32_t nc = ReadPixel(nx, ny) & 0xFFFFFFu;
          if (nc == key) continue;
          sr += (nc >> 16) & 0xFF;
          sg += (nc >> 8) & 0xFF;
          sb += nc & 0xFF;
          ++n;
        }
      }
      m->WritePixel(x, y, n == 0 ? 0u : PackArgb(0, sr / n, sg / n, sb / n));
    }
  }
  return m;
}

}  // namespace platform
