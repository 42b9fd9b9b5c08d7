#pragma once

// Linking this counts every heap allocation the program makes: the global operator new is
// replaced by one that counts and then takes the memory from malloc.

#include <string>

#include <benchmark/benchmark.h>

namespace bench_common {

// Allocations made through operator new since the program started, on any thread.
long Allocations();

// Sets the counter `name` to the allocations made since `before`, averaged over the iterations.
void CountAllocationsPerIteration(benchmark::State& state, const std::string& name, long before);

}  // namespace bench_common
