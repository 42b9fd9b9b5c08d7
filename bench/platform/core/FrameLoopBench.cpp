// A steady frame: 1,000 components with Update and LateUpdate plus a hook in every phase,
// nothing added or removed. Reports heap allocations and nanoseconds per frame.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Application.h"
#include "platform/core/Node.h"

// GCC sees the replaced operators inlined next to new-expressions and misreads them as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace host;

struct Ticker : Component {
  long updates = 0;
  long lates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
};

void BM_SteadyFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Application::Reset();
  std::vector<std::shared_ptr<Node>> nodes;
  for (int i = 0; i < count; ++i) {
    auto node = Node::Create("n");
    node->AddComponent<Ticker>();
    nodes.push_back(node);
  }
  long hookRuns = 0;
  std::vector<HookToken> hooks;
  for (FramePhase phase : {FramePhase::EarlyUpdate, FramePhase::FixedUpdate, FramePhase::Update,
                           FramePhase::LateUpdate, FramePhase::Render, FramePhase::EndOfFrame}) {
    hooks.push_back(Application::AddHook(phase, [&hookRuns] { ++hookRuns; }));
  }
  // Warm up: Start runs, containers reach their steady size.
  Application::RunFrames(3, 1.0f / 60.0f);
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    Application::RunFrame(1.0f / 60.0f);
    ++frames;
  }
  long allocations = gAllocations.load() - before;
  state.counters["ns_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
  benchmark::DoNotOptimize(hookRuns);
  for (auto t : hooks) Application::RemoveHook(t);
  nodes.clear();
  Application::Reset();
}
BENCHMARK(BM_SteadyFrame)->Arg(1000)->ArgName("components");

}  // namespace

BENCHMARK_MAIN();
