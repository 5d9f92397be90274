/*
 * Checks the 8x16 font table through FontGlyph: codes outside 32..127 give null, space is blank
 * and every other printable code has lit pixels, all 96 glyphs differ, and every row except the
 * underscore's leaves its lowest bit clear as a gap between characters.
 */
#include "platform/font_8x16.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::FontGlyph;

// Each glyph holds one byte per row, so summing the set bits over kFontCellHeight rows counts its
// lit pixels.
int LitPixels(const uint8_t* g) {
  int n = 0;
  for (int r = 0; r < platform::kFontCellHeight; ++r) n += __builtin_popcount(g[r]);
  return n;
}

TEST(Font8x16, OneGlyphPerPrintableCode) {
  EXPECT_EQ(FontGlyph(31), nullptr);
  EXPECT_EQ(FontGlyph(128), nullptr);
  EXPECT_EQ(FontGlyph(-1), nullptr);
  ASSERT_NE(FontGlyph(32), nullptr);
  EXPECT_EQ(LitPixels(FontGlyph(32)), 0);  // space is blank
  for (int code = 33; code <= 127; ++code) {
    ASSERT_NE(FontGlyph(code), nullptr) << code;
    EXPECT_GT(LitPixels(FontGlyph(code)), 0) << "glyph " << code << " is blank";
  }
}

TEST(Font8x16, GlyphsAreDistinctAndLeaveASpacingColumn) {
  for (int a = 32; a <= 127; ++a) {
    for (int b = a + 1; b <= 127; ++b) {
      EXPECT_NE(std::memcmp(FontGlyph(a), FontGlyph(b), platform::kFontCellHeight), 0)
          << "glyphs " << a << " and " << b << " are the same";
    }
    if (a == '_') continue;  // underscores join into a line
    for (int r = 0; r < platform::kFontCellHeight; ++r) {
      EXPECT_EQ(FontGlyph(a)[r] & 1, 0) << "glyph " << a << " touches column 7 in row " << r;
    }
  }
}

}  // namespace
