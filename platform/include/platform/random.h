#pragma once
// The one global random generator of the run: Park-Miller, multiplier 48271,
// modulus 2^31 - 1, computed by Schrage's method, starting at 0x1234.
// No program reseeds it, so every run draws the same sequence; the planet
// generator's results depend on the exact order of the draws.

#include <cstdint>

namespace platform {

inline constexpr int32_t kRndModulus = 2147483647;
inline constexpr int32_t kRndInitialState = 0x1234;

// One step of the generator on a given state (no global effect).
int32_t RndStep(int32_t state);

// The state after `steps` steps from `state`, in O(log steps): lets parallel
// passes start where the serial order would be.
int32_t RndJump(int32_t state, uint64_t steps);

// The global state; SetRndState exists for tests and for parallel passes that
// hand the state back after drawing ahead.
int32_t RndState();
void SetRndState(int32_t state);

// A double in [0, 1) from two steps: ((s1 & 536870908) + (s2 & 536870904) / 2^27) / 2^29.
double RndDouble();
// The same value from a given state, advancing it by two steps.
double RndDoubleFrom(int32_t& state);

// lo + d (hi - lo) when hi > lo, else hi + d (lo - hi): Rnd(0, 1) = Rnd(1, 0) = d.
double Rnd(double lo, double hi);

// With r = hi - lo: Int(d (r + 1)) + lo when r > 0, else Int(d (1 - r)) + hi;
// Rand(1, 5) = 1 + Int(5 d). All integer steps are 32-bit and wrapping (a
// range wider than INT32_MAX wraps), Int truncates toward zero.
int32_t Rand(int32_t lo, int32_t hi);

}  // namespace platform
