#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "generator/noise.h"
#include "generator/parallel.h"
#include "generator/scalar.h"
#include "platform/random.h"
#include "reference_maps.h"

namespace {

// The generator from its initial state 0x1234 = 4660, by Schrage's steps
// s' = (s mod 44488) * 48271 - (s div 44488) * 3399 (+ 2^31 - 1 if negative):
//   s1 = 4660 * 48271 - 0                         = 224942860
//   s2 = 11532 * 48271 - 5056 * 3399              = 556661172 - 17185344 = 539475828
//        (224942860 = 5056 * 44488 + 11532)
//   s3 = 650989866, s4 = 1951098782 (same steps)
// First double: ((s1 AND 536870908) + (s2 AND 536870904) / 2^27) / 2^29
//   s1 < 2^29 and s1 mod 4 = 0: 224942860; s2 - 2^29 = 2604916, low 3 bits
//   cleared: 2604912.
constexpr int32_t kS1 = 224942860, kS2 = 539475828, kS3 = 650989866, kS4 = 1951098782;

double FirstDouble() { return (224942860 + 2604912 / 134217728.0) / 536870912.0; }  // 0.41898872706...

class NoiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRndState(platform::kRndInitialState);
    InitNoise(0.7f);
  }
};

TEST(RandomSequence, FirstStatesAndDoublesFromTheInitialState) {
  int32_t s = platform::kRndInitialState;
  s = platform::RndStep(s);
  EXPECT_EQ(s, kS1);
  s = platform::RndStep(s);
  EXPECT_EQ(s, kS2);
  EXPECT_EQ(platform::RndStep(s), kS3);
  EXPECT_EQ(platform::RndStep(kS3), kS4);

  platform::SetRndState(platform::kRndInitialState);
  EXPECT_EQ(platform::RndDouble(), FirstDouble());
  EXPECT_EQ(platform::RndState(), kS2);
  // Rand(1, 5) = 1 + Int(5 d) = 1 + Int(2.09) = 3.
  platform::SetRndState(platform::kRndInitialState);
  EXPECT_EQ(platform::Rand(1, 5), 3);
  // Jumping ahead lands where stepping does.
  EXPECT_EQ(platform::RndJump(platform::kRndInitialState, 4), kS4);
}

TEST_F(NoiseTest, InitNoiseFillsThePermutationTwiceAndDrawsInterleaved) {
  EXPECT_EQ(NoisePerm[0], 151);
  EXPECT_EQ(NoisePerm[256], 151);
  EXPECT_EQ(NoisePerm[1], 160);
  EXPECT_EQ(NoisePerm[5], 15);
  EXPECT_EQ(NoisePerm[255], 180);
  EXPECT_EQ(NoisePerm[511], 180);
  EXPECT_EQ(NoisePerm[512], 0);
  // Entry 0 takes the first double, entry 256 the second:
  // -0.7 + d * 1.4 with 0.7 as a float widened to double.
  const double range = 0.7f;
  EXPECT_EQ(NoiseValues[0], static_cast<float>(-range + FirstDouble() * (range + range)));  // -0.113415778
  EXPECT_NE(NoiseValues[0], NoiseValues[256]);
  for (float v : NoiseValues) {
    EXPECT_GE(v, -0.7f);
    EXPECT_LT(v, 0.7f);
  }
  // 512 draws of two steps each.
  EXPECT_EQ(platform::RndState(), platform::RndJump(platform::kRndInitialState, 1024));
}

TEST_F(NoiseTest, SecondInitNoiseKeepsThePermutationAndDrawsNewValues) {
  const float first = NoiseValues[0];
  InitNoise(0.7f);
  EXPECT_EQ(NoisePerm[0], 151);
  EXPECT_EQ(NoisePerm[511], 180);
  EXPECT_NE(NoiseValues[0], first);
}

