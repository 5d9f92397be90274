// Image files: PNG (libpng), JPEG (libjpeg) and BMP (own reader) in, PNG out.
//
// libpng and libjpeg report errors by longjmp. Each step that can fail runs in
// a small function that calls setjmp itself and holds only trivially
// destructible locals, so a longjmp never skips a C++ destructor; everything
// with a destructor lives in the caller.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/atomic_file.h"
#include "platform/pixmap.h"

#include "platform/files.h"

namespace platform {

namespace {

// Largest width or height that the loaders accept (the largest texture side
// OpenGL implementations offer); a larger claim is refused before any pixel
// memory is taken.
constexpr uint32_t kMaxSide = 16384;

// The formats the loaders read, told by their first bytes.
enum class ImageKind { kNone, kPng, kJpeg, kBmp };

// Enough of a file's start to tell its format.
constexpr size_t kSignatureBytes = 8;

ImageKind KindOf(const uint8_t* data, size_t size) {
  static const uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPngMagic, 8) == 0) return ImageKind::kPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageKind::kJpeg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageKind::kBmp;
  return ImageKind::kNone;
}

const char* KindName(ImageKind kind) {
  return kind == ImageKind::kPng ? "PNG" : kind == ImageKind::kJpeg ? "JPEG" : "BMP";
}

// The largest file of a format that is read, from the largest image the
// loaders take (kMaxSide on each side), so that a huge file in an image's
// place is refused before its bytes are read:
// - PNG: 16-bit RGBA stored without compression is 16384 rows of 1 + 16384
//   x 8 bytes, 2 GiB and 16 KiB; deflate's stored blocks add 5 bytes per
//   64 KiB, the chunks 12 bytes each (0.15 % at libpng's 8 KiB), interlacing
//   a filter byte per row of each pass. An eighth more, 2304 MiB, leaves
//   room for those and for text and colour-profile chunks.
// - JPEG: no useful worst case (a coefficient's code may take up to 26 bits
//   for its 8, and every 0xFF byte gets a stuffed 0), but noise at quality
//   100 without subsampling codes to 1.4 times its 3 bytes a pixel; three
//   times 16384 x 16384 x 3, again 2304 MiB, is more than twice that.
//   (CMYK, 4 bytes a pixel, is not read.)
// - BMP (uncompressed only): 32 bits a pixel, 1 GiB, plus headers, palette
//   and bit masks, all within 1 MiB more.
uint64_t MaxFileBytes(ImageKind kind) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  constexpr uint64_t kPixels = uint64_t{kMaxSide} * kMaxSide;
  switch (kind) {
    case ImageKind::kPng: return kPixels * 8 + kPixels * 8 / 8;
    case ImageKind::kJpeg: return kPixels * 3 * 3;
    case ImageKind::kBmp: return kPixels * 4 + kMiB;
    case ImageKind::kNone: break;
  }
  return kSignatureBytes;
}

