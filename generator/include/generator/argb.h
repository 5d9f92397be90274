#pragma once
// ARGB colours: alpha in bits 24..31, then red, green and blue.

#include <cstdint>

#include "platform/numeric.h"

// (a << 24) | (r << 16) | (g << 8) | b without masking: a component above
// 255 spills into the next byte up, so callers clamp first.
inline int32_t MakeARGB(int32_t a, int32_t r, int32_t g, int32_t b) {
  return platform::WrapShl(a, 24) | platform::WrapShl(r, 16) | platform::WrapShl(g, 8) | b;
}

// The components of a colour as 0..255.
inline int32_t GetAlpha(int32_t argb) { return platform::Shr(argb, 24) & 255; }
inline int32_t GetRed(int32_t argb) { return platform::Shr(argb, 16) & 255; }
inline int32_t GetGreen(int32_t argb) { return platform::Shr(argb, 8) & 255; }
inline int32_t GetBlue(int32_t argb) { return argb & 255; }
