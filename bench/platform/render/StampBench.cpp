// Stamping into a 512 x 512 single-channel render texture on the CPU, next to the floor: a memset
// of the stamp's bytes (its rows of its width). Real play stamps a shape at a new size, turn and
// sub-pixel place nearly every time (the pen turns along its path and its fade re-stamps grow with
// the frame time), so the stamps here differ every iteration; the repeated stamp is kept apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/common/StampCases.h"
#include "bench/platform/render/BenchScene.h"
#include "platform/render/Material.h"

namespace {

using namespace host;

using bench_render::Disc;

using bench_common::StampCase;

// Sizes 30-140 px (a pen's sizes with its doubled wide stamp and fade growth), any turn, any
// sub-pixel place; the same list on both sides.
const std::vector<StampCase>& Cases() {
  static const std::vector<StampCase> cases = bench_common::StampCases(12345, 30.0f, 110.0f, 510.0f);
  return cases;
}

double MeanBytes() {
  double sum = 0;
  for (const auto& c : Cases()) sum += bench_common::StampBytes(c);
  return sum / static_cast<double>(Cases().size());
}

void BM_Stamp_NewShapeEachTime(benchmark::State& state) {
  RenderTexture canvas(512, 512, TextureFormat::R8);
  auto disc = Disc(64);
  Material pen("pen");
  pen.SetColor(Color::black());
  std::size_t i = 0;
  for (auto _ : state) {
    const StampCase& c = Cases()[i++ % Cases().size()];
    pen.SetFloat("_Rotate", c.rotate);
    Graphics::DrawTexture(canvas, Rect(c.x, c.y, c.size, c.size), *disc, pen);
    benchmark::DoNotOptimize(canvas.Data());
    // New ground now and then, so the blend is not skipped over full coverage (untimed).
    if (i % 512 == 0) {
      state.PauseTiming();
      std::memset(canvas.MutableData(), 0, 512 * 512);
      state.ResumeTiming();
    }
  }
  state.counters["stamp_bytes"] = MeanBytes();
}
BENCHMARK(BM_Stamp_NewShapeEachTime);

void BM_Floor_MemsetStampBytes(benchmark::State& state) {
  std::vector<std::uint8_t> canvas(512 * 512);
  std::size_t i = 0;
  for (auto _ : state) {
    const StampCase& c = Cases()[i++ % Cases().size()];
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y), n = static_cast<int>(std::ceil(c.size + 1.0f));
    for (int row = 0; row < n; ++row) std::memset(&canvas[(y + row) * 512 + x], 255, static_cast<std::size_t>(n));
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
  state.counters["stamp_bytes"] = MeanBytes();
}
BENCHMARK(BM_Floor_MemsetStampBytes);

// The same 70-pixel disc stamped again and again at whole-pixel places, upright and turned.
void Repeated(benchmark::State& state, float rotate) {
  RenderTexture canvas(512, 512, TextureFormat::R8);
  auto disc = Disc(70);
  Material pen("pen");
  pen.SetColor(Color::black());
  pen.SetFloat("_Rotate", rotate);
  int i = 0;
  for (auto _ : state) {
    float x = static_cast<float>((i * 37) % 440), y = static_cast<float>((i * 53) % 440);
    Graphics::DrawTexture(canvas, Rect(x, y, 70, 70), *disc, pen);
    benchmark::DoNotOptimize(canvas.Data());
    ++i;
  }
  state.counters["stamp_bytes"] = 70 * 70;
}
void BM_StampDisc70_Repeated(benchmark::State& state) { Repeated(state, 0.0f); }
void BM_StampDisc70_RepeatedRotated(benchmark::State& state) { Repeated(state, 30.0f); }
BENCHMARK(BM_StampDisc70_Repeated);
BENCHMARK(BM_StampDisc70_RepeatedRotated);

void BM_Floor_Memset70x70(benchmark::State& state) {
  std::vector<std::uint8_t> canvas(512 * 512);
  int i = 0;
  for (auto _ : state) {
    int x = (i * 37) % 440, y = (i * 53) % 440;
    for (int row = 0; row < 70; ++row) std::memset(&canvas[(y + row) * 512 + x], 255, 70);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
    ++i;
  }
  state.counters["stamp_bytes"] = 70 * 70;
}
BENCHMARK(BM_Floor_Memset70x70);

}  // namespace

BENCHMARK_MAIN();
