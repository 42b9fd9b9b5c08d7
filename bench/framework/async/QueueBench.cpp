// Queueing work for the main thread from a worker while many earlier promises still wait: the
// cost of one more must not grow with how many are queued.

#include <benchmark/benchmark.h>

#include <thread>

#include "framework/async/Executors.h"
#include "platform/core/Application.h"

namespace {

void BM_QueueForMainThreadWithManyWaiting(benchmark::State& state) {
  host::Application::Reset();
  fw::Executors::Reset();
  // The executors belong to another thread, so this one queues as a worker does.
  std::thread([] { fw::Executors::Create(true, true); }).join();
  const auto waiting = static_cast<int>(state.range(0));
  std::vector<std::shared_ptr<fw::IAsyncResult<>>> keep;
  keep.reserve(static_cast<std::size_t>(waiting) + 1000000);
  for (int i = 0; i < waiting; ++i) {
    auto promise = fw::AsyncResult<>::Create();
    fw::Executors::RunOnMainThread([] {}, std::shared_ptr<fw::IPromise<>>(promise));
    keep.push_back(promise);
  }
  std::int64_t queued = 0;
  for (auto _ : state) {
    auto promise = fw::AsyncResult<>::Create();
    fw::Executors::RunOnMainThread([] {}, std::shared_ptr<fw::IPromise<>>(promise));
    if (!promise->IsDone()) ++queued;
    keep.push_back(std::move(promise));
  }
  state.counters["waiting"] = static_cast<double>(waiting);
  state.counters["queued"] = benchmark::Counter(static_cast<double>(queued), benchmark::Counter::kAvgIterations);
  keep.clear();
  fw::Executors::Reset();
  host::Application::Reset();
}

}  // namespace

BENCHMARK(BM_QueueForMainThreadWithManyWaiting)->Arg(1000)->Arg(5000)->Arg(40000)->Iterations(2000);
BENCHMARK_MAIN();
