#pragma once
// The palette of an indexed PNG image and the palette entry lines made from
// it. Only the PNG's chunk structure is read; the image is not decoded.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct PaletteColor {
  int red = 0;
  int green = 0;
  int blue = 0;
};

enum class PaletteStatus {
  kFound,      // the file holds a PLTE chunk of at least one colour; `colors` has its entries
  kNoFile,     // the file cannot be opened or read
  kNotPng,     // empty, or no PNG signature at its start
  kNoPalette,  // a PNG without a PLTE chunk, or one without a whole colour in it
  kDamaged,    // the file ends inside the PLTE chunk (its data or its CRC), or before it
               // and before any image data (IDAT) or end (IEND)
};

struct PngPalette {
  PaletteStatus status = PaletteStatus::kNoFile;
  std::vector<PaletteColor> colors;
  // For kNoFile, kNotPng and kDamaged, why: the system's message ("No such
  // file or directory", "Is a directory", "not a regular file", a read
  // error), "empty file", "not a PNG image", "the palette chunk ends after
  // 4 of its 48 bytes", "the palette chunk ends before its checksum" or
  // "not a complete PNG image".
  std::string why;
};

// Walks the chunks of a PNG (signature, then length, type, data and CRC per
// chunk) up to the first image data (IDAT) or IEND and returns the entries
// of the first PLTE chunk: one colour per complete red, green, blue triple
// of its data, at most 256 (stray bytes after the last whole colour are
// left out); bytes outside the PLTE data are never taken as colours.
// Status kNotPng when the data is empty or the signature is wrong;
// kDamaged when the data ends inside the PLTE chunk, before all the bytes
// its length gives and its CRC, or ends before any PLTE, IDAT or IEND;
// kNoPalette when no PLTE chunk comes before IDAT, IEND or a chunk type
// that is not four letters (where the file stops being a PNG), or the PLTE
// chunk holds no whole colour.
PngPalette ParsePngPalette(const uint8_t* data, size_t size);

// The same for a file, reading only the chunk headers on the way and the
// palette itself: a file of any size costs one small buffer. Status kNoFile
// when it is missing, is not a regular file (refused without waiting on a
// FIFO) or cannot be read, `why` saying which.
PngPalette ReadPngPalette(const std::string& path);

// One line per colour, for the first 16 colours only (fewer when there are
// fewer): "Palette" + (i + 1) + "=" + Int(i * 100 / 15) + "," + red + ","
// + green + "," + blue. The positions 0, 6, 13, ... 100 stay those of a
// 16-colour gradient whatever the number of colours.
std::vector<std::string> PaletteLines(const std::vector<PaletteColor>& colors);

// The tool's work in `dir` (a folder path ending in "/", or "" for the
// current folder): reads dir + "planet.png"; when it has a palette, writes
// dir + "planet_palette.txt" (CR LF lines, written whole or not at all) and
// prints the same lines to `out`. An image that cannot be read or is no
// PNG or ends inside its palette gets "ERROR: Cannot read " + its path +
// ": " + the reason (`why` above: "No such file or directory", "not a
// regular file", "not a PNG image", "the palette chunk ends after 4 of its
// 48 bytes", ...) on `err`, a PNG without a palette (a true-colour PNG, or a
// palette without a whole colour) "ERROR: No palette in " + its path + "
// (an indexed PNG is needed)"; nothing is printed to `out` then, and the
// palette file is neither made nor touched. A palette file that cannot be
// written gets "ERROR: Cannot write " + its path + ": " + the reason on
// `err` (the lines still go to `out`, an earlier file stays as it was).
// Returns the exit status: 0, or 1 after any error line.
int RunPaletteGen(const std::string& dir, std::ostream& out, std::ostream& err);
