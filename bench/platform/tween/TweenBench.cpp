// 1,000 live tweens advanced per frame: time per tween and heap allocations per frame.

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"

#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"

namespace {

using namespace host;

// Kinds: 0 float values, 1 local moves, 2 scale shakes, 3 a mix with sequences.
void Build(int kind, int count, std::vector<std::shared_ptr<Node>>& nodes, std::vector<float>& values) {
  // Sizing the vector here fixes the element addresses before kind 0 captures them as raw
  // pointers, so it must not be resized while those tweens live.
  values.assign(static_cast<std::size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    if (kind == 0) {
      float* v = &values[static_cast<std::size_t>(i)];
      // Loops of -1 never end, so the number of live tweens stays at count however many frames are
      // measured. One way takes 1 second, about 60 frames, and then the value runs back.
      Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
      continue;
    }
    auto node = Node::Create("n");
    Transform* t = node->transform();
    nodes.push_back(node);
    // Kind 3 deals the tweens out by i % 3. For 1,000 tweens that gives 334 moves, 333 shakes and
    // 333 sequences.
    if (kind == 1 || (kind == 3 && i % 3 == 0)) {
      DOLocalMove(t, {5, 5, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    } else if (kind == 2 || (kind == 3 && i % 3 == 1)) {
      DOShakeScale(t, 1.5f, Vector3(0.1f, 0.2f, 0.0f), 5, 90.0f, true).SetLoops(-1);
    } else {
      Sequence s = Tweens::NewSequence();
      s.Append(DOScale(t, 1.2f, 0.25f)).Append(DOScale(t, 1.0f, 0.25f)).AppendCallback([] {}).SetLoops(-1);
    }
  }
}

void BM_AdvanceLiveTweens(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int count = 1000;
  Application::Reset();
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<float> values;
  Build(kind, count, nodes, values);
  // Running one update before the counter is read keeps the cost of starting the tweens out of the
  // per-frame figure.
  Tweens::Update(UpdateType::Normal, 1.0f / 60.0f, 1.0f / 60.0f);  // starts them all
  long before = bench_common::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Tweens::Update(UpdateType::Normal, 1.0f / 60.0f, 1.0f / 60.0f);
    ++frames;
  }
  // Taken straight after the loop, before the reporting below can allocate anything itself.
  long allocations = bench_common::Allocations() - before;
  state.SetItemsProcessed(state.iterations() * count);
  // The rate is tweens per second, and inverting it gives seconds per tween: 2,000 iterations in
  // 0.1 s are 20 million tweens per second, or 50 ns each.
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
  state.counters["live"] = Tweens::ActiveCount();
  // The tweens go first because they were built on raw pointers to the nodes' transforms and into
  // values.
  Tweens::Clear();
  nodes.clear();
  Application::Reset();
}
BENCHMARK(BM_AdvanceLiveTweens)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("kind");

// The same through the frame loop, hooks and components included.
void BM_FrameWithLiveTweens(benchmark::State& state) {
  Application::Reset();
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<float> values;
  Build(1, 1000, nodes, values);
  // One frame runs before the count begins, so first-frame work is not charged to the measured
  // frames.
  Application::RunFrame(1.0f / 60.0f);
  long before = bench_common::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Application::RunFrame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(bench_common::Allocations() - before) / frames : 0.0;
  Tweens::Clear();
  nodes.clear();
  Application::Reset();
}
BENCHMARK(BM_FrameWithLiveTweens);

}  // namespace

BENCHMARK_MAIN();
