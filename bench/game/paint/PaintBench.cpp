// The painting hot paths, side by side:
//  - the pen's round 70-pixel stamp (a new size, turn and sub-pixel place each time, on new ground)
//    into the 512 x 512 coverage canvas, the host's generic per-pixel stamp, and the floor: memset
//    of the same rows (items = covered pixels);
//  - a coverage stamp on the cell grid of a full-frame region against a brute-force scan of all
//    its samples;
//  - the worst painting frame of a line region (new ground every frame: one wide stamp turned
//    along the path, six fade re-stamps growing with a jittered frame time, coverage, composite
//    and upload of the changed rectangle) against compositing and uploading the whole canvas once;
//  - heap allocations per stamp and per frame (allocs/iter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/common/StampCases.h"
#include "game/paint/PainterProgressComponent.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "tests/platform/render/PenShapes.h"

namespace {

using namespace host;

// The shapes of the canvas template's stamps.
std::shared_ptr<Texture> Stamp(int n, bool capsule) { return render_test::SoftPenShape(n, capsule); }

int CoveredPixels(int size) {
  auto disc = Stamp(64, false);
  RenderTexture canvas(512, 512, TextureFormat::R8);
  Material pen("pen");
  Graphics::DrawTexture(canvas, Rect(100, 100, static_cast<float>(size), static_cast<float>(size)), *disc, pen);
  int n = 0;
  for (int i = 0; i < 512 * 512; ++i) n += canvas.Data()[i] != 0;
  return n;
}

// The pen's 70-pixel disc as play stamps it: each time a slightly new size (its fade growth), any
// turn (the stroke's heading) and a sub-pixel place; the same list on every side of the pair.
using bench_common::StampCase;
const std::vector<StampCase>& Cases() {
  static const std::vector<StampCase> cases = bench_common::StampCases(7, 66.0f, 8.0f, 508.0f);
  return cases;
}
constexpr int kWipeEvery = 32;  // stamps on a canvas before it is wiped, so the paint lands on new ground

void RoundStamp(benchmark::State& state, bool generic) {
  RenderTexture canvas(512, 512, TextureFormat::R8);
  auto disc = Stamp(64, false);
  Material pen("pen");
  pen.SetColor(Color::black());
  const MaterialRule plain;
  Graphics::DrawTexture(canvas, Rect(10, 10, 70, 70), *disc, pen);
  std::size_t i = 0;
  double bytes = 0;
  const long before = bench_common::Allocations();
  for (auto _ : state) {
    const StampCase& c = Cases()[i % Cases().size()];
    const Rect r(c.x, c.y, c.size, c.size);
    pen.SetFloat("_Rotate", c.rotate);
    if (generic) {
      plain.Stamp(pen, canvas, r, *disc);
    } else {
      Graphics::DrawTexture(canvas, r, *disc, pen);
    }
    benchmark::DoNotOptimize(canvas.Data());
    bytes += bench_common::StampBytes(c);
    if (++i % kWipeEvery == 0) {
      state.PauseTiming();
      std::memset(canvas.MutableData(), 0, 512 * 512);
      state.ResumeTiming();
    }
  }
  bench_common::CountAllocationsPerIteration(state, "allocs/iter", before);
  state.counters["stamp_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * CoveredPixels(70));
}
void BM_Stamp70_Coverage(benchmark::State& s) { RoundStamp(s, false); }
void BM_Stamp70_GenericRule(benchmark::State& s) { RoundStamp(s, true); }
BENCHMARK(BM_Stamp70_Coverage);
BENCHMARK(BM_Stamp70_GenericRule);

// The floor: memset of each case's bytes, its rows of its width.
void BM_Stamp70_FloorMemset(benchmark::State& state) {
  std::vector<std::uint8_t> canvas(512 * 512);
  std::size_t i = 0;
  double bytes = 0;
  for (auto _ : state) {
    const StampCase& c = Cases()[i++ % Cases().size()];
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y), n = static_cast<int>(std::ceil(c.size + 1.0f));
    for (int row = 0; row < n; ++row) std::memset(&canvas[(y + row) * 512 + x], 255, static_cast<std::size_t>(n));
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
    bytes += n * n;
  }
  state.counters["stamp_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * CoveredPixels(70));
}
BENCHMARK(BM_Stamp70_FloorMemset);

// ------------------------------------------------------------------------------- coverage
void Coverage(benchmark::State& state, bool brute) {
  const std::vector<Color32> mask(512 * 512, Color32{0, 0, 0, 255});
  game::PainterProgressComponent p;
  p.SetDataByTexture(mask, 512, 512, 70, {10, 355}, 'a');
  int i = 0, found = 0;
  const long before = 0;
  for (auto _ : state) {
    const Vector2 q(static_cast<float>((i * 37) % 480 - 240), static_cast<float>((i * 53) % 480 - 240));
    if (brute) {
      found += p.BruteForceCount(q, 105);
    } else {
      // Soon most keys in reach are painted; the look-up work per stamp stays the same.
      p.ClickDrawCanvas(q, 105);
    }
    ++i;
  }
  (void)before;
  if (!brute) {
    // Allocations per stamp, counted over stamps without the region resets above.
    p.SetDataByTexture(mask, 512, 512, 70, {10, 355}, 'a');
    const long probe = bench_common::Allocations();
    for (int k = 0; k < 200; ++k) p.ClickDrawCanvas({static_cast<float>(k % 400 - 200), 0.0f}, 105);
    state.counters["allocs/stamp"] = static_cast<double>(bench_common::Allocations() - probe) / 200.0;
  }
  benchmark::DoNotOptimize(found);
  state.counters["samples"] = static_cast<double>(p.totalCount());
}
void BM_CoverageStamp_Grid(benchmark::State& s) { Coverage(s, false); }
void BM_CoverageStamp_BruteForce(benchmark::State& s) { Coverage(s, true); }
BENCHMARK(BM_CoverageStamp_Grid);
BENCHMARK(BM_CoverageStamp_BruteForce);

// ---------------------------------------------------------------------------------- frames
struct CanvasRig {
  std::unique_ptr<RenderBackend> backend = CreateHeadlessBackend(64, 64);
  std::shared_ptr<RenderTexture> canvas = std::make_shared<RenderTexture>(512, 512, TextureFormat::R8);
  std::shared_ptr<Texture> circle = Stamp(64, false), cylinder = Stamp(64, true);
  std::shared_ptr<Texture> mask = std::make_shared<Texture>(512, 512);
  std::shared_ptr<Texture> pattern = std::make_shared<Texture>(64, 64);
  Material pen{"pen"}, paint{"paint"};
  game::PainterProgressComponent progress;
  DrawList list;
  QuadRequest quad;

  CanvasRig() {
    mask->Fill({0, 0, 0, 255});
    mask->Apply();
    pattern->Fill({255, 255, 255, 255});
    pattern->Apply();
    paint.SetTexture("_PaintTex", canvas);
    paint.SetTexture("_AlphaTex", mask);
    paint.SetTexture("_UVTex", pattern);
    paint.SetFloat("_MinClipValue", 10 / 255.0f);
    paint.SetFloat("_MaxClipValue", 355 / 255.0f);
    paint.SetVector("_ClipMask", {0, 0, 0, 1});
    paint.SetColor(Color(0.9f, 0.45f, 0.4f, 1));
    pen.SetColor(Color::black());
    list.Reserve(4, 16);
    std::vector<Color32> pixels = mask->GetPixels32();
    progress.SetDataByTexture(pixels, 512, 512, 70, {10, 355}, 'a');
    Show();
  }
  void Show() {
    list.Clear();
    paint.rule().EmitQuad(paint, quad, list);
    backend->Upload(*list.items()[0].texture);
  }
};

// The worst painting frame as play makes it: the pen moves on over new ground along a winding
// path, turned along its way, and lays one wide stamp; six earlier stamps grow by their fade step on
// the same frame (every entry of the list due at once), their sizes following a frame time jittered
// 0.8-1.2 x 1/60 s; then the coverage stamp, composite and upload. The canvas is wiped (untimed)
// before the path comes back over its own paint.
void BM_PaintingFrame_Worst(benchmark::State& state) {
  CanvasRig rig;
  struct Fade {
    float x, y, rotate, scale;
  };
  constexpr float kPen = 70.0f;
  std::vector<Fade> fades;
  std::uint32_t seed = 1;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  float x = 80, y = 80, heading = 0;
  int frame = 0;
  rig.backend->ResetStats();
  for (auto _ : state) {
    const float dt = (0.8f + 0.4f * next()) / 60.0f;
    // A serpentine over the canvas, 24 px a frame, wobbling as a finger does.
    heading += (next() - 0.5f) * 0.6f;
    const float dir = (frame / 14) % 2 == 0 ? 1.0f : -1.0f;
    const float stepX = dir * 24.0f * std::cos(heading * 0.3f), stepY = 24.0f * std::sin(heading * 0.3f) + ((frame % 14) == 13 ? 60.0f : 0.0f);
    x = std::clamp(x + stepX, 70.0f, 442.0f);
    y = std::clamp(y + stepY, 70.0f, 442.0f);
    const float rotate = std::atan2(stepX, stepY) * 57.29578f;
    rig.pen.SetFloat("_Rotate", rotate);
    Graphics::DrawTexture(*rig.canvas, Rect(x - kPen, y - kPen, 2 * kPen, 2 * kPen), *rig.cylinder, rig.pen);
    fades.push_back({x, y, rotate, 1.0f});
    if (fades.size() > 6) fades.erase(fades.begin());
    for (Fade& f : fades) {
      f.scale = std::min(f.scale + dt * 10.0f, 1.5f);
      const float size = f.scale * kPen;
      rig.pen.SetFloat("_Rotate", f.rotate);
      Graphics::DrawTexture(*rig.canvas, Rect(f.x - size / 2, f.y - size / 2, size, size), *rig.circle, rig.pen);
    }
    rig.progress.ClickDrawCanvas({x - 256, 256 - y}, 105);
    rig.Show();
    if (++frame % 140 == 0) {
      state.PauseTiming();
      std::memset(rig.canvas->MutableData(), 0, 512 * 512);
      rig.canvas->MarkChanged({0, 0, 512, 512});
      rig.Show();
      rig.progress.SetDataByTexture(rig.mask->GetPixels32(), 512, 512, 70, {10, 355}, 'a');
      x = 80, y = 80;
      state.ResumeTiming();
    }
  }
  // The wipes' own uploads are not the frames' work.
  const double wipes = static_cast<double>(frame / 140) * 512 * 512 * 4;
  const double bytes = static_cast<double>(rig.backend->stats().uploadedBytes) - wipes;
  state.counters["upload_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  // Allocations per frame, counted over frames whose coverage needs no region reset.
  rig.progress.SetDataByTexture(rig.mask->GetPixels32(), 512, 512, 70, {10, 355}, 'a');
  const long probe = bench_common::Allocations();
  for (int k = 0; k < 20; ++k) {
    Graphics::DrawTexture(*rig.canvas, Rect(100.0f + 10 * k, 200, 140, 140), *rig.cylinder, rig.pen);
    rig.progress.ClickDrawCanvas({10.0f * k - 150, 0}, 105);
    rig.Show();
  }
  state.counters["allocs/frame"] = static_cast<double>(bench_common::Allocations() - probe) / 20.0;
}
BENCHMARK(BM_PaintingFrame_Worst)->Unit(benchmark::kMicrosecond);

// The floor the frame must stay under: the whole canvas recomposited and uploaded once.
void BM_WholeCanvas_CompositeAndUpload(benchmark::State& state) {
  CanvasRig rig;
  rig.backend->ResetStats();
  for (auto _ : state) {
    rig.canvas->MarkChanged({0, 0, 512, 512});
    rig.Show();
  }
  state.counters["upload_bytes"] =
      benchmark::Counter(static_cast<double>(rig.backend->stats().uploadedBytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeCanvas_CompositeAndUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
