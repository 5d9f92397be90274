#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <vector>

#include "generator/parallel.h"

namespace {

// Restores the calling thread's CPU mask and the default thread count.
class AffinityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPU_ZERO(&original_);
    ASSERT_EQ(sched_getaffinity(0, sizeof original_, &original_), 0);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &original_)) allowed_.push_back(cpu);
    }
    SetGeneratorThreads(0);
  }
  void TearDown() override {
    sched_setaffinity(0, sizeof original_, &original_);
    SetGeneratorThreads(0);
  }
  // Lets the calling thread run on the first `count` CPUs it may use now.
  void Restrict(size_t count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t i = 0; i < count; ++i) CPU_SET(allowed_[i], &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  }

  cpu_set_t original_;
  std::vector<int> allowed_;
};

TEST_F(AffinityTest, TheDefaultThreadCountIsTheNumberOfCpusTheProcessMayUse) {
  ASSERT_FALSE(allowed_.empty());
  EXPECT_EQ(GeneratorThreads(), static_cast<int>(allowed_.size()));
  for (size_t count : {size_t{1}, size_t{2}, size_t{3}}) {
    if (count > allowed_.size()) break;
    SCOPED_TRACE(count);
    Restrict(count);
    EXPECT_EQ(GeneratorThreads(), static_cast<int>(count));
    // Every index is visited once, whatever the count.
    std::vector<std::atomic<int>> seen(1000);
    ParallelFor(1000, [&](int32_t begin, int32_t end) {
      for (int32_t i = begin; i < end; ++i) seen[static_cast<size_t>(i)].fetch_add(1);
    });
    for (const auto& s : seen) ASSERT_EQ(s.load(), 1);
  }
  // A count that is set wins over the mask; 0 goes back to the mask.
  Restrict(1);
  SetGeneratorThreads(5);
  EXPECT_EQ(GeneratorThreads(), 5);
  SetGeneratorThreads(0);
  EXPECT_EQ(GeneratorThreads(), 1);
}

}  // namespace
