#pragma once
// String functions of the runtime, with its 1-based positions and its
// number formats.

#include <cstdint>
#include <string>

namespace platform {

// 1-based position of `sub` in `text`, searched from position `start`
// (values below 1 count as 1); 0 when absent. An empty `sub` is found at
// `start` when start <= length + 1.
int Instr(const std::string& text, const std::string& sub, int start = 1);
// `count` characters from 1-based position `start` (all the rest when count
// is negative); clipped to the text.
std::string Mid(const std::string& text, int start, int count = -1);
std::string Left(const std::string& text, int count);
std::string Right(const std::string& text, int count);
// Removes every character with a code of 32 or less from both ends.
std::string Trim(const std::string& text);
std::string Upper(const std::string& text);
std::string Lower(const std::string& text);
// Every occurrence of `from` replaced by `to`; the text unchanged when
// `from` is empty.
std::string Replace(const std::string& text, const std::string& from, const std::string& to);

// Optional leading blanks, an optional sign, then decimal digits, or "$" and
// hexadecimal digits, or "%" and binary digits; stops at the first other
// character. Empty or non-numeric text gives 0. Wraps on overflow (32 bits).
int32_t TextToInt(const std::string& text);
// A decimal number with optional sign, fraction and exponent at the start of
// the text (blanks skipped); 0 when there is none.
double TextToDouble(const std::string& text);
float TextToFloat(const std::string& text);

std::string IntToText(int64_t value);
// Nine significant digits, decimal point and trailing zeros kept:
// 2.0f -> "2.00000000", 0.02f -> "0.0199999996".
std::string FloatToText(float value);
// Seventeen significant digits in the same form.
std::string DoubleToText(double value);

}  // namespace platform
