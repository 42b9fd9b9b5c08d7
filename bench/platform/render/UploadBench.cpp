// Uploading the paint canvas after one stamp per frame: only the changed rectangle goes to the
// back end; next to it a full upload of the same canvas. Both on the headless back end.
#include <benchmark/benchmark.h>


#include "bench/platform/render/BenchScene.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"

namespace {

using namespace host;

using bench_render::Disc;

// `full`: the whole canvas is marked changed, as a renderer without change tracking uploads.
void Upload(benchmark::State& state, bool full, bool throughPaintMaterial) {
  auto backend = CreateHeadlessBackend(64, 64);
  auto canvas = std::make_shared<RenderTexture>(512, 512, TextureFormat::R8);
  auto disc = Disc(70);
  Material pen("pen");
  Material paint("paint");
  auto mask = std::make_shared<Texture>(512, 512);
  mask->Fill({0, 0, 0, 255});
  paint.SetTexture("_PaintTex", canvas);
  paint.SetTexture("_AlphaTex", mask);
  paint.SetFloat("_MinClipValue", 10 / 255.0f);
  paint.SetFloat("_MaxClipValue", 1.0f);
  DrawList list;
  QuadRequest q;
  auto frame = [&] {
    if (!throughPaintMaterial) {
      backend->Upload(*canvas);
      return;
    }
    list.Clear();
    paint.rule().EmitQuad(paint, q, list);
    backend->Upload(*list.items()[0].texture);
  };
  frame();
  backend->ResetStats();
  int i = 0;
  for (auto _ : state) {
    float x = static_cast<float>((i * 37) % 440), y = static_cast<float>((i * 53) % 440);
    Graphics::DrawTexture(*canvas, Rect(x, y, 70, 70), *disc, pen);
    if (full) canvas->MarkChanged({0, 0, 512, 512});
    frame();
    ++i;
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(backend->stats().uploadedBytes), benchmark::Counter::kAvgIterations);
}

void BM_Upload_ChangedRect_Canvas(benchmark::State& s) { Upload(s, false, false); }
void BM_Upload_Full_Canvas(benchmark::State& s) { Upload(s, true, false); }
void BM_Upload_ChangedRect_PaintOutput(benchmark::State& s) { Upload(s, false, true); }
void BM_Upload_Full_PaintOutput(benchmark::State& s) { Upload(s, true, true); }
BENCHMARK(BM_Upload_ChangedRect_Canvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Upload_Full_Canvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Upload_ChangedRect_PaintOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Upload_Full_PaintOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
