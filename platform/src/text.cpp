/*
 * BASIC-style string helpers that count positions from 1 and clamp bad arguments instead of
 * throwing, plus number parsing and formatting. Case changes and blank tests look only at ASCII
 * bytes, so results never depend on the C locale. The parsers read the longest valid prefix,
 * ignore the rest, and give 0 when no digits are found. The formatters print enough significant
 * digits for a value to read back unchanged.
 */
#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

// A start below 1 counts as 1, and one past the end is still searched, so an empty sub there gives
// text.size() + 1. Example: Instr("abcabc", "c", 4) searches from index 3 and returns 6.
int Instr(const std::string& text, const std::string& sub, int start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size() + 1) return 0;
  const size_t pos = text.find(sub, static_cast<size_t>(start - 1));
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

// Works in 64 bits so that start - 1 + count cannot overflow, then clamps both ends. Example:
// Mid("hello", 0, 3) gives first -1 and last 2, clamped to 0 and 2, so "he".
std::string Mid(const std::string& text, int start, int count) {
  int64_t first = start - 1;
  int64_t last = count < 0 ? static_cast<int64_t>(text.size()) : first + count;
  first = std::clamp<int64_t>(first, 0, static_cast<int64_t>(text.size()));
  last = std::clamp<int64_t>(last, first, static_cast<int64_t>(text.size()));
  return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

std::string Left(const std::string& text, int count) {
  if (count <= 0) return {};
  return text.substr(0, static_cast<size_t>(count));
}

// The min keeps text.size() - n from wrapping when count exceeds the length.
std::string Right(const std::string& text, int count) {
  if (count <= 0) return {};
  const size_t n = std::min(text.size(), static_cast<size_t>(count));
  return text.substr(text.size() - n);
}

// Every byte up to 32 counts as blank, control characters included.
std::string Trim(const std::string& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string Upper(const std::string& text) {
  std::string r = text;
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string Lower(const std::string& text) {
  std::string r = text;
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// Matches are taken left to right without overlap, so Replace("aaa", "aa", "b") gives "ba". An
// empty from would match everywhere, so the text comes back unchanged.
std::string Replace(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string r;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    r.append(text, pos, hit - pos);
    r += to;
  }
  r.append(text, pos, std::string::npos);
  return r;
}

// The sign comes before the $ or % prefix, and digits stop at the first one invalid for the base,
// wrapping modulo 2^32. Example: "-$1Fz" reads 1, then 31, stops at z and returns -31.
int32_t TextToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    if (digit >= base) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  // Negating unsigned avoids signed overflow, so "-2147483648" gives INT32_MIN.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

double TextToDouble(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  // Take the longest prefix of the form [sign] digits [. digits] [e [sign] digits]
  // ourselves, so that "inf", "nan" and hex floats are not numbers here.
  size_t j = i;
  auto digits = [&](size_t k) {
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
    return k;
  };
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  const size_t int_start = j;
  j = digits(j);
  bool any = j > int_start;
  if (j < text.size() && text[j] == '.') {
    const size_t frac_start = j + 1;
    const size_t k = digits(frac_start);
    if (any || k > frac_start) {
      any = true;
      j = k;
    }
  }
  if (!any) return 0.0;
  // An e with no digits after it is left out, so "1e" reads as 1.
  if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
    size_t k = j + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t e = digits(k);
    if (e > k) j = e;
  }
  const char* first = text.data() + i;
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double value = 0.0;
  const auto result = std::from_chars(first, text.data() + j, value);
  // On overflow or underflow from_chars leaves value untouched, so the result comes from the signs
  // in the text: "1e-400" gives 0.0 and "-1e400" gives -HUGE_VAL.
  if (result.ec == std::errc::result_out_of_range) {
    // A negative exponent underflows to zero; anything else overflows.
    const bool negative = text[i] == '-';
    const size_t epos = text.find_first_of("eE", i);
    const bool underflow = epos < j && text[epos + 1] == '-';
    if (underflow) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

float TextToFloat(const std::string& text) { return static_cast<float>(TextToDouble(text)); }

std::string IntToText(int64_t value) { return std::to_string(value); }

namespace {

// printf's "#" form keeps the point and the trailing zeros; a locale set by a
// GUI toolkit may change the decimal separator, which the files never use.
std::string FormatFixedDigits(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%#.*g", digits, value);
  std::string s = buffer;
  // %g output holds no other commas, so only the separator changes.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

}  // namespace

std::string FloatToText(float value) { return FormatFixedDigits(value, 9); }
std::string DoubleToText(double value) { return FormatFixedDigits(value, 17); }

}  // namespace platform
