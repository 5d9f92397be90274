#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping in 32 bits.
int32_t Millisecs();
// Sleeps for the given milliseconds (nothing for values <= 0).
void Delay(int32_t milliseconds);

}  // namespace platform
