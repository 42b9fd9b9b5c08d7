// Cost of the service registry's steady passes and of the kernel's recyclers, with the heap
// allocations per iteration counted (a steady frame must make none).

#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"

#include "framework/kernel/Game.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "framework/kernel/Recyclable.h"
#include "framework/kernel/ReferencePool.h"

namespace {

// Measures kernel paths that run again and again and should live on memory they already hold. Each
// benchmark first goes through its path once untimed, then reads the allocation counter, loops,
// and reports the difference per iteration. The service benchmark registers a row of trivial
// singletons and runs the four passes of a frame over them; the other two take a pooled object and
// give it back.
template <int N>
class Service : public fw::Singleton<Service<N>>,
                public fw::ISingletonUpdate,
                public fw::ISingletonRendererUpdate,
                public fw::ISingletonLateUpdate {
 public:
  void Update(float dt) override { sum += dt; }
  void RendererUpdate(float dt) override { sum += dt; }
  void LateUpdate(float dt) override { sum += dt; }
  float sum = 0;
};

// Makes one singleton type per number, since a singleton is identified by its type: a sequence
// made from 16 registers Service<0> to Service<15>.
template <int... N>
void RegisterServices(std::integer_sequence<int, N...>) {
  (fw::Game::AddSingleton<Service<N>>(), ...);
}

void BM_SteadyServicePasses(benchmark::State& state) {
  // Starts from an empty registry, whatever ran before in this process.
  fw::Game::Close();
  RegisterServices(std::make_integer_sequence<int, 16>());
  fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
  // Warm up so that every queue has grown to its size.
  fw::Game::Update(0.1f);
  fw::Game::RendererUpdate(0.016f);
  fw::Game::LateUpdate(0.016f);
  fw::Game::FrameFinishUpdate();
  const long before = bench_common::Allocations();
  for (auto _ : state) {
    fw::Game::Update(0.1f);
    fw::Game::RendererUpdate(0.016f);
    fw::Game::LateUpdate(0.016f);
    fw::Game::FrameFinishUpdate();
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/iter", before);
  fw::Game::Close();
}
BENCHMARK(BM_SteadyServicePasses);

struct Record : fw::IReference {
  void Clear() override { value = 0; }
  long value = 0;
};

void BM_ReferencePoolTakeAndReturn(benchmark::State& state) {
  // One take and return before the count leaves a record in the pool, so creating the first one is
  // not counted.
  fw::ReferencePool::Free(fw::ReferencePool::Allocate<Record>());
  const long before = bench_common::Allocations();
  for (auto _ : state) {
    auto record = fw::ReferencePool::Allocate<Record>();
    record->value = 1;
    benchmark::DoNotOptimize(record.get());
    // The move gives up ownership, so the record must not be used here after this line.
    fw::ReferencePool::Free(std::move(record));
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/iter", before);
}
BENCHMARK(BM_ReferencePoolTakeAndReturn);

void BM_RecyclableListTemporary(benchmark::State& state) {
  { auto warm = fw::RecyclableList<int>::Create(1, 2, 3); }
  // The warm list has already gone out of scope, so its creation and release both fall before the
  // count.
  const long before = bench_common::Allocations();
  for (auto _ : state) {
    auto list = fw::RecyclableList<int>::Create(1, 2, 3);
    // Keeps the compiler from dropping a list that nothing else reads.
    benchmark::DoNotOptimize(list->data());
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/iter", before);
}
BENCHMARK(BM_RecyclableListTemporary);

}  // namespace

BENCHMARK_MAIN();
