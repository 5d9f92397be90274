#pragma once
// Pixmap: an image in memory with width, height, pitch and pixel format.
// Rows are aligned to 4 bytes. A window is a sub-rectangle that shares its
// parent's pixels and pitch. Single pixels are read and written as 32-bit
// ARGB (alpha in the top byte) whatever the pixmap's own format.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum PixelFormat : int {
  kFormatI8 = 1,        // 8-bit grey
  kFormatA8 = 2,        // 8-bit alpha only
  kFormatBGR888 = 3,
  kFormatRGB888 = 4,
  kFormatBGRA8888 = 5,
  kFormatRGBA8888 = 6,  // bytes red, green, blue, alpha: the working format
};

// Bytes per pixel of a format; 0 for an unknown format.
int BytesPerPixel(int format);
// True for the formats that carry alpha (2, 5, 6).
bool FormatHasAlpha(int format);

class Pixmap;
using PixmapPtr = std::shared_ptr<Pixmap>;

class Pixmap {
 public:
  // A new pixmap, pixels zeroed. Null when a size is not positive, the format
  // is unknown or the image would exceed 2^31 bytes.
  static PixmapPtr Create(int width, int height, int format);
  // The same for a caller that writes every pixel at once: the pixels are
  // left as the allocation gives them (only the padding at the end of each
  // row is zeroed), which saves a pass over large images. Null as Create.
  static PixmapPtr CreateForOverwrite(int width, int height, int format);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  int Format() const { return format_; }
  int BytesPerPixel() const { return platform::BytesPerPixel(format_); }
  // True when another pixmap (a window, or the parent of this window) sees
  // the same pixels.
  bool PixelsShared() const { return storage_.use_count() > 1; }

  uint8_t* Pixels() { return storage_.get() + offset_; }
  const uint8_t* Pixels() const { return storage_.get() + offset_; }
  uint8_t* Row(int y) { return Pixels() + static_cast<size_t>(y) * pitch_; }
  const uint8_t* Row(int y) const { return Pixels() + static_cast<size_t>(y) * pitch_; }

  // ARGB of pixel (x, y); 0 outside the pixmap. Grey reads as (255, v, v, v),
  // alpha-only as (a, 255, 255, 255).
  uint32_t ReadPixel(int x, int y) const;
  // Writes ARGB to pixel (x, y); ignored outside the pixmap. Grey stores the
  // mean of red, green and blue; alpha-only stores alpha.
  void WritePixel(int x, int y, uint32_t argb);

  // Fills every pixel with one ARGB colour.
  void ClearPixels(uint32_t argb);

  // A view of the sub-rectangle sharing these pixels; the rectangle is
  // clipped to the pixmap, null when nothing is left.
  PixmapPtr Window(int x, int y, int width, int height);
  // A new pixmap with the same format and pixels (rows repacked).
  PixmapPtr Copy() const;
  // A new pixmap in another format, each pixel passed through ARGB as by
  // ReadPixel and WritePixel; a copy when the format is the same. Null for
  // an unknown format.
  PixmapPtr Convert(int format) const;
  // A new pixmap of the given size, resampled bilinearly (same format), each
  // byte channel on its own. Sample centres map onto sample centres: output
  // x reads source position (x + 0.5) * Width() / width - 0.5, clamped to the
  // outer pixels, and results round to nearest. The same size reproduces the
  // source exactly; halving averages 2 x 2 blocks. Null when a size is not
  // positive.
  PixmapPtr Resize(int width, int height) const;
  // A new RGBA pixmap: pixels equal to the key colour (RGB, alpha ignored)
  // get alpha 0 and the mean colour of their non-key 3 x 3 neighbours
  // (truncated; black when there is none); every other pixel keeps its
  // colour with alpha 255.
  PixmapPtr MaskColor(uint32_t rgb) const;

 private:
  Pixmap() = default;
  static PixmapPtr Make(int width, int height, int format, bool zeroed);
  std::shared_ptr<uint8_t[]> storage_;
  size_t offset_ = 0;
  int width_ = 0, height_ = 0, pitch_ = 0, format_ = 0;
};

// Loads a PNG, JPEG or BMP file (recognised by its first bytes) into a
// pixmap in its own format: grey as 1, RGB as 4, anything with alpha as 6;
// palette images are expanded and 16-bit channels cut to 8 bits. BMP:
// uncompressed 1, 4, 8 (palette), 16, 24 and 32 bits, either row order;
// BMP has no grey form and loads as 4 or 6. Null when the file is missing,
// unreadable, truncated, corrupt, of another or unsupported kind (CMYK
// JPEG, RLE BMP) or wider or higher than 16384 pixels (refused from the
// header, before any pixel memory is taken). On failure `why` (when given)
// gets the reason: the system's message for a file that cannot be read
// ("No such file or directory", "not a regular file"), or the decoder's
// ("not a complete PNG image", "not a complete JPEG image", "image of
// 100000 x 100000 pixels, larger than 16384 x 16384", "not a PNG, JPEG or
// BMP image", ...), "not enough memory" when memory runs out, or
// ReadImageFileBytes' reason for a file larger than its format's bound.
PixmapPtr LoadPixmap(const std::string& path, std::string* why = nullptr);
// The same from bytes in memory.
PixmapPtr LoadPixmapFromMemory(const uint8_t* data, size_t size, std::string* why = nullptr);
// The bytes of an image file as LoadPixmap reads them: no more than the
// largest file of its format (told by its first bytes) that can hold an
// image of 16384 x 16384 pixels: 2304 MiB for PNG and JPEG, 1025 MiB for
// BMP; of a file in no known format only its first 8 bytes, which are
// enough to refuse it. False (bytes emptied, `why` set) when the file
// cannot be opened or read (as ReadFileBytes), or is larger than that
// bound (refused from its size, nothing read: "larger than 2304 MiB, more
// than a PNG image of 16384 x 16384 pixels needs").
bool ReadImageFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why = nullptr);

// Writes a PNG with zlib level `compression` (0..9, values outside are
// clamped; default 5): grey as grey, RGB as RGB, formats with alpha as RGBA
// (alpha-only as white), BGR orders as RGB(A). False when the file cannot
// be written, the old file (or none) then left in place (the file is
// replaced only once it is complete, AtomicFile) and `error` (when given)
// set to the reason.
bool SavePixmapPNG(const Pixmap& pixmap, const std::string& path, int compression = 5,
                   std::string* error = nullptr);
// The same as a new file that replaces nothing: the picture takes the
// first of the names name(0), name(1), ..., name(tries - 1) that no file,
// link or folder has yet, each in the same folder (AtomicFile::CommitNew:
// also a file another process makes under that name at the same moment is
// left alone). True with `saved` (when given) set to the name taken; on
// failure no file is left and `error` (when given) gets the reason, "File
// exists" when every name was taken.
bool SaveNewPixmapPNG(const Pixmap& pixmap, const std::function<std::string(int)>& name, int tries,
                      std::string* saved = nullptr, int compression = 5, std::string* error = nullptr);

}  // namespace platform
