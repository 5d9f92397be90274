#pragma once
// The 21 blend modes that combine two 8-bit values (a first, b second).
// Arithmetic is 32-bit and wrapping, right shifts are logical: for operands
// 0..255 every mode gives 0..255; other operands give the same bit patterns
// as the 32-bit formulas and never trap. The modes are inline because the
// map passes call them per cell.

#include <cstdint>

#include "platform/numeric.h"

namespace blend_detail {

inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Abs(int32_t v) { return v < 0 ? Sub(0, v) : v; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
// Division truncating toward zero; q = -1 wraps instead of trapping on
// INT32_MIN. q must not be 0.
inline int32_t Div(int32_t p, int32_t q) { return q == -1 ? Sub(0, p) : p / q; }
// 255 - v and 2v - 256, the two recurring sub-expressions.
inline int32_t Inv(int32_t v) { return Sub(255, v); }
inline int32_t Twice(int32_t v) { return platform::WrapMul(v, 2); }

}  // namespace blend_detail

// (a * b) >> 8
inline int32_t BlendMultiply(int32_t a, int32_t b) { return platform::Shr(platform::WrapMul(a, b), 8); }

// 255 - (((255 - a) * (255 - b)) >> 8)
inline int32_t BlendScreen(int32_t a, int32_t b) {
  using namespace blend_detail;
  return Sub(255, platform::Shr(platform::WrapMul(Inv(a), Inv(b)), 8));
}

// b when a >= b, else a.
inline int32_t BlendDarken(int32_t a, int32_t b) { return a >= b ? b : a; }
// a when a > b, else b.
inline int32_t BlendLighten(int32_t a, int32_t b) { return a > b ? a : b; }
// |a - b|
inline int32_t BlendDifference(int32_t a, int32_t b) { return blend_detail::Abs(blend_detail::Sub(a, b)); }
// (a + b) >> 1
inline int32_t BlendAverage(int32_t a, int32_t b) { return platform::Shr(platform::WrapAdd(a, b), 1); }
// Min(a + b, 255)
inline int32_t BlendLinearDodge(int32_t a, int32_t b) { return blend_detail::Min(platform::WrapAdd(a, b), 255); }

// a + b - 255 when a + b >= 256, else 0.
inline int32_t BlendLinearBurn(int32_t a, int32_t b) {
  const int32_t s = platform::WrapAdd(a, b);
  return s >= 256 ? blend_detail::Sub(s, 255) : 0;
}

// a < 128: (a * b) >> 7; else 255 - (((255 - a) * (255 - b)) >> 7).
inline int32_t BlendHardLight(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (a < 128) return platform::Shr(platform::WrapMul(a, b), 7);
  return Sub(255, platform::Shr(platform::WrapMul(Inv(a), Inv(b)), 7));
}

// As HardLight with the test on b.
inline int32_t BlendOverlay(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (b < 128) return platform::Shr(platform::WrapMul(a, b), 7);
  return Sub(255, platform::Shr(platform::WrapMul(Inv(b), Inv(a)), 7));
}

// m + ((a * (s - m)) >> 8) with m = Multiply(a, b) and s = Screen(a, b).
inline int32_t BlendSoftLight(int32_t a, int32_t b) {
  using namespace blend_detail;
  const int32_t m = BlendMultiply(a, b);
  const int32_t s = BlendScreen(a, b);
  return platform::WrapAdd(m, platform::Shr(platform::WrapMul(a, Sub(s, m)), 8));
}

// The same as BlendSoftLight.
inline int32_t BlendSoftLight2(int32_t a, int32_t b) { return BlendSoftLight(a, b); }

// b = 0: 0; else Max(0, 255 - (((255 - a) << 8) div b)).
inline int32_t BlendColorBurn(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (b == 0) return 0;
  return Max(0, Sub(255, Div(platform::WrapShl(Inv(a), 8), b)));
}

// b = 255: 255; else Min(255, (a << 8) div (255 - b)).
inline int32_t BlendColorDodge(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (b == 255) return 255;
  return Min(255, Div(platform::WrapShl(a, 8), Inv(b)));
}

// a = 255: 255; else Min(255, (b * b) div (255 - a)).
inline int32_t BlendReflect(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (a == 255) return 255;
  return Min(255, Div(platform::WrapMul(b, b), Inv(a)));
}

// a >= 128: LinearDodge(b, 2a - 256); else LinearBurn(b, 2a).
inline int32_t BlendLinearLight(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (a >= 128) return BlendLinearDodge(b, Sub(Twice(a), 256));
  return BlendLinearBurn(b, Twice(a));
}

// a >= 128: Lighten(b, 2a - 256); else Darken(b, 2a).
inline int32_t BlendPinLight(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (a >= 128) return BlendLighten(b, Sub(Twice(a), 256));
  return BlendDarken(b, Twice(a));
}

// a >= 128: ColorDodge(b, 2a - 256); else ColorBurn(b, 2a).
inline int32_t BlendVividLight(int32_t a, int32_t b) {
  using namespace blend_detail;
  if (a >= 128) return BlendColorDodge(b, Sub(Twice(a), 256));
  return BlendColorBurn(b, Twice(a));
}

// 0 when VividLight(a, b) < 128, else 255.
inline int32_t BlendHardMix(int32_t a, int32_t b) { return BlendVividLight(a, b) < 128 ? 0 : 255; }

// 255 - |255 - a - b|
inline int32_t BlendNegation(int32_t a, int32_t b) {
  using namespace blend_detail;
  return Sub(255, Abs(Sub(Sub(255, a), b)));
}

// a + b - ((a * b) >> 7)
inline int32_t BlendExclusion(int32_t a, int32_t b) {
  using namespace blend_detail;
  return Sub(platform::WrapAdd(a, b), platform::Shr(platform::WrapMul(a, b), 7));
}
