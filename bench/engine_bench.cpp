// Engine work without a display: freeing an entity with many children. Each
// child leaves the entity list and its parent's child list as it is freed;
// twice the children should cost about twice the time.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/global.h"
#include "engine/pivot.h"

namespace {

// FreeEntity of a pivot with `children` pivots below it, in a world that
// holds only them; building the family is not timed.
void BM_FreeEntityChildren(benchmark::State& state) {
  const auto children = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TPivotPtr root = TPivot::CreatePivot(nullptr);
    for (int i = 0; i < children; ++i) TPivot::CreatePivot(root.get());
    state.ResumeTiming();
    root->FreeEntity();  // the children go with it
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["time_per_child"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * children, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeEntityChildren)
    ->ArgName("children")
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  InitEngine();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