void SetWhy(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// The reason for an image that claims more than kMaxSide on a side.
std::string TooLarge(uint64_t width, uint64_t height) {
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, larger than " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
}

std::string NoMemory(uint64_t width, uint64_t height) {
  return "not enough memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// ---------------------------------------------------------------- PNG in

struct MemReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool ended = false;  // the data ran out before the decoder was done
};

void PngRead(png_structp png, png_bytep out, size_t length) {
  auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
  if (length > r->size - r->pos) {
    r->ended = true;
    png_error(png, "truncated");
  }
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
}

// The decoder's message is kept (when the caller gave room for it) for the
// failure's reason.
void PngError(png_structp png, png_const_charp message) {
  if (auto* why = static_cast<std::string*>(png_get_error_ptr(png))) *why = message ? message : "";
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

struct PngHeader {
  uint32_t width, height;
  int format;
};

// Reads the header and sets the transforms that give 8-bit grey, RGB or
// RGBA. False on a libpng error or an unsupported layout.
bool PngReadHeader(png_structp png, png_infop info, PngHeader* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const int color_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  const bool grey = (color_type & PNG_COLOR_MASK_COLOR) == 0;
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (grey && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if (bit_depth == 16) png_set_strip_16(png);
  // Grey with alpha has no pixmap format of its own: it becomes RGBA.
  if (grey && alpha) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  const int channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != static_cast<size_t>(out->width) * channels)
    return false;
  out->format = channels == 1 ? kFormatI8 : channels == 3 ? kFormatRGB888
              : channels == 4 ? kFormatRGBA8888 : 0;
  return out->format != 0;
}

bool PngReadRows(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// The size the header (IHDR, always the first chunk) claims: 0 x 0 when the
// data is too short to hold it.
void PngClaimedSize(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
  *width = *height = 0;
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return;
  const auto be32 = [](const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  *width = be32(data + 16);
  *height = be32(data + 20);
}

PixmapPtr LoadPng(const uint8_t* data, size_t size, std::string* why) {
  uint32_t claimed_w, claimed_h;
  PngClaimedSize(data, size, &claimed_w, &claimed_h);
  if (claimed_w > kMaxSide || claimed_h > kMaxSide) {
    SetWhy(why, TooLarge(claimed_w, claimed_h));
    return nullptr;
  }
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
  if (!png) {
    SetWhy(why, "out of memory");
    return nullptr;
  }
  png_infop info = png_create_info_struct(png);
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_read_struct(png, info, nullptr); }
  } guard{&png, &info};
  if (!info) {
    SetWhy(why, "out of memory");
    return nullptr;
  }
  MemReader reader{data, size, 0};
  png_set_read_fn(png, &reader, PngRead);
  const auto failed = [&](const char* otherwise) {
    SetWhy(why, reader.ended ? "not a complete PNG image" : !message.empty() ? message : otherwise);
    return nullptr;
  };
  PngHeader h{};
  // The size was checked above; the user limits stop libpng at the same one.
  if (!PngReadHeader(png, info, &h)) return failed("unsupported PNG layout");
  PixmapPtr p = Pixmap::CreateForOverwrite(static_cast<int>(h.width), static_cast<int>(h.height), h.format);
  if (!p) {
    SetWhy(why, NoMemory(h.width, h.height));
    return nullptr;
  }
  std::vector<png_bytep> rows(h.height);
  for (uint32_t y = 0; y < h.height; ++y) rows[y] = p->Row(static_cast<int>(y));
  // The chunks after the image data are not read: a file cut after its last
  // row still gives the whole image.
  if (!PngReadRows(png, rows.data())) return failed("damaged PNG image");
  return p;
}

// ---------------------------------------------------------------- JPEG in

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];  // the decoder's, for the failure's reason
  bool ended;                     // the data ran out
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) err->ended = true;
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg only warns when the data ends early or the entropy data is bad
// and then fills the rest with grey; a damaged file must not load.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE)
    JpegErrorExit(cinfo);
  cinfo->err->num_warnings++;
}

void JpegOutputMessage(j_common_ptr) {}

bool JpegReadHeader(jpeg_decompress_struct* cinfo, JpegError* err, const uint8_t* data,
                    size_t size) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  cinfo->out_color_space = cinfo->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

bool JpegReadRows(jpeg_decompress_struct* cinfo, JpegError* err, JSAMPROW* rows,
                  JDIMENSION height) {
  if (setjmp(err->jump)) return false;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < height)
    jpeg_read_scanlines(cinfo, rows + cinfo->output_scanline, height - cinfo->output_scanline);
  jpeg_finish_decompress(cinfo);
  return true;
}