TEST_F(NoiseTest, ValueNoiseAtLatticePointsIsTheTableValue) {
  // (0, 0, 0), seed 0: X = Y = Z = 0, k = P[0] = 151, k0 = P[151] = 17.
  EXPECT_EQ(NoisePerm[151], 17);
  EXPECT_EQ(ValueNoise3D(0, 0, 0, 0), NoiseValues[17]);
  // Seed 3 shifts the point to (3, 3, 3): k = P[3] + 3, k0 = P[k] + 3.
  const int32_t k = NoisePerm[3] + 3;
  EXPECT_EQ(ValueNoise3D(0, 0, 0, 3), NoiseValues[NoisePerm[k] + 3]);
  // Period 256 in every coordinate.
  EXPECT_EQ(ValueNoise3D(256, 0, 0, 0), ValueNoise3D(0, 0, 0, 0));
  EXPECT_EQ(ValueNoise3D(1.25f, 512.5f, -256.75f, 0), ValueNoise3D(1.25f, 0.5f, -0.75f, 0));
  // Half way along x: Fade(0.5) = 0.5 between corner (0,0,0) (V[17]) and
  // corner (1,0,0): q = P[1] = 160, q0 = P[160] = 119.
  EXPECT_EQ(NoisePerm[160], 119);
  EXPECT_EQ(Fade(0.5f), 0.5f);
  EXPECT_EQ(ValueNoise3D(0.5f, 0, 0, 0), NoiseValues[17] + 0.5f * (NoiseValues[119] - NoiseValues[17]));
}

TEST_F(NoiseTest, FractalNoiseOctaves) {
  // Size below 1: no octave, total 0.
  EXPECT_EQ(FractalNoise(3, 4, 5, 0.5f, 9, 0, 7), 0.0f);
  // Size 1024 with 7 octaves sums sizes 1024 .. 16, the seed added both here
  // and inside ValueNoise3D.
  const float x = 100.5f, y = 7.25f, z = 33.0f;
  const int32_t seed = 9;
  float total = 0.0f;
  float size = 1024.0f;
  for (int o = 0; o < 7; ++o, size /= 2.0f) total += ValueNoise3D((x + 9.0f) / size, (y + 9.0f) / size, (z + 9.0f) / size, seed) * size;
  EXPECT_EQ(FractalNoise(x, y, z, 1024.0f, seed, 0, 7), total / 1024.0f);
  // More octaves than halvings: size 4 runs 3 (4, 2, 1).
  float small = 0.0f;
  for (float s = 4.0f; s >= 1.0f; s /= 2.0f) small += ValueNoise3D((x + 9.0f) / s, (y + 9.0f) / s, (z + 9.0f) / s, seed) * s;
  EXPECT_EQ(FractalNoise(x, y, z, 4.0f, seed, 0, 11), small / 4.0f);
  EXPECT_LT(std::fabs(FractalNoise(x, y, z, 1024.0f, seed, 0, 11)), 1.4f);
}

