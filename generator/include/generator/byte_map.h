#pragma once
// Byte maps: grey images of one byte per cell held in a bank, cell (x, y) at
// offset x + y * width. Width and height are not stored with the bank; every
// operation takes them. Also the raw map files (the bytes and nothing else),
// conversion to pixmaps and bilinear resampling.

#include <cstdint>
#include <string>

#include "platform/bank.h"
#include "platform/pixmap.h"

// The whole file as a new bank (0 bytes for an empty file). Null when the
// file cannot be opened, is no regular file (a FIFO is refused without
// waiting) or is larger than 64 MiB (Bank::Load's default bound; a map of
// the largest level has 2 MiB), with `why` (when given) set to the reason,
// and null for a skip other than 0 (every caller passes 0). Reports nothing.
platform::BankPtr LoadRawBank(const std::string& path, int skip, std::string* why = nullptr);

// Writes every byte of the bank as the whole file (Bank::Save). False when
// the bank is null or the file cannot be written, `error` (when given)
// then set to the reason.
bool SaveRawBank(const platform::BankPtr& bank, const std::string& path, std::string* error = nullptr);

// The byte at (x + y * width + offset) modulo the bank's size, 0..255; the
// linear offset is 32-bit and wrapping, and a negative one is taken modulo
// the size like a positive one (non-negative remainder). 0 for a null or
// empty bank.
int32_t PeekBank2D(const platform::Bank* bank, int32_t x, int32_t y, int32_t width, int32_t offset);
inline int32_t PeekBank2D(const platform::BankPtr& bank, int32_t x, int32_t y, int32_t width, int32_t offset) {
  return PeekBank2D(bank.get(), x, y, width, offset);
}

// Stores the low 8 bits of value at (x + y * width) modulo the bank's size
// (same offset rules as PeekBank2D). Note the order: value first. Nothing
// happens for a null or empty bank.
void PokeBank2D(platform::Bank* bank, int32_t value, int32_t x, int32_t y, int32_t width);
inline void PokeBank2D(const platform::BankPtr& bank, int32_t value, int32_t x, int32_t y, int32_t width) {
  PokeBank2D(bank.get(), value, x, y, width);
}

// A new width x height pixmap, RGBA (format 6) when alpha = 1, else RGB
// (format 4); pixel (x, y) is ARGB(alpha when alpha <> 0 else v, v, v, v)
// with v = PeekBank2D(bank, x, y, width, 0). Null when a size is not
// positive.
platform::PixmapPtr BankToPixmap(const platform::BankPtr& bank, int32_t width, int32_t height, int32_t alpha);

// The same, always RGBA (format 6): with alpha 0 the alpha channel carries
// the grey value too. Null when a size is not positive.
platform::PixmapPtr BankToPixmapRGBA(const platform::BankPtr& bank, int32_t width, int32_t height, int32_t alpha);

// The bilinear value of the byte map at (fx, fy), corner cells read with
// PeekBank2D. A neighbour index outside the map (x0 < 0, x1 > width - 1,
// y0 < 0, y1 > height - 1) reads as 0: no clamping, no wrapping.
int32_t SampleBilinear(const platform::BankPtr& bank, int32_t width, int32_t height, float fx, float fy);

// A new byte map of Int(W * H) bytes, W = width * scale and H = height *
// scale, sampled corner-aligned with SampleBilinear; the source is left
// unchanged. An empty bank when W * H < 1. Resamples as many threads as
// GeneratorThreads() allows; the result does not depend on the count.
platform::BankPtr ResizeBank(const platform::BankPtr& bank, int32_t width, int32_t height, float scale);

// A surface normal from the 3 x 3 neighbourhood of (x, y) (neighbours
// clamped to 0 .. width - 1), packed as ARGB(255, x, y, z) with each
// component mapped from -1..1 to 0..255 (y reversed when flip = 0).
int32_t NormalFromHeight(const platform::BankPtr& bank, int32_t width, int32_t x, int32_t y, float strength,
                         int32_t flip);

// The number of base maps of a style for a detail level: tries
// "maps/" + lod + "/" + style + i + ".raw" for i = 1 .. 20 and returns the
// count before the first that is no regular file or cannot be opened for
// reading and writing (20 when all open).
int32_t CountBaseMaps(const std::string& style, int32_t lod);

// The map file at path for a map of `size` bytes: the file's bytes as loaded
// (a shorter file is kept, reads wrap; of a longer one only the first `size`
// bytes are read and kept, quietly, which is all a map of that size reads),
// or, when the file is missing, unreadable, no regular file or empty, or
// memory runs out while it is read, `size` zero bytes and one debug log
// line naming the file. A missing, unreadable, empty or short file is said
// where the user looks (platform::ReportErrorOnce), once per file and fault
// for the run: "ERROR: Cannot read " + path + ": " + the reason (the
// system's message, "not a regular file", "empty file", "not enough
// memory", or "only N of `size` bytes").
platform::BankPtr LoadMapOrZero(const std::string& path, size_t size);

// The same result, read into `reuse` (no new bank, nothing cleared first)
// when nobody else holds that bank and it has the size the result will have;
// otherwise `reuse` is released and a new bank is made.
platform::BankPtr ReloadMapOrZero(platform::BankPtr reuse, const std::string& path, size_t size);
