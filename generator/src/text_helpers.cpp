#include "generator/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/numeric.h"

std::array<std::string, kSplitResultSize> SplitResult;

int32_t SplitString(const std::string& text, const std::string& delimiter) {
  // The delimiter is one character; an empty one matches nothing.
  const bool has_delimiter = !delimiter.empty();
  const char d = has_delimiter ? delimiter[0] : '\0';
  int32_t i = 1;
  SplitResult[1].clear();
  for (const char c : text) {
    if (has_delimiter && c == d) {
      if (i == kSplitResultSize - 1) break;  // the table is full
      ++i;
      SplitResult[static_cast<size_t>(i)].clear();
    } else {
      SplitResult[static_cast<size_t>(i)] += c;
    }
  }
  return i;
}

std::string FormatFloat(float value, int32_t digits) {
  // Text such as "PolarCaps=-1e40" reaches here as an infinity.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0.0f ? "-inf" : "inf";
  // Flooring a negative value would borrow one from the whole part
  // (-60.0000038 gives -61 and .99): write the sign, then the magnitude.
  if (value < 0.0f) {
    std::string text = FormatFloat(-value, digits);
    text.insert(text.begin(), '-');
    return text;
  }
  const float floor = std::floor(value);
  if (floor >= 2147483648.0f) {
    // Beyond an int's range a float has no fraction (its spacing is 256 or
    // more): its own digits, and a fraction of zeros.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(floor));
    std::string text = whole;
    text.push_back('.');
    text.append(static_cast<size_t>(std::max<int32_t>(digits, 1)), '0');
    return text;
  }
  const int32_t whole = platform::FloorToInt(value);
  const float power = static_cast<float>(std::pow(10.0, digits));
  const int32_t fraction = platform::TruncToInt((value - static_cast<float>(whole)) * power);
  std::string f = std::to_string(fraction);
  while (static_cast<int32_t>(f.size()) < digits) f = "0" + f;
  return std::to_string(whole) + "." + f;
}

int32_t LogElapsed(platform::TextWriter& stream, const std::string& label, int32_t start) {
  const int32_t now = platform::Millisecs();
  if (start == 0) start = now;
  stream.WriteLine(label + " [" + std::to_string(platform::WrapAdd(now, -start)) + "ms]");
  return now;
}