PixmapPtr LoadJpeg(const uint8_t* data, size_t size, std::string* why) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  err.message[0] = '\0';
  err.ended = false;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegEmitMessage;
  err.mgr.output_message = JpegOutputMessage;
  jpeg_create_decompress(&cinfo);
  struct Guard {
    jpeg_decompress_struct* cinfo;
    ~Guard() { jpeg_destroy_decompress(cinfo); }
  } guard{&cinfo};
  const auto failed = [&](const char* otherwise) {
    SetWhy(why, err.ended ? "not a complete JPEG image" : err.message[0] ? err.message : otherwise);
    return nullptr;
  };
  if (!JpegReadHeader(&cinfo, &err, data, size)) return failed("damaged JPEG image");
  const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
  if (width > kMaxSide || height > kMaxSide) {
    SetWhy(why, TooLarge(width, height));
    return nullptr;
  }
  const int format = cinfo.out_color_space == JCS_GRAYSCALE ? kFormatI8 : kFormatRGB888;
  PixmapPtr p = Pixmap::CreateForOverwrite(static_cast<int>(width), static_cast<int>(height), format);
  if (!p) {
    SetWhy(why, NoMemory(width, height));
    return nullptr;
  }
  // The decoder writes output_components bytes per pixel into the rows.
  if (cinfo.output_components != p->BytesPerPixel()) return failed("unsupported JPEG colour layout");
  std::vector<JSAMPROW> rows(height);
  for (JDIMENSION y = 0; y < height; ++y) rows[y] = p->Row(static_cast<int>(y));
  // CMYK and YCCK files fail here: libjpeg cannot turn them into RGB.
  if (!JpegReadRows(&cinfo, &err, rows.data(), height)) return failed("damaged JPEG image");
  return p;
}

// ---------------------------------------------------------------- BMP in

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One channel from a bit-field mask, scaled to 8 bits.
struct BitField {
  int shift = 0;
  int bits = 0;
  explicit BitField(uint32_t mask) {
    if (mask == 0) return;
    while (!(mask & 1)) { mask >>= 1; ++shift; }
    while (mask & 1) { mask >>= 1; ++bits; }
  }
  uint8_t Get(uint32_t v) const {
    if (bits == 0) return 0;
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const uint64_t c = (v >> shift) & max;
    return static_cast<uint8_t>((c * 255 + max / 2) / max);
  }
};

