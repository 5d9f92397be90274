#pragma once
// The display switches: 16 one-byte options shared by the planet's
// FastUpdate and the programs (0 = off). 0 night map off, 1 clouds hidden,
// 2 atmosphere hidden, 3 glows hidden, 4 shadow map off, 5 rings shown
// (any non-zero value), 6 wireframe, 7 big minimap, 8 minimap off,
// 10 information off, 11 cloud shadow hidden, 12 detail texture off,
// 13 rotation off, 14 view mode; 9 and 15 are unused. Every other option
// counts as on only with the value 1.

#include <cstdint>

#include "platform/bank.h"

inline constexpr int32_t kOptionCount = 16;

// The bank of switches; null until CreateOptionFlags or the first use by
// the functions below, which make it with every switch 0.
extern platform::BankPtr OptionFlags;

// Makes the bank anew with every switch 0 (program start-up). Returns 0.
int32_t CreateOptionFlags();
// The byte of option `index` (0..255); 0 for an index outside 0..15.
int32_t GetOption(int32_t index);
// Stores value AND 255 as option `index`; nothing for an index outside
// 0..15. Returns 0.
int32_t SetOption(int32_t index, int32_t value);
// Stores (1 - option) AND 255 and returns it: 0 becomes 1, 1 becomes 0.
// 0 for an index outside 0..15.
int32_t ToggleOption(int32_t index);
