#pragma once
// Float-to-int conversion for the whole code base.
//
// Every conversion of a floating value to an integer goes through these
// helpers: a plain C++ cast of NaN or of a value outside the int range is
// undefined behaviour, whereas the results this system reproduces were made
// by the x86 truncating conversion, which yields INT32_MIN there.

#include <cmath>
#include <cstdint>

namespace platform {

// Truncates toward zero. NaN and values outside [-2^31, 2^31) give INT32_MIN.
constexpr int32_t TruncToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;  // also NaN
  return static_cast<int32_t>(v);
}

// Int(Floor(v)) with the same out-of-range rule.
inline int32_t FloorToInt(double v) { return TruncToInt(std::floor(v)); }

// 32-bit wrapping arithmetic, as the reproduced integer formulas assume.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t WrapShl(int32_t a, int n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}
// Logical right shift of the 32-bit pattern (zeros shifted in).
constexpr int32_t Shr(int32_t a, int n) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) >> (n & 31));
}

}  // namespace platform
