#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using platform::FramePacer;

// A loop whose frames cost no time: each frame is shown when it is due, so
// the clock advances by exactly the waits.
struct Simulation {
  FramePacer pacer;
  int32_t now;
  int32_t Frame() {
    int32_t wait = pacer.NextWait(now);
    now += wait;
    return wait;
  }
};

TEST(FramePacer, Rate60SpreadsTheRemainderOverTheSecond) {
  // 1000 div 60 = 16, 1000 mod 60 = 40. The accumulator gains 40 per frame
  // and pays one extra ms each time it reaches 60: after frame 1 it holds
  // 40 (no extra), after frame 2 80 -> 20 (extra), after frame 3 60 -> 0
  // (extra); the first frame is shown at once. So the waits run
  // 0, 16, 17, 17, 16, 17, 17, ...
  Simulation sim{FramePacer(60), 5000};
  const int32_t expected[] = {0, 16, 17, 17, 16, 17, 17};
  for (int32_t e : expected) EXPECT_EQ(sim.Frame(), e);
}

struct RateCase {
  int rate;
  int32_t step;  // 1000 div rate; every wait is step or step + 1
};

class FramePacerRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(FramePacerRates, RateFramesTakeExactlyOneSecond) {
  // Over `rate` frames the accumulator gains rate * (1000 mod rate), a
  // multiple of rate, and returns to 0, paying exactly 1000 mod rate extra
  // ms: rate * (1000 div rate) + 1000 mod rate = 1000.
  const RateCase c = GetParam();
  Simulation sim{FramePacer(c.rate), 100};
  sim.Frame();  // shown at once; the second begins the measured second
  const int32_t start = sim.now;
  for (int i = 0; i < c.rate; ++i) {
    int32_t wait = sim.Frame();
    ASSERT_TRUE(wait == c.step || wait == c.step + 1) << "frame " << i << " waited " << wait;
  }
  EXPECT_EQ(sim.now - start, 1000);
  // And the next second likewise.
  for (int i = 0; i < c.rate; ++i) sim.Frame();
  EXPECT_EQ(sim.now - start, 2000);
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePacerRates,
                         ::testing::Values(RateCase{1, 1000}, RateCase{7, 142}, RateCase{50, 20},
                                           RateCase{60, 16}, RateCase{75, 13},
                                           RateCase{144, 6}, RateCase{1000, 1},
                                           RateCase{1500, 0}),
                         [](const auto& info) { return "Rate" + std::to_string(info.param.rate); });

TEST(FramePacer, LateFrameRestartsFromThePresent) {
  // Rate 50: 20 ms per frame, no remainder.
  FramePacer pacer(50);
  EXPECT_EQ(pacer.NextWait(0), 0);    // due 0 -> next due 20
  EXPECT_EQ(pacer.NextWait(45), 0);   // 25 ms late: not made up, due 45 -> 65
  EXPECT_EQ(pacer.NextWait(50), 15);  // 65 - 50
  EXPECT_EQ(pacer.NextWait(65), 20);  // shown at 65 (on time) -> due 85; 85 - 65
}

TEST(FramePacer, EarlyFrameWaitsForItsDueTime) {
  FramePacer pacer(50);
  EXPECT_EQ(pacer.NextWait(1000), 0);   // due 1020
  EXPECT_EQ(pacer.NextWait(1005), 15);  // 1020 - 1005, due 1040
  EXPECT_EQ(pacer.NextWait(1020), 20);  // the flip came right after the wait
}

TEST(FramePacer, NoRateNeverWaits) {
  for (int rate : {0, -60}) {
    FramePacer pacer(rate);
    EXPECT_EQ(pacer.Rate(), 0);
    for (int32_t t : {0, 0, 1, 1}) EXPECT_EQ(pacer.NextWait(t), 0);
  }
}

TEST(FramePacer, ClockWrapAndClockGoingBack) {
  // The millisecond clock wraps in 32 bits: due = INT32_MAX - 5 + 20 wraps to
  // INT32_MIN + 14, which is still 20 ms after the present.
  FramePacer pacer(50);
  const int32_t t = INT32_MAX - 5;
  EXPECT_EQ(pacer.NextWait(t), 0);
  EXPECT_EQ(pacer.NextWait(t), 20);

  // A due time more than a frame ahead (the clock went back) is never
  // waited for: the schedule restarts.
  FramePacer back(50);
  EXPECT_EQ(back.NextWait(1000), 0);  // due 1020
  EXPECT_EQ(back.NextWait(0), 0);     // 1020 ms ahead: restart, due 20
  EXPECT_EQ(back.NextWait(5), 15);
}

TEST(FramePacer, RestartShowsTheNextFrameAtOnce) {
  FramePacer pacer(60);
  pacer.NextWait(0);
  EXPECT_EQ(pacer.NextWait(0), 16);
  pacer.Restart();
  EXPECT_EQ(pacer.NextWait(0), 0);
  EXPECT_EQ(pacer.NextWait(0), 16);  // the spread starts over too
}

}  // namespace
