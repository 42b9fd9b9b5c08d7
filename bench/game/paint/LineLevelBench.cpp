// A line-level frame while the pen paints new ground against the same frame idle (the same level
// and region, paint already on the canvas, the pen held still), and the snapshot (render, read
// back, PNG encode, write) against PNG-encoding the same pixels alone. Both pairs run on one level
// played to that point by the tests' scripted player. The idle frame before any paint (an empty
// canvas, never drawn) is kept under its own name; it is not the painting frame's baseline.
//
// A frame measure times one whole frame of the loop at a jittered frame time (0.8-1.2 x 1/60 s):
// input, the level's logic, the pen's stamps and fade re-stamps, the paint layer's composite,
// the draw list and its drawing by SDL's software renderer. Its counters prove the work: draw
// calls, canvas pixels painting changed (painted_px), texture bytes uploaded and bytes written
// into the back end's scaled copies (the canvas reaches the screen through one), and heap
// allocations, each a frame. BM_LineFramePaintingOverIdle takes the two in turns within one run,
// which is the reading to trust on a machine whose speed drifts between runs; for instructions
// a frame, each side alone:
//   LINE_BENCH_FRAMES=300 valgrind --tool=callgrind --collect-atstart=no game_line_bench
//   --benchmark_filter=BM_LineFramePaintingNewGround    (collected total / 300)

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LINE_BENCH_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define LINE_BENCH_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define LINE_BENCH_COLLECT() ((void)0)
#define LINE_BENCH_UNDER_VALGRIND() false
#endif

#include "bench/common/AllocationCounter.h"
#include "game/data/ReferenceCollector.h"
#include "tests/game/paint/LineLevelFixture.h"

namespace {

class BenchLevel : public line_test::LineLevelTest {
 public:
  using LineLevelTest::Finished;
  using LineLevelTest::Frame;
  using LineLevelTest::painter;
  using LineLevelTest::Press;
  using LineLevelTest::pressed;
  using LineLevelTest::Release;
  using LineLevelTest::render;
  using LineLevelTest::ScreenMiddle;
  void TestBody() override {}
  std::string CaseName() const override { return "bench"; }
  line_test::LevelSetup Setup() const override { return {"A", 720, 1280, 1.0f / 60.0f}; }

  // Level 0 traced, its first region prepared and coloured, the pointer held.
  bool Prepare() {
    SetUp();
    StartLevel(0);
    if (!TraceAll() || !WaitRegion()) return false;
    Publish(game::ChosenColorEvent{RightColor()});
    Frames(3);
    points = SweepPoints(0);
    return !points.empty();
  }
  // The pointer down on the canvas and the pen's tilt into drawing (a 0.5 s tween at the start
  // of each stroke) over, so what is measured is the stroke's steady frame.
  void Hold() {
    if (pressed) return;
    Press(ScreenMiddle());
    Frame();
    for (int k = 0; k < 40; ++k) PaintFrame();
  }
  // The canvas emptied as a level's new region finds it.
  void WipeCanvas() {
    const host::RenderTexturePtr& canvas = painter->Canvas()->PaintRt();
    std::memset(canvas->MutableData(), 0, static_cast<std::size_t>(canvas->width()) * canvas->height() * canvas->BytesPerPixel());
    canvas->MarkChanged({0, 0, canvas->width(), canvas->height()});
  }
  // One painting frame: the pen steered one step on its sweep.
  void PaintFrame() {
    const host::Vector3& target = points[next];
    const host::Vector3 at = Paint()->targetPenPos();
    float dx = target.x - at.x, dy = target.y - at.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.05f) {
      next = (next + 1) % points.size();
    } else {
      const float step = std::min(len, 0.15f), k = PixelsPerPenUnit();
      MoveTo({pointer.x + dx / len * step * k, pointer.y + dy / len * step * k});
    }
    const host::RenderTexturePtr& canvas = painter->Canvas()->PaintRt();
    const std::uint64_t before = canvas->version();
    JitteredFrame();
    const host::PixelRect changed = canvas->version() == before ? host::PixelRect{} : canvas->ChangedSince(before);
    paintedPixels += static_cast<std::uint64_t>(changed.width) * static_cast<std::uint64_t>(std::max(0, changed.height));
  }
  // A painting frame on new ground: when the sweep comes round again the canvas is wiped and the
  // frame that composes the wiped canvas painted, both inside `untimed` (which the caller keeps
  // out of its measure), so every stroke lays new paint, as a player's first pass does.
  template <typename Untimed>
  void NewGroundFrame(Untimed untimed) {
    if (next == 0 && lastNext != 0) untimed([this] {
        WipeCanvas();
        PaintFrame();
      });
    lastNext = next;
    PaintFrame();
  }
  // Finishes the picture; the snapshot camera then renders into its 256 texture again.
  bool Finish() {
    Publish(game::AdFinishEvent{});
    if (!FramesUntil([&] { return Finished() && Finished()->Done(); })) return false;
    auto* cam = Finished()->snapShotCamera();
    auto* rc = cam->node()->GetComponent<game::ReferenceCollector>();
    cam->targetTexture = rc->Get<host::RenderTexture>("RT256");
    snapshotTex = rc->Get<host::Texture>("SnapShot256");
    camNode->GetComponent<host::Camera>()->SetEnabled(false);  // only the snapshot camera draws
    return Finished()->SaveSnapShot();
  }

