#pragma once
// Pronounceable planet names from a seed: three 16-bit words stepped like a
// Fibonacci sequence pick letter pairs from a 32-pair table.

#include <cstdint>
#include <string>

// The generator's state w0, w1, w2.
extern int32_t NameSeed[3];

// One step: s = ((w0 + w1 + w2) * factor) mod 65536; then (w1, w2, s).
void TweakNameSeed(int32_t factor);

// Resets the state to (23114, 584, 46931), then four steps per count
// (nothing for count <= 0).
void SeedNameGenerator(int32_t count);

// The name for the current state (advancing it by four steps): three or four
// letter pairs, first letter upper-cased. Right after SeedNameGenerator(seed)
// this is the planet name of that seed (0 "Tibedied", 7 "Lave").
std::string GeneratePlanetName();
