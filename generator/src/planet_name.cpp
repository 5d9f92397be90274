/*
 * Produces planet names from the shared three-word seed NameSeed. SeedNameGenerator resets the
 * seed and advances it by four tweaks per count. Each GeneratePlanetName call then draws letter
 * pairs from the seed.
 */
#include "generator/planet_name.h"

#include <algorithm>

int32_t NameSeed[3];

namespace {

// 32 letter pairs; "." stands for no letter.
constexpr char kPairs[] = "..lexegezacebisousesarmaindirea.eratenberalavetiedorquanteisrion";

}  // namespace

void TweakNameSeed(int32_t factor) {
  // Words are 16-bit: the sum and product stay far inside 64 bits.
  const int64_t sum = int64_t{NameSeed[0]} + NameSeed[1] + NameSeed[2];
  int64_t s = (sum * factor) % 65536;
  // C++ % keeps the dividend's sign, so a negative product is lifted into 0..65535: -5 becomes
  // 65531.
  if (s < 0) s += 65536;
  NameSeed[0] = NameSeed[1];
  NameSeed[1] = NameSeed[2];
  NameSeed[2] = static_cast<int32_t>(s);
}

void SeedNameGenerator(int32_t count) {
  NameSeed[0] = 23114;
  NameSeed[1] = 584;
  NameSeed[2] = 46931;
  for (int32_t i = 0; i < count; ++i) {
    for (int step = 0; step < 4; ++step) TweakNameSeed(1);
  }
}

std::string GeneratePlanetName() {
  const bool long_name = (NameSeed[0] & 64) != 0;
  std::string name;
  for (int r = 0; r < 4; ++r) {
    const int32_t k = (NameSeed[2] >> 8) & 31;
    TweakNameSeed(1);
    // Every round tweaks the seed, so each name uses four tweaks. The fourth pair is kept only
    // when bit 6 of the first word was set before the first tweak.
    if (r < 3 || long_name) {
      name += kPairs[2 * k];
      name += kPairs[2 * k + 1];
      name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    }
  }
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}