  // Frame times as a device gives them: 0.8-1.2 x 1/60 s, the same sequence for every measure, so
  // the pen's fade re-stamps grow by a different step each frame, as in play.
  void Jitter() {
    jitter = jitter * 1664525u + 1013904223u;
    setup.dt = (0.8f + 0.4f * static_cast<float>(jitter >> 8) / static_cast<float>(1u << 24)) / 60.0f;
  }
  void JitteredFrame() {
    Jitter();
    Frame();
  }

  std::vector<host::Vector3> points;
  std::size_t next = 0, lastNext = 0;
  std::uint32_t jitter = 1;
  std::uint64_t paintedPixels = 0;  // canvas pixels in the boxes painting changed
  std::shared_ptr<host::Texture> snapshotTex;
};

BenchLevel& Level() {
  static BenchLevel* level = [] {
    auto* l = new BenchLevel();
    if (!l->Prepare()) std::fprintf(stderr, "the bench level did not reach its first region\n");
    return l;
  }();
  return *level;
}

// What a measured frame did: draw calls and texture bytes uploaded by the back end, canvas
// pixels in the boxes painting changed, and heap allocations. Under callgrind
// (--collect-atstart=no) only the measured frames are collected, and the frames measured are
// printed: instructions a frame are the collected total over that sum.
class Work {
 public:
  Work(benchmark::State& state, BenchLevel& level)
      : state_(state), level_(level), painted_(level.paintedPixels), allocations_(bench_common::Allocations()) {
    level_.render->backend().ResetStats();
    LINE_BENCH_COLLECT();
  }
  ~Work() {
    LINE_BENCH_COLLECT();
    static std::uint64_t measured = 0;
    measured += static_cast<std::uint64_t>(state_.iterations());
    if (LINE_BENCH_UNDER_VALGRIND()) std::fprintf(stderr, "frames collected so far: %llu\n", static_cast<unsigned long long>(measured));
    const auto& stats = level_.render->backend().stats();
    auto perFrame = [&](const char* name, double total) {
      state_.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    perFrame("draw_calls", static_cast<double>(stats.drawCalls - untimed_.drawCalls));
    perFrame("uploaded_bytes", static_cast<double>(stats.uploadedBytes - untimed_.uploadedBytes));
    perFrame("copied_bytes", static_cast<double>(stats.copiedBytes - untimed_.copiedBytes));
    perFrame("painted_px", static_cast<double>(level_.paintedPixels - painted_ - untimedPainted_));
    bench_common::CountAllocationsPerIteration(state_, "allocations", allocations_ + untimedAllocations_);
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  // Untimed work inside the measured loop is left out of the counters and the instruction count.
  void Pause() {
    LINE_BENCH_COLLECT();
    state_.PauseTiming();
    const auto& stats = level_.render->backend().stats();
    paused_ = {stats.drawCalls, stats.uploadedBytes, stats.copiedBytes, level_.paintedPixels, bench_common::Allocations()};
  }
  void Resume() {
    const auto& stats = level_.render->backend().stats();
    untimed_.drawCalls += stats.drawCalls - paused_.drawCalls;
    untimed_.uploadedBytes += stats.uploadedBytes - paused_.uploadedBytes;
    untimed_.copiedBytes += stats.copiedBytes - paused_.copiedBytes;
    untimedPainted_ += level_.paintedPixels - paused_.painted;
    untimedAllocations_ += bench_common::Allocations() - paused_.allocations;
    state_.ResumeTiming();
    LINE_BENCH_COLLECT();
  }

 private:
  benchmark::State& state_;
  BenchLevel& level_;
  std::uint64_t painted_;
  long allocations_;
  host::BackendStats untimed_;
  std::uint64_t untimedPainted_ = 0;
  long untimedAllocations_ = 0;
  struct {
    std::uint64_t drawCalls = 0, uploadedBytes = 0, copiedBytes = 0, painted = 0;
    long allocations = 0;
  } paused_;
};

// Before any painting: the canvas is empty, so its copy is not drawn at all.
void BM_LineFrameIdleEmptyCanvas(benchmark::State& state) {
  BenchLevel& l = Level();
  if (l.pressed) {
    l.Release();
    l.Frame();
  }
  Work work(state, l);
  for (auto _ : state) l.JitteredFrame();
}

void BM_LineFramePainting(benchmark::State& state) {
  BenchLevel& l = Level();
  l.Hold();
  {
    Work work(state, l);
    for (auto _ : state) l.PaintFrame();
  }
  l.Release();
  l.Frame();
}

// The same, with the canvas wiped (untimed) whenever the sweep comes round again: every stroke
// lays new paint, as a player's first pass over a region does.
void BM_LineFramePaintingNewGround(benchmark::State& state) {
  BenchLevel& l = Level();
  l.Hold();
  l.lastNext = l.next;
  {
    Work work(state, l);
    auto untimed = [&](auto step) {
      work.Pause();
      step();
      work.Resume();
    };
    for (auto _ : state) l.NewGroundFrame(untimed);
  }
  l.Release();
  l.Frame();
}

// The painting frame's baseline: the same level and region after a stretch of painting (untimed)
// from the sweep's start on a wiped canvas, so the paint under it does not depend on what ran
// before; the paint on the canvas and its copy drawn, the pen held down and still, so no stamp
// is laid.
void BM_LineFrameIdlePainted(benchmark::State& state) {
  BenchLevel& l = Level();
  l.Hold();
  l.WipeCanvas();
  l.next = 0;
  for (int k = 0; k < 160; ++k) l.PaintFrame();
  // The stroke's last fade re-stamps settle before the pen is still.
  for (int k = 0; k < 60; ++k) l.JitteredFrame();
  {
    Work work(state, l);
    for (auto _ : state) l.JitteredFrame();
  }
  l.Release();
  l.Frame();
}

// The two frames above taken in turns within one run: a block of painting frames on new ground,
// then the pen held still over the paint just laid, then painting again. A machine whose speed
// drifts from one run to the next (a shared host) slows both sides of a block pair alike, so
// the gap is the painting frame's own. Between blocks, untimed frames let the pen's start and
// its fade re-stamps settle, as the separate measures do. Counters: both sides' time a frame,
// the gap of their totals and the median gap of the block pairs, and the work that proves each
// side (canvas pixels painting changed, draw calls a frame).
void BM_LineFramePaintingOverIdle(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kTimed = 60, kSettle = 60, kRestart = 40;
  BenchLevel& l = Level();
  l.Hold();
  l.WipeCanvas();
  l.next = l.lastNext = 0;
  double paintingSeconds = 0, idleSeconds = 0;
  std::uint64_t painted = 0, paintingDraws = 0, idleDraws = 0, idlePainted = 0;
  std::vector<double> gaps;
  const auto& stats = l.render->backend().stats();
  // A block's time, its draw calls and the canvas pixels it painted, without what it ran untimed.
  double seconds = 0;
  Clock::time_point start;
  std::uint64_t untimedDraws = 0, untimedPainted = 0;
  auto untimed = [&](auto step) {
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    const std::uint64_t draws = stats.drawCalls, pixels = l.paintedPixels;
    step();
    untimedDraws += stats.drawCalls - draws, untimedPainted += l.paintedPixels - pixels;
    start = Clock::now();
  };
  auto timed = [&](auto frame, std::uint64_t& draws, std::uint64_t& pixels) {
    const std::uint64_t drawsBefore = stats.drawCalls - untimedDraws, paintedBefore = l.paintedPixels - untimedPainted;
    seconds = 0;
    start = Clock::now();
    for (int k = 0; k < kTimed; ++k) frame();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    draws += stats.drawCalls - untimedDraws - drawsBefore;
    pixels += l.paintedPixels - untimedPainted - paintedBefore;
    return seconds;
  };
  for (auto _ : state) {
    for (int k = 0; k < kRestart; ++k) l.NewGroundFrame([](auto step) { step(); });
    const double p = timed([&] { l.NewGroundFrame(untimed); }, paintingDraws, painted);
    for (int k = 0; k < kSettle; ++k) l.JitteredFrame();
    const double i = timed([&] { l.JitteredFrame(); }, idleDraws, idlePainted);
    state.SetIterationTime(p + i);
    paintingSeconds += p, idleSeconds += i;
    gaps.push_back(p / i - 1.0);
  }
  l.Release();
  l.Frame();
  if (gaps.empty()) return;
  const double frames = static_cast<double>(state.iterations()) * kTimed;
  std::sort(gaps.begin(), gaps.end());
  state.counters["painting_ms"] = paintingSeconds * 1000.0 / frames;
  state.counters["idle_ms"] = idleSeconds * 1000.0 / frames;
  state.counters["gap_pct"] = (paintingSeconds / idleSeconds - 1.0) * 100.0;
  state.counters["median_pair_gap_pct"] = gaps[gaps.size() / 2] * 100.0;
  state.counters["painting_painted_px"] = static_cast<double>(painted) / frames;
  state.counters["idle_painted_px"] = static_cast<double>(idlePainted) / frames;
  state.counters["painting_draw_calls"] = static_cast<double>(paintingDraws) / frames;
  state.counters["idle_draw_calls"] = static_cast<double>(idleDraws) / frames;
}

void BM_SnapshotRenderReadEncodeWrite(benchmark::State& state) {
  BenchLevel& l = Level();
  static const bool finished = l.Finish();
  if (!finished) state.SkipWithError("the level did not finish");
  for (auto _ : state) {
    l.render->renderer().Render();
    benchmark::DoNotOptimize(l.Finished()->SaveSnapShot());
  }
}

// The level's own share: what the camera already drew read back, encoded and written.
void BM_SnapshotReadEncodeWrite(benchmark::State& state) {
  BenchLevel& l = Level();
  static const bool finished = l.Finish();
  if (!finished) state.SkipWithError("the level did not finish");
  l.render->renderer().Render();
  for (auto _ : state) benchmark::DoNotOptimize(l.Finished()->SaveSnapShot());
}

void BM_SnapshotPngEncodeOnly(benchmark::State& state) {
  BenchLevel& l = Level();
  static const bool finished = l.Finish();
  if (!finished || !l.snapshotTex) state.SkipWithError("the level did not finish");
  for (auto _ : state) benchmark::DoNotOptimize(host::EncodePng(*l.snapshotTex));
}

// LINE_BENCH_FRAMES=n runs each frame measure for exactly n frames, once: an instruction count
// under callgrind then covers the same frames in every run.
void Frames(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  if (const char* n = std::getenv("LINE_BENCH_FRAMES")) {
    b->Iterations(std::max(1L, std::atol(n)));
  } else {
    b->MinTime(2.0);
  }
}
BENCHMARK(BM_LineFrameIdleEmptyCanvas)->Apply(Frames);
BENCHMARK(BM_LineFramePainting)->Apply(Frames);
BENCHMARK(BM_LineFramePaintingNewGround)->Apply(Frames);
BENCHMARK(BM_LineFrameIdlePainted)->Apply(Frames);
BENCHMARK(BM_LineFramePaintingOverIdle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(16);
BENCHMARK(BM_SnapshotRenderReadEncodeWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotReadEncodeWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPngEncodeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
