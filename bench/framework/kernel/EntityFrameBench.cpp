// A steady frame over the entity tree with pending timers (heap allocations per frame are counted
// and must stay 0), and the cost of publishing an event to one and to ten handlers.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"

// GCC sees the replaced operators inlined next to new-expressions and misreads them as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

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
    timers.NewOnceTimer(3'600'000 + i, 1, std::any());
  }
  // Warm: start drain, queue growth.
  for (int i = 0; i < 3; ++i) {
    fw::Game::Update(1 / 15.0F);
    fw::Game::RendererUpdate(1 / 60.0F);
    fw::Game::LateUpdate(1 / 60.0F);
    fw::Game::FrameFinishUpdate();
  }
  const long before = allocations.load();
  for (auto _ : state) {
    clock->Advance(16);
    fw::Game::Update(1 / 15.0F);
    fw::Game::RendererUpdate(1 / 60.0F);
    fw::Game::LateUpdate(1 / 60.0F);
    fw::Game::FrameFinishUpdate();
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                      benchmark::Counter::kAvgIterations);
  state.counters["timers"] = static_cast<double>(timers.Count());
  fw::Game::Close();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

struct Ping {
  int value = 0;
};

template <int N>
class OnPing : public fw::AEvent<Ping> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, Ping a) override {
    sum += a.value;
    co_return;
  }
  static inline long sum = 0;
};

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
  const long before = allocations.load();
  int i = 0;
  for (auto _ : state) {
    events.Publish(*scene, Ping{++i});
  }
  state.counters["allocs/publish"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                        benchmark::Counter::kAvgIterations);
  fw::Game::Close();
}
BENCHMARK(BM_Publish<1>)->Name("BM_Publish/handlers:1");
BENCHMARK(BM_Publish<10>)->Name("BM_Publish/handlers:10");

}  // namespace

BENCHMARK_MAIN();
