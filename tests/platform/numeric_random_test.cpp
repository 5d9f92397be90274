#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/numeric.h"
#include "platform/random.h"

using namespace platform;

TEST(TruncToInt, TruncatesTowardZeroAndMapsTheUnrepresentableToIntMin) {
  struct Case { double in; int32_t out; };
  const Case cases[] = {
      {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0},
      {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
      {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN},
      {1e20, INT32_MIN}, {-1e20, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
  EXPECT_EQ(FloorToInt(-0.5), -1);
  EXPECT_EQ(TruncToInt(static_cast<float>(255.99998f)), 255);
}

TEST(WrappingArithmetic, BehavesLike32BitRegisters) {
  EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  EXPECT_EQ(WrapShl(1, 31), INT32_MIN);
  EXPECT_EQ(Shr(-1, 28), 15);  // logical: zeros shifted in
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = RndState(); SetRndState(kRndInitialState); }
  void TearDown() override { SetRndState(saved_); }
  int32_t saved_ = 0;
};

TEST_F(RandomTest, FirstDoubleFromTheInitialState) {
  // Schrage steps from 4660, worked by hand:
  //   s1 = 4660 * 48271 = 224942860
  //   224942860 = 5056 * 44488 + 11532
  //   s2 = 11532 * 48271 - 5056 * 3399 = 556661172 - 17185344 = 539475828
  // s1 & 536870908 = 224942860 (low bits already clear)
  // s2 & 536870904 = 539475828 - 536870912 = 2604916, low 3 bits cleared: 2604912
  const double expected = (224942860.0 + 2604912.0 / 134217728.0) / 536870912.0;
  EXPECT_EQ(RndStep(4660), 224942860);
  EXPECT_EQ(RndStep(224942860), 539475828);
  EXPECT_EQ(RndDouble(), expected);
  EXPECT_EQ(RndState(), 539475828);
}

TEST_F(RandomTest, RndAndRandScaleOneDouble) {
  const double d = (224942860.0 + 2604912.0 / 134217728.0) / 536870912.0;  // ~0.41899
  EXPECT_EQ(Rnd(-0.7, 0.7), -0.7 + d * 1.4);
  SetRndState(kRndInitialState);
  EXPECT_EQ(Rnd(1, 0), d);  // reversed bounds give the same d
  SetRndState(kRndInitialState);
  EXPECT_EQ(Rand(1, 5), 3);  // 1 + Int(5 * 0.41899)
  SetRndState(kRndInitialState);
  EXPECT_EQ(Rand(5, 1), 3);  // Int(d * 5) + 1
  SetRndState(kRndInitialState);
  EXPECT_EQ(Rand(7, 7), 7);
}

TEST_F(RandomTest, RandWorksItsRangeIn32Bits) {
  // d = (224942860 + 2604912 / 2^27) / 2^29, so d * 2^31 = 899771440.078.
  // Rand(0, INT32_MAX): r + 1 wraps to -2^31, Int(-899771440.078) + 0.
  EXPECT_EQ(Rand(0, INT32_MAX), -899771440);
  // Rand(INT32_MIN, INT32_MAX): r = hi - lo wraps to -1, so the second form:
  // Int(d * (1 - -1)) + hi = Int(0.838) + INT32_MAX.
  SetRndState(kRndInitialState);
  EXPECT_EQ(Rand(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST_F(RandomTest, JumpAheadMatchesSteppingAndStaysInRange) {
  int32_t s = kRndInitialState;
  for (uint64_t n = 0; n < 2000; ++n) {
    ASSERT_EQ(RndJump(kRndInitialState, n), s) << n;
    ASSERT_GT(s, 0);
    ASSERT_LT(s, kRndModulus);
    s = RndStep(s);
  }
  // The period of the generator is m - 1.
  EXPECT_EQ(RndJump(kRndInitialState, 2147483646ull), kRndInitialState);
}