// Uncompressed BMP: 1, 4 and 8 bits with a palette, 16 and 32 bits with bit
// fields (or the default 5-5-5 / 8-8-8 layout), 24 bits. Rows bottom-up, or
// top-down for a negative height. RGB as format 4; images with an alpha
// field that is not zero everywhere as format 6 (many writers leave the
// fourth byte of 32-bit pixels 0 and mean opaque).
PixmapPtr LoadBmp(const uint8_t* data, size_t size, std::string* why) {
  const auto failed = [why](const std::string& reason) {
    SetWhy(why, reason);
    return nullptr;
  };
  constexpr const char* kShort = "not a complete BMP image";
  if (size < 26) return failed(kShort);
  const uint64_t pixel_offset = Le32(data + 10);
  const uint32_t header_size = Le32(data + 14);
  int64_t width, height;
  uint32_t bpp, compression = 0, colours_used = 0;
  size_t palette_entry = 4;
  if (header_size == 12) {  // OS/2 core header
    width = Le16(data + 18);
    height = static_cast<int16_t>(Le16(data + 20));
    bpp = Le16(data + 24);
    palette_entry = 3;
  } else if (header_size >= 40 && size >= 14 + uint64_t{header_size}) {
    width = static_cast<int32_t>(Le32(data + 18));
    height = static_cast<int32_t>(Le32(data + 22));
    bpp = Le16(data + 28);
    compression = Le32(data + 30);
    colours_used = Le32(data + 46);
  } else {
    return failed(header_size >= 40 ? kShort : "unsupported BMP header");
  }
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0) return failed("BMP image without pixels");
  if (width > kMaxSide || height > kMaxSide) {
    return failed(TooLarge(static_cast<uint64_t>(width), static_cast<uint64_t>(height)));
  }

  constexpr uint32_t kRgb = 0, kBitFields = 3;
  uint32_t masks[4] = {};
  if (compression == kBitFields && (bpp == 16 || bpp == 32)) {
    // Masks follow a 40-byte header, or sit inside the larger ones.
    const size_t at = 14 + 40;
    if (size < at + 12) return failed(kShort);
    for (int i = 0; i < 3; ++i) masks[i] = Le32(data + at + 4 * i);
    if (header_size >= 56 && size >= at + 16) masks[3] = Le32(data + at + 12);
  } else if (compression != kRgb) {
    return failed("compressed BMP image, not supported");  // RLE, embedded JPEG/PNG
  } else if (bpp == 16) {
    masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; masks[3] = 0xFF000000u;
  }

  uint8_t palette[256][3] = {};
  if (bpp <= 8) {
    if (bpp != 1 && bpp != 4 && bpp != 8) return failed("unsupported BMP pixel depth");
    const uint32_t max_colours = 1u << bpp;
    const uint32_t colours = colours_used == 0 || colours_used > max_colours ? max_colours
                                                                             : colours_used;
    const size_t at = 14 + header_size;
    // Missing entries stay black: some writers count fewer than they use.
    for (uint32_t i = 0; i < colours && at + (i + 1) * palette_entry <= size; ++i) {
      const uint8_t* e = data + at + i * palette_entry;
      palette[i][0] = e[2];
      palette[i][1] = e[1];
      palette[i][2] = e[0];
    }
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    return failed("unsupported BMP pixel depth");
  }

  const uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  if (pixel_offset > size || stride * height > size - pixel_offset) return failed(kShort);

  const BitField fields[4] = {BitField(masks[0]), BitField(masks[1]), BitField(masks[2]),
                              BitField(masks[3])};
  bool alpha = false;
  if (bpp >= 16 && bpp != 24 && masks[3] != 0) {
    for (int64_t y = 0; y < height && !alpha; ++y) {
      const uint8_t* row = data + pixel_offset + y * stride;
      for (int64_t x = 0; x < width && !alpha; ++x)
        alpha = fields[3].Get(bpp == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x)) != 0;
    }
  }

  PixmapPtr p = Pixmap::CreateForOverwrite(static_cast<int>(width), static_cast<int>(height),
                               alpha ? kFormatRGBA8888 : kFormatRGB888);
  if (!p) return failed(NoMemory(static_cast<uint64_t>(width), static_cast<uint64_t>(height)));
  const int bytes = p->BytesPerPixel();
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* src = data + pixel_offset + y * stride;
    uint8_t* dst = p->Row(static_cast<int>(top_down ? y : height - 1 - y));
    for (int64_t x = 0; x < width; ++x, dst += bytes) {
      if (bpp <= 8) {
        const uint64_t bit = static_cast<uint64_t>(x) * bpp;
        const int shift = 8 - bpp - static_cast<int>(bit % 8);
        const uint32_t index = (src[bit / 8] >> shift) & ((1u << bpp) - 1);
        std::memcpy(dst, palette[index], 3);
      } else if (bpp == 24) {
        dst[0] = src[3 * x + 2];
        dst[1] = src[3 * x + 1];
        dst[2] = src[3 * x];
      } else {
        const uint32_t v = bpp == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
        for (int c = 0; c < 3; ++c) dst[c] = fields[c].Get(v);
        if (alpha) dst[3] = fields[3].Get(v);
      }
    }
  }
  return p;
}

// ---------------------------------------------------------------- PNG out

// The encoder's bytes go to the file; a failed write stops the encoder.
void PngWriteBytes(png_structp png, png_bytep data, size_t length) {
  if (!static_cast<AtomicFile*>(png_get_io_ptr(png))->Write(data, length)) png_error(png, "write failed");
}
void PngFlush(png_structp) {}

