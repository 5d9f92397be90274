/*
 * Keeps the display switches in one lazily made byte bank and reads, writes and toggles them by
 * index, ignoring indexes outside 0..15.
 */
#include "generator/option_switches.h"

#include <memory>

platform::BankPtr OptionFlags;

namespace {

// Remakes the bank, all zero, when it is missing or shorter than 16 bytes.
platform::Bank& Flags() {
  if (!OptionFlags || OptionFlags->Size() < static_cast<size_t>(kOptionCount)) CreateOptionFlags();
  return *OptionFlags;
}

bool Valid(int32_t index) { return index >= 0 && index < kOptionCount; }

}  // namespace

int32_t CreateOptionFlags() {
  OptionFlags = std::make_shared<platform::Bank>(static_cast<size_t>(kOptionCount));
  return 0;
}

int32_t GetOption(int32_t index) {
  return Valid(index) ? Flags().PeekByte(static_cast<size_t>(index)) : 0;
}

int32_t SetOption(int32_t index, int32_t value) {
  if (Valid(index)) Flags().PokeByte(static_cast<size_t>(index), value & 255);
  return 0;
}

int32_t ToggleOption(int32_t index) {
  if (!Valid(index)) return 0;
  // Only 0 and 1 swap; other values wrap, so 3 becomes 254.
  const int32_t v = (1 - GetOption(index)) & 255;
  SetOption(index, v);
  return v;
}
