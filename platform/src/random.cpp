#include "platform/random.h"

#include "platform/numeric.h"

namespace platform {
namespace {

constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQuotient = kRndModulus / kMultiplier;   // 44488
constexpr int32_t kRemainder = kRndModulus % kMultiplier;  // 3399

int32_t g_state = kRndInitialState;

}  // namespace

int32_t RndStep(int32_t state) {
  // Schrage's method keeps every product inside 32 bits.
  int32_t s = (state % kQuotient) * kMultiplier - (state / kQuotient) * kRemainder;
  if (s < 0) s += kRndModulus;
  return s;
}

int32_t RndJump(int32_t state, uint64_t steps) {
  // For states in 1 .. m-1 a step is s * a mod m, so n steps multiply by a^n.
  uint64_t factor = 1, base = kMultiplier;
  const uint64_t m = kRndModulus;
  for (uint64_t n = steps; n != 0; n >>= 1) {
    if (n & 1) factor = factor * base % m;
    base = base * base % m;
  }
  if (state <= 0 || state >= kRndModulus) {
    // Outside the multiplicative group Schrage's formula is not a plain
    // product; walk it step by step (only reachable through SetRndState).
    for (uint64_t i = 0; i < steps; ++i) state = RndStep(state);
    return state;
  }
  return static_cast<int32_t>(static_cast<uint64_t>(state) * factor % m);
}

int32_t RndState() { return g_state; }
void SetRndState(int32_t state) { g_state = state; }

double RndDoubleFrom(int32_t& state) {
  state = RndStep(state);
  const int32_t s1 = state;
  state = RndStep(state);
  const int32_t s2 = state;
  return ((s1 & 536870908) + (s2 & 536870904) / 134217728.0) / 536870912.0;
}

double RndDouble() { return RndDoubleFrom(g_state); }

double Rnd(double lo, double hi) {
  const double d = RndDouble();
  if (hi > lo) return lo + d * (hi - lo);
  return hi + d * (lo - hi);
}

int32_t Rand(int32_t lo, int32_t hi) {
  // 32-bit arithmetic throughout: a range beyond INT32_MAX wraps as the
  // integer formula does.
  const int32_t range = WrapAdd(hi, WrapMul(lo, -1));
  const double d = RndDouble();
  if (range > 0) return WrapAdd(TruncToInt(d * static_cast<double>(WrapAdd(range, 1))), lo);
  return WrapAdd(TruncToInt(d * static_cast<double>(WrapAdd(1, WrapMul(range, -1)))), hi);
}

}  // namespace platform
