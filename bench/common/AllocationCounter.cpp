/*
 * Replaces the global operator new and delete with a counting pair built on malloc and free, and
 * reports the count to benchmarks. A caller takes Allocations before the measured loop and passes
 * it back afterwards, so only the difference is averaged.
 */
#include "bench/common/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC sees the replaced operators inlined next to new-expressions and misreads them as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for exhausted memory, so an empty request
  // takes one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench_common {

long Allocations() {
  return allocations.load();
}

void CountAllocationsPerIteration(benchmark::State& state, const std::string& name, long before) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace bench_common