bool PngWrite(png_structp png, png_infop info, AtomicFile* file, const Pixmap& pixmap,
              int compression, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, file, PngWriteBytes, PngFlush);
  png_set_compression_level(png, compression);
  // Filters only cost time when nothing is compressed.
  if (compression == 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const int format = pixmap.Format();
  const int color_type = format == kFormatI8 ? PNG_COLOR_TYPE_GRAY
                         : FormatHasAlpha(format) ? PNG_COLOR_TYPE_RGB_ALPHA
                                                  : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixmap.Width()),
               static_cast<png_uint_32>(pixmap.Height()), 8, color_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (format == kFormatBGR888 || format == kFormatBGRA8888) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PixmapPtr LoadPixmapFromMemory(const uint8_t* data, size_t size, std::string* why) {
  if (!data || size == 0) {
    SetWhy(why, "empty file");
    return nullptr;
  }
  try {
    switch (KindOf(data, size)) {
      case ImageKind::kPng: return LoadPng(data, size, why);
      case ImageKind::kJpeg: return LoadJpeg(data, size, why);
      case ImageKind::kBmp: return LoadBmp(data, size, why);
      case ImageKind::kNone: break;
    }
  } catch (const std::bad_alloc&) {
    SetWhy(why, "not enough memory");
    return nullptr;
  }
  SetWhy(why, "not a PNG, JPEG or BMP image");
  return nullptr;
}

bool ReadImageFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  bytes->clear();
  const int fd = OpenRegularFile(path, why);
  if (fd < 0) return false;
  // The signature tells the format, and so the bound; a file of no known
  // format needs no more than its signature to be refused.
  uint8_t head[kSignatureBytes];
  ssize_t got;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    SetWhy(why, SystemMessage(errno));
    ::close(fd);
    return false;
  }
  const ImageKind kind = KindOf(head, static_cast<size_t>(got));
  const uint64_t limit = kind == ImageKind::kNone ? sizeof head : MaxFileBytes(kind);
  struct stat st {};
  bool read = false;
  if (kind != ImageKind::kNone && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > limit) {
    SetWhy(why, "larger than " + ByteCountText(limit) + ", more than a " + KindName(kind) + " image of " +
                    std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) + " pixels needs");
  } else if (kind == ImageKind::kNone) {
    bytes->assign(head, head + got);
    read = true;
  } else {
    read = ReadOpenFileBytes(fd, bytes, why, limit);
  }
  ::close(fd);
  return read;
}

PixmapPtr LoadPixmap(const std::string& path, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!ReadImageFileBytes(path, &bytes, why)) return nullptr;
  return LoadPixmapFromMemory(bytes.data(), bytes.size(), why);
}

namespace {

// Encodes the picture into `file` and commits it with `commit`; false with
// `error` (when given) set to the reason otherwise.
bool SavePng(const Pixmap& pixmap, AtomicFile& file, int compression, const std::function<bool()>& commit,
             std::string* error) {
  compression = compression < 0 ? 0 : compression > 9 ? 9 : compression;
  // Alpha-only has no PNG form of its own: written as white with that alpha.
  PixmapPtr converted;
  const Pixmap* source = &pixmap;
  if (pixmap.Format() == kFormatA8) {
    converted = pixmap.Convert(kFormatRGBA8888);
    if (!converted) {
      if (error) *error = SystemMessage(ENOMEM);
      return false;
    }
    source = converted.get();
  }
  std::vector<png_bytep> rows(static_cast<size_t>(source->Height()));
  for (int y = 0; y < source->Height(); ++y) rows[y] = const_cast<png_bytep>(source->Row(y));

  bool written = false;
  if (file.IsOpen()) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = png && info && PngWrite(png, info, &file, *source, compression, rows.data());
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    written = encoded && commit();
  }
  if (!written && error) {
    // Without a file error the encoder itself failed, which it does only
    // when memory runs out.
    *error = file.Error();
    if (error->empty()) *error = SystemMessage(ENOMEM);
  }
  return written;
}

}  // namespace

bool SavePixmapPNG(const Pixmap& pixmap, const std::string& path, int compression, std::string* error) {
  AtomicFile file(path);
  return SavePng(pixmap, file, compression, [&file] { return file.Commit(); }, error);
}

bool SaveNewPixmapPNG(const Pixmap& pixmap, const std::function<std::string(int)>& name, int tries,
                      std::string* saved, int compression, std::string* error) {
  AtomicFile file(name(0), AtomicFile::Existing::kKeep);
  const bool written = SavePng(pixmap, file, compression, [&] { return file.CommitNew(name, tries); }, error);
  if (written && saved) *saved = file.Path();
  return written;
}

}  // namespace platform
