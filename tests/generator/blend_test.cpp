/*
 * Checks the generator's integer blend modes, its scalar helpers and its ARGB packing. Each blend
 * mode maps two int32 channel values to one; kBlendCases holds hand-worked results, and kAllModes
 * lists all 21 modes for the two sweeping tests. One sweep tries every pair of byte operands and
 * requires a result in 0..255. The other feeds values far outside that range and only requires
 * that no call traps. The scalar and ARGB tests pin edge cases: reversed clamp bounds, remapping,
 * interpolation end points and a channel spilling into the next byte.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "generator/argb.h"
#include "generator/blend.h"
#include "generator/scalar.h"
#include "platform/numeric.h"

namespace {

using BlendFn = int32_t (*)(int32_t, int32_t);

// One row of the hand-worked table: mode is only the label printed on a failure, fn is called with
// a and b, and expected is the result traced through the integer formula.
struct BlendCase {
  const char* mode;
  BlendFn fn;
  int32_t a, b, expected;
};

// Worked by hand from the integer formulas (>> is a logical shift).
const BlendCase kBlendCases[] = {
    {"Multiply", BlendMultiply, 255, 255, 254},        // 65025 >> 8
    {"Multiply", BlendMultiply, 100, 200, 78},         // 20000 >> 8
    {"Screen", BlendScreen, 0, 0, 1},                  // 255 - (65025 >> 8)
    {"Screen", BlendScreen, 100, 200, 222},            // 255 - (155 * 55 = 8525) >> 8
    {"Darken", BlendDarken, 10, 20, 10},
    {"Darken", BlendDarken, 20, 10, 10},
    {"Lighten", BlendLighten, 10, 20, 20},
    {"Lighten", BlendLighten, 30, 20, 30},
    {"Difference", BlendDifference, 10, 200, 190},
    {"Average", BlendAverage, 255, 254, 254},          // 509 >> 1
    {"Average", BlendAverage, 3, 4, 3},
    {"LinearDodge", BlendLinearDodge, 200, 100, 255},
    {"LinearDodge", BlendLinearDodge, 100, 100, 200},
    {"LinearBurn", BlendLinearBurn, 100, 155, 0},      // sum 255
    {"LinearBurn", BlendLinearBurn, 100, 156, 1},      // sum 256
    {"HardLight", BlendHardLight, 127, 255, 253},      // 32385 >> 7
    {"HardLight", BlendHardLight, 128, 0, 2},          // 255 - (127 * 255 >> 7)
    {"HardLight", BlendHardLight, 64, 100, 50},        // 6400 >> 7
    {"Overlay", BlendOverlay, 100, 64, 50},            // b < 128: 6400 >> 7
    {"Overlay", BlendOverlay, 64, 200, 173},           // 255 - (55 * 191 = 10505) >> 7
    {"SoftLight", BlendSoftLight, 100, 200, 134},      // m 78, s 222: 78 + (100 * 144) >> 8
    {"SoftLight2", BlendSoftLight2, 100, 200, 134},
    {"ColorBurn", BlendColorBurn, 200, 0, 0},          // b = 0 gives 0, not a
    {"ColorBurn", BlendColorBurn, 200, 100, 115},      // 255 - 14080 div 100
    {"ColorBurn", BlendColorBurn, 0, 10, 0},           // Max(0, 255 - 6528)
    {"ColorDodge", BlendColorDodge, 17, 255, 255},
    {"ColorDodge", BlendColorDodge, 100, 55, 128},     // 25600 div 200
    {"ColorDodge", BlendColorDodge, 200, 100, 255},    // Min(255, 51200 div 155 = 330)
    {"Reflect", BlendReflect, 255, 3, 255},
    {"Reflect", BlendReflect, 100, 50, 16},            // 2500 div 155
    {"LinearLight", BlendLinearLight, 200, 100, 244},  // LinearDodge(100, 144)
    {"LinearLight", BlendLinearLight, 50, 100, 0},     // LinearBurn(100, 100)
    {"LinearLight", BlendLinearLight, 100, 200, 145},  // LinearBurn(200, 200)
    {"PinLight", BlendPinLight, 200, 100, 144},        // Lighten(100, 144)
    {"PinLight", BlendPinLight, 50, 150, 100},         // Darken(150, 100)
    {"VividLight", BlendVividLight, 200, 100, 230},    // ColorDodge(100, 144): 25600 div 111
    {"VividLight", BlendVividLight, 50, 100, 0},       // ColorBurn(100, 100): 255 - 396 -> 0
    {"HardMix", BlendHardMix, 200, 100, 255},
    {"HardMix", BlendHardMix, 50, 100, 0},
    {"Negation", BlendNegation, 100, 200, 210},        // 255 - |255 - 300|
    {"Negation", BlendNegation, 10, 20, 30},
    {"Exclusion", BlendExclusion, 100, 200, 144},      // 300 - 20000 >> 7
};

// The list both sweeping tests run over, so a mode that is left out here is never checked for
// range or traps.
const BlendFn kAllModes[] = {BlendMultiply,   BlendScreen,     BlendDarken,     BlendLighten,    BlendDifference,
                             BlendAverage,    BlendLinearDodge, BlendLinearBurn, BlendHardLight,  BlendOverlay,
                             BlendSoftLight,  BlendSoftLight2, BlendColorBurn,  BlendColorDodge, BlendReflect,
                             BlendLinearLight, BlendPinLight,  BlendVividLight, BlendHardMix,    BlendNegation,
                             BlendExclusion};

// EXPECT rather than ASSERT, so one wrong mode does not hide failures in later rows; each failure
// names the mode and both operands.
TEST(BlendModes, HandWorkedValues) {
  for (const BlendCase& c : kBlendCases) {
    EXPECT_EQ(c.fn(c.a, c.b), c.expected) << c.mode << "(" << c.a << ", " << c.b << ")";
  }
}

// 21 modes times 65536 pairs; ASSERT stops at the first value outside 0..255 so a broken mode does
// not flood the log.
TEST(BlendModes, EveryModeStaysInByteRangeForByteOperands) {
  for (BlendFn fn : kAllModes) {
    for (int32_t a = 0; a < 256; ++a) {
      for (int32_t b = 0; b < 256; ++b) {
        const int32_t v = fn(a, b);
        ASSERT_GE(v, 0) << a << ", " << b;
        ASSERT_LE(v, 255) << a << ", " << b;
      }
    }
  }
}

TEST(BlendModes, OperandsOutsideTheByteRangeNeverTrap) {
  // Unclamped bands and preset values reach the modes; the 32-bit formulas
  // must wrap, not overflow or divide INT_MIN by -1 (UBSan checks this).
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -256, -1, 0, 1, 254, 255, 256, 257, 511, INT32_MAX};
  for (BlendFn fn : kAllModes) {
    for (int32_t a : extremes) {
      // The results are thrown away; only the absence of a trap is tested here.
      for (int32_t b : extremes) (void)fn(a, b);
    }
  }
  // (255 - a) << 8 wraps; div by b = -1 negates with wrap.
  EXPECT_EQ(BlendColorBurn(255, -1), 255);
  // -1 as uint32 is 0xFFFFFFFF, times 2 wraps to 0xFFFFFFFE, and a logical shift by 8 gives
  // 0x00FFFFFF = 16777215, a positive value where an arithmetic shift would give -1.
  EXPECT_EQ(BlendMultiply(-1, 2), static_cast<int32_t>(0xFFFFFFFEu >> 8));  // logical shift
}

TEST(ScalarHelpers, ClampRemapLerp) {
  // ClampInt(5, 10, 0): 5 is above the upper bound 0, so the result is 0 before the lower bound 10
  // is looked at.
  EXPECT_EQ(ClampInt(5, 10, 0), 0);  // lo above hi: the upper bound is tested first
  EXPECT_EQ(ClampInt(-3, 0, 255), 0);
  EXPECT_EQ(ClampInt(300, 0, 255), 255);
  EXPECT_EQ(ClampInt(17, 0, 255), 17);
  EXPECT_EQ(platform::TruncToInt(Remap(128.0f, 32.0f, 223.0f, 0.0f, 255.0f)), 128);  // 96 / 191 * 255 = 128.2
  // 0 lies halfway along -1..1, so 0.5 * 255 = 127.5, which a float holds exactly and EXPECT_EQ
  // can compare.
  EXPECT_EQ(Remap(0.0f, -1.0f, 1.0f, 0.0f, 255.0f), 127.5f);
  EXPECT_EQ(Lerp(10.0f, 20.0f, 0.25f), 12.5f);
  EXPECT_EQ(MinFloat(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(MaxFloat(-1.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(CosineInterpolate(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(CubicInterpolate(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f);  // a straight line
  // With the fifth argument 1.0 the result is the third point, 2.0, the end of the segment.
  EXPECT_FLOAT_EQ(HermiteInterpolate(0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 0.0f), 2.0f);
}

// The alpha byte sits on top, then red, green and blue; the four getters read back exactly the
// bytes that went in.
TEST(ArgbHelpers, PackingWithoutMaskingSpills) {
  const int32_t c = MakeARGB(255, 1, 2, 3);
  EXPECT_EQ(static_cast<uint32_t>(c), 0xFF010203u);
  EXPECT_EQ(GetAlpha(c), 255);
  EXPECT_EQ(GetRed(c), 1);
  EXPECT_EQ(GetGreen(c), 2);
  EXPECT_EQ(GetBlue(c), 3);
  // A red of 256 lands in the alpha byte: why callers clamp first.
  const int32_t spilled = MakeARGB(0, 256, 0, 0);
  // Red 256 shifted left by 16 is 0x01000000, bit 24, which is the lowest bit of alpha; the red
  // byte itself reads 0.
  EXPECT_EQ(GetAlpha(spilled), 1);
  EXPECT_EQ(GetRed(spilled), 0);
  EXPECT_EQ(GetGreen(spilled), 0);
  EXPECT_EQ(GetBlue(spilled), 0);
}

}  // namespace