TEST(IntegerNoise, HandWorkedHashes) {
  // n = 0: 13^0 = 1, AND 31 = 1, n << 1 = 0; hash = 1376312589.
  EXPECT_EQ(IntegerNoise(0, 0, 0), static_cast<float>(1.0 - 1376312589 / 1073741824.0));  // -0.281790972
  // n = 1: shift 13, n = 8192; n * n * 15731 + 789221 = 3423341285 (mod 2^32);
  // 8192 * that + 1376312589, AND 2^31 - 1 = 1399160077.
  EXPECT_EQ(IntegerNoise(1, 0, 0), static_cast<float>(1.0 - 1399160077 / 1073741824.0));  // -0.303069353
  // n = x + 57 y + seed: (0, 1, -56) is n = 1 again.
  EXPECT_EQ(IntegerNoise(0, 1, -56), IntegerNoise(1, 0, 0));
  // n >= 9 and n < 0 shift by 0.
  EXPECT_EQ(IntegerNoise(9, 0, 0), static_cast<float>(1.0 - ((9 * (9 * 9 * 15731 + 789221) + 1376312589) & 2147483647) / 1073741824.0));
  for (int x = -20; x < 20; ++x) {
    const float v = IntegerNoise(x, x / 3, 7);
    EXPECT_GT(v, -1.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST_F(NoiseTest, ValueNoiseMapOctavesAndTiling) {
  ClearValueNoiseGrids();
  const float detail = 1.0f, scale = 1.5f;
  const int32_t seed = 11;
  platform::BankPtr map = CreateValueNoiseMap(64, detail, scale, 0, 0, seed, 1, 0, 1);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->Size(), 2048u);
  // Octaves H = 32, 16, 8, 4 with amplitudes 16 * detail * scale^(o + 2):
  // the last lattice holds the hash times 16 * detail * scale^5 (the
  // product taken step by step); a fifth octave would have one more scale.
  float amp = detail * scale * 16.0f;
  for (int o = 0; o < 4; ++o) amp = amp * scale;
  EXPECT_EQ(ValueNoiseLattice(1, 0), IntegerNoise(1, 0, seed) * amp);
  EXPECT_EQ(ValueNoiseLattice(3, 1), IntegerNoise(3, 1, seed) * amp);
  // tileX: the first lattice column takes over column H.
  for (int m = 0; m < 4; ++m) EXPECT_EQ(ValueNoiseLattice(0, m), ValueNoiseLattice(4, m)) << m;
  // Normalised over every value written: the map spans up to 0 .. 255.
  int lo = 255, hi = 0;
  for (size_t i = 0; i < map->Size(); ++i) {
    lo = std::min<int>(lo, map->Data()[i]);
    hi = std::max<int>(hi, map->Data()[i]);
  }
  EXPECT_LT(lo, hi);

  // Width 4: a single octave with H = 2.
  ClearValueNoiseGrids();
  platform::BankPtr tiny = CreateValueNoiseMap(4, detail, scale, 0, 0, seed, 1, 0, 1);
  EXPECT_EQ(tiny->Size(), 8u);
  EXPECT_EQ(ValueNoiseLattice(1, 0), IntegerNoise(1, 0, seed) * (detail * scale * 16.0f * scale));
}

TEST_F(NoiseTest, ValueNoiseLatticeCellsNeverWrittenReadAsZero) {
  // The first octave (H = 32) reads lattice column 32, which no octave of a
  // width-64 map writes: from clean grids it holds 0, and tileX copies it
  // into column 0. Rows 16 .. 31 of column 0 keep that copy (later octaves
  // rewrite only rows below 16).
  ClearValueNoiseGrids();
  CreateValueNoiseMap(64, 1.0f, 1.5f, 0, 0, 11, 1, 0, 1);
  for (int m = 0; m < 32; ++m) EXPECT_EQ(ValueNoiseLattice(32, m), 0.0f) << m;
  for (int m = 16; m < 32; ++m) EXPECT_EQ(ValueNoiseLattice(0, m), 0.0f) << m;
  EXPECT_NE(ValueNoiseLattice(1, 0), 0.0f);
}

TEST_F(NoiseTest, ValueNoiseCellsOfAWidthThatIsNotAPowerOfTwo) {
  // Width 14, detail 1, scale 1.5: octave 1 has H = 7, amp 1 * 1.5 * 16 *
  // 1.5 = 36, cell 14 / 7 = 2 (weights 0 and 0.5); octave 2 has H = 3,
  // amp 54 and cell 14 / 3 = 4.6666665, a float: its lattice cells k = 0, 1,
  // 2 cover the columns Int(k * cell + l), l = 0 .. 3: 0..3, 4..7, 9..12.
  // Columns 8 and 13 keep the base hash plus octave 1 only.
  ClearValueNoiseGrids();
  const int32_t seed = 11;
  ASSERT_EQ(CreateValueNoiseMap(14, 1.0f, 1.5f, 0, 0, seed, 1, 0, 1)->Size(), 98u);
  const float amp1 = 36.0f, amp2 = 54.0f;
  // (8, 0) is corner (4, 0) of octave 1's cell with both weights 0: + T[4, 0].
  EXPECT_EQ(ValueNoiseGrid(8, 0), IntegerNoise(8, 0, seed) + IntegerNoise(4, 0, seed) * amp1);
  // (13, 0): octave 1's cell k = 6 at wx = 0.5 toward lattice column 7,
  // which no octave writes (0 from clean grids): + T[6, 0] * 0.5.
  EXPECT_EQ(ValueNoiseGrid(13, 0), IntegerNoise(13, 0, seed) + IntegerNoise(6, 0, seed) * amp1 * 0.5f);
  // (12, 0): octave 1 adds T[6, 0] (weights 0); octave 2's cell k = 2 at
  // l = 3 (tx = step + step + step, wy = 0) blends T[2, 0] of octave 2 with
  // T[3, 0], a column octave 2 does not write, still octave 1's value.
  const float step = 1.0f / (14.0f / 3.0f);
  const float tx = step + step + step;
  const float wx = static_cast<float>((1.0 - CosDeg(tx * 180.0f)) / 2.0);
  const float c00 = IntegerNoise(2, 0, seed) * amp2, c10 = IntegerNoise(3, 0, seed) * amp1;
  EXPECT_EQ(ValueNoiseGrid(12, 0),
            (IntegerNoise(12, 0, seed) + IntegerNoise(6, 0, seed) * amp1) + (c00 * (1.0f - wx) + c10 * wx));
}

TEST_F(NoiseTest, ValueNoiseMapMatchesThePlainLoopsForAnyThreadCount) {
  for (int32_t width : {4, 14, 60, 64, 100, 256}) {
    ClearValueNoiseGrids();
    const platform::BankPtr plain = reference::CreateValueNoiseMap(width, 2.0f, 1.3f, 5, 9, 7, 1, 0, 1);
    for (int threads : {1, 4}) {
      SetGeneratorThreads(threads);
      ClearValueNoiseGrids();
      const platform::BankPtr fast = CreateValueNoiseMap(width, 2.0f, 1.3f, 5, 9, 7, 1, 0, 1);
      ASSERT_EQ(fast->Size(), plain->Size()) << width;
      EXPECT_TRUE(std::equal(fast->Data(), fast->Data() + fast->Size(), plain->Data()))
          << "width " << width << ", " << threads << " threads";
    }
    SetGeneratorThreads(0);
  }
  // Not smoothed, and tiled in y as well.
  ClearValueNoiseGrids();
  const platform::BankPtr plain = reference::CreateValueNoiseMap(100, 1.0f, 1.7f, 0, 0, 3, 1, 1, 0);
  ClearValueNoiseGrids();
  const platform::BankPtr fast = CreateValueNoiseMap(100, 1.0f, 1.7f, 0, 0, 3, 1, 1, 0);
  EXPECT_TRUE(std::equal(fast->Data(), fast->Data() + fast->Size(), plain->Data()));
}

TEST_F(NoiseTest, ValueNoiseMapIsRepeatableFromCleanGridsAndBounded) {
  ClearValueNoiseGrids();
  platform::BankPtr a = CreateValueNoiseMap(128, 2.0f, 1.25f, 3, 4, 5, 1, 0, 1);
  ClearValueNoiseGrids();
  platform::BankPtr b = CreateValueNoiseMap(128, 2.0f, 1.25f, 3, 4, 5, 1, 0, 1);
  ASSERT_EQ(a->Size(), b->Size());
  EXPECT_TRUE(std::equal(a->Data(), a->Data() + a->Size(), b->Data()));
  // Widths the grids cannot hold, or too small for a single row.
  EXPECT_EQ(CreateValueNoiseMap(1, 1.0f, 1.0f, 0, 0, 1, 1, 0, 1)->Size(), 0u);
  EXPECT_EQ(CreateValueNoiseMap(0, 1.0f, 1.0f, 0, 0, 1, 1, 0, 1)->Size(), 0u);
  EXPECT_EQ(CreateValueNoiseMap(2, 1.0f, 1.0f, 0, 0, 1, 1, 0, 1)->Size(), 2u);
}

}  // namespace
