// A steady frame over the entity tree with pending timers (heap allocations per frame are counted
// and must stay 0), and the cost of publishing an event to one and to ten handlers.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"

namespace {

// Drives the kernel through the static Game calls, the way a running game would, and reads the
// allocation counter around the timed loop. Both benchmarks begin with StartKernel, which throws
// away the earlier singletons and registers new ones, and both close the game at the end so that
// nothing carries over. The frame benchmark fills a scene with entities that do almost no work, so
// the time is mostly that of the passes themselves; the publishing one registers handler types
// generated from a number.
class Busy : public fw::Entity,
             public fw::IUpdateSystem,
             public fw::IRendererUpdateSystem,
             public fw::ILateUpdateSystem {
 public:
  void Update(float dt) override { sum += dt; }
  void RenderUpdate(float dt) override { sum += dt; }
  void LateUpdate() override { sum += 1; }
  float sum = 0;
};

// Closing first removes what an earlier run registered. TimeInfo reads the manual clock, so kernel
// time moves only when the caller advances the returned clock; the publishing benchmark has no
// need to and drops it.
std::shared_ptr<fw::ManualClock> StartKernel() {
  fw::Log::EnableLog = false;
  fw::Game::Close();
  fw::Game::AddSingleton<fw::EventSystem>();
  auto clock = fw::ManualClock::Create();
  fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
  fw::Game::AddSingleton<fw::IdGenerator>();
  fw::Game::AddSingleton<fw::TimerComponent>();
  fw::Game::AddSingleton<fw::Root>();
  return clock;
}

void BM_SteadyFrame(benchmark::State& state) {
  auto clock = StartKernel();
  auto scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, fw::Root::Instance()->Scene());
  for (int i = 0; i < 1000; ++i) {
    scene->AddChild<Busy>();
  }
  auto& timers = *fw::TimerComponent::Instance();
  for (int i = 0; i < 10000; ++i) {
    // The times are distinct, from 3,600,000 to 3,609,999, while an iteration moves the clock by
    // just 16. The timers counter reports how many are still held after the loop.
    timers.NewOnceTimer(3'600'000 + i, 1, std::any());
  }
  // Warm: start drain, queue growth.
  for (int i = 0; i < 3; ++i) {
    fw::Game::Update(1 / 15.0F);
    fw::Game::RendererUpdate(1 / 60.0F);
    fw::Game::LateUpdate(1 / 60.0F);
    fw::Game::FrameFinishUpdate();
  }
  // Read after the warm frames, so that one-time growth is not charged to the steady ones.
  const long before = bench_common::Allocations();
  for (auto _ : state) {
    clock->Advance(16);
    fw::Game::Update(1 / 15.0F);
    fw::Game::RendererUpdate(1 / 60.0F);
    fw::Game::LateUpdate(1 / 60.0F);
    fw::Game::FrameFinishUpdate();
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/frame", before);
  state.counters["timers"] = static_cast<double>(timers.Count());
  fw::Game::Close();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

struct Ping {
  int value = 0;
};

// Each N makes a separate handler type with a sum of its own. The sum is static, so it also
// carries on from one run of the benchmark to the next.
template <int N>
class OnPing : public fw::AEvent<Ping> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, Ping a) override {
    sum += a.value;
    co_return;
  }
  static inline long sum = 0;
};

// The fold adds one type per number: a sequence made from 10 adds OnPing<0> up to OnPing<9>.
template <int... N>
void AddHandlers(fw::TypeList& list, std::integer_sequence<int, N...>) {
  (list.Add<OnPing<N>>(fw::EventAttribute(fw::SceneType::Main)), ...);
}

template <int Handlers>
void BM_Publish(benchmark::State& state) {
  StartKernel();
  fw::TypeList list;
  AddHandlers(list, std::make_integer_sequence<int, Handlers>());
  fw::EventSystem::Instance()->Add(list);
  fw::EventSystem::Instance()->InitType();
  auto scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, fw::Root::Instance()->Scene());
  auto& events = *fw::EventSystem::Instance();
  // Registration and scene creation lie before this reading and stay out of the count per publish.
  const long before = bench_common::Allocations();
  int i = 0;
  for (auto _ : state) {
    events.Publish(*scene, Ping{++i});
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/publish", before);
  fw::Game::Close();
}
BENCHMARK(BM_Publish<1>)->Name("BM_Publish/handlers:1");
BENCHMARK(BM_Publish<10>)->Name("BM_Publish/handlers:10");

}  // namespace

BENCHMARK_MAIN();
