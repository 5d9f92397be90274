/*
 * Gives a monotonic millisecond counter and a sleep.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

int32_t Millisecs() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Only the low 32 bits are kept, so the count wraps about every 49.7 days.
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Delay(int32_t milliseconds) {
  // Zero or negative waits return at once.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
