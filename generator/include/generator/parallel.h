#pragma once
// Worker threads for the map passes. Passes split their rows (or columns)
// into contiguous ranges; each cell is computed the same way whatever the
// split, so results never depend on the thread count.

#include <cstdint>
#include <functional>

// Number of threads the map passes use. Default (and any value <= 0): the
// number of CPUs the calling thread may run on (its CPU affinity, so a
// process started under taskset uses only its cores), else the hardware
// concurrency, at least 1; 1 runs everything on the caller.
void SetGeneratorThreads(int count);
int GeneratorThreads();

// Calls body(begin, end) on disjoint ranges that cover [0, count) and
// returns when all are done. The caller takes part; nothing is started when
// one thread is set or count is small. Calls are serialised: a second caller
// waits. Bodies must not call ParallelFor themselves.
void ParallelFor(int32_t count, const std::function<void(int32_t begin, int32_t end)>& body);
