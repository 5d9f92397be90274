#pragma once
// Comma lists, float text for the information overlay, and elapsed-time log
// lines.

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_file.h"

// Pieces of the last SplitString calls: entries 1 .. 1023 (entry 0 unused).
inline constexpr int32_t kSplitResultSize = 1024;
extern std::array<std::string, kSplitResultSize> SplitResult;

// Splits text at each occurrence of the one-character delimiter into
// SplitResult[1], [2], ...; entries after the last piece keep their earlier
// contents. Returns the number of pieces (1 for an empty text). At most 1023
// pieces are kept: text from the 1023rd delimiter on is dropped and 1023 is
// returned.
int32_t SplitString(const std::string& text, const std::string& delimiter);

// Int(Floor(value)) + "." + the first `digits` fraction digits, cut, not
// rounded ("12.05" for 12.05 and 2). A negative value gives "-" and the
// text of its magnitude ("-60.00" for -60.0000038 and 2; "-0.00" for
// -0.001). A whole part beyond an int's range prints its own digits
// ("-2147483648.00", "10000000000.00"); infinities and NaN print as "inf",
// "-inf" and "nan".
std::string FormatFloat(float value, int32_t digits);

// Writes label + " [" + (now - start) + "ms]" to the stream (start 0 counts
// as now) and returns now, the millisecond clock.
int32_t LogElapsed(platform::TextWriter& stream, const std::string& label, int32_t start);
