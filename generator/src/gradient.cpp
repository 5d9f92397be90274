#include <algorithm>
#include <cmath>

#include "generator/ini.h"
#include "generator/planet.h"
#include "generator/text_helpers.h"
#include "platform/numeric.h"
#include "platform/text.h"

namespace {

constexpr int32_t kRampLast = 256;

struct Stop {
  float position = 0;
  int32_t red = 0, green = 0, blue = 0;
};

// Entry `entry` of the palette: "position,red,green,blue", the position's
// fraction dropped. A missing entry reads as "255"; its missing colour values
// count 0.
Stop ReadStop(const std::string& palette, const std::string& text, int32_t entry) {
  const std::string value = ReadIniValue(palette, "Palette" + std::to_string(entry), "255", text);
  const int32_t pieces = SplitString(value, ",");
  const auto piece = [&](int32_t i) { return i <= pieces ? platform::TextToInt(SplitResult[i]) : 0; };
  Stop stop;
  stop.position = static_cast<float>(std::floor(static_cast<double>(platform::TextToFloat(SplitResult[1]))));
  stop.red = piece(2);
  stop.green = piece(3);
  stop.blue = piece(4);
  return stop;
}

int32_t Diff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

int32_t TPlanet::CreateGradient(const std::string& palette, const std::string& text, int32_t steps, int32_t size,
                                int32_t direction, TRamp& red, TRamp& green, TRamp& blue) {
  // Without its section every stop would be the default "255": leave the
  // ramp as it is instead.
  std::string header = "[";  // appended step by step: GCC 12 misreads "[" + s + "]" at -O3
  header += platform::Upper(platform::Trim(palette));
  header += ']';
  if (platform::Instr(platform::Upper(text), header, 1) == 0) return 0;

  // Slot 0 stays position 0 in black; slots 1 .. n hold the stops.
  const int32_t n = std::clamp(steps, 0, kRampLast);
  std::array<Stop, kRampLast + 1> slots{};
  if (direction == 0) {
    for (int32_t k = 1; k <= n; ++k) slots[static_cast<size_t>(k)] = ReadStop(palette, text, k);
  } else {
    // Mirrored: slot j takes entry n - j + 1 at 100 - position.
    for (int32_t j = n; j >= 1; --j) {
      Stop stop = ReadStop(palette, text, n - j + 1);
      stop.position = 100.0f - stop.position;
      slots[static_cast<size_t>(j)] = stop;
    }
  }

  const float scale = static_cast<float>(size);
  for (int32_t k = 0; k < n; ++k) {
    const Stop& from = slots[static_cast<size_t>(k)];
    const Stop& to = slots[static_cast<size_t>(k) + 1];
    const int64_t s = std::min(platform::TruncToInt(from.position * scale / 100.0f), kRampLast);
    const int64_t e = std::min(platform::TruncToInt(to.position * scale / 100.0f), kRampLast);
    const int64_t len = e - s;
    if (len < 0) continue;
    if (len == 0) {
      // A point segment: its end stop's colour, which the next segment
      // starts with anyway (the formula would divide 0 by 0 here).
      if (s >= 0) {
        red[static_cast<size_t>(s)] = to.red;
        green[static_cast<size_t>(s)] = to.green;
        blue[static_cast<size_t>(s)] = to.blue;
      }
      continue;
    }
    const float flen = static_cast<float>(len);
    const float dr = static_cast<float>(Diff(from.red, to.red)) / flen;
    const float dg = static_cast<float>(Diff(from.green, to.green)) / flen;
    const float db = static_cast<float>(Diff(from.blue, to.blue)) / flen;
    // Only the part of the segment that lies on the ramp is written.
    const int64_t first = std::max<int64_t>(0, -s);
    const int64_t last = std::min<int64_t>(len, kRampLast - s);
    for (int64_t j = first; j <= last; ++j) {
      const auto i = static_cast<size_t>(s + j);
      const float fj = static_cast<float>(j);
      red[i] = platform::TruncToInt(static_cast<float>(from.red) - dr * fj);
      green[i] = platform::TruncToInt(static_cast<float>(from.green) - dg * fj);
      blue[i] = platform::TruncToInt(static_cast<float>(from.blue) - db * fj);
    }
  }
  return 0;
}
