#pragma once
// The built-in 8 x 16 pixel bitmap font of the 2D drawing layer: one glyph
// for each code 32..127 (127 is a hatched block), 16 rows per glyph, top row
// first, the leftmost pixel in bit 7 of each row byte. Capitals stand on
// rows 3..11, lower case on rows 6..11, descenders reach row 14; column 7
// stays empty so that glyphs never touch.

#include <cstdint>

namespace platform {

inline constexpr int kFontCellWidth = 8;
inline constexpr int kFontCellHeight = 16;
inline constexpr int kFontFirstCode = 32;
inline constexpr int kFontLastCode = 127;

// The 16 row bytes of the glyph for `code`; null for codes outside 32..127
// (the text drawing leaves an empty cell for them).
const uint8_t* FontGlyph(int code);

}  // namespace platform
