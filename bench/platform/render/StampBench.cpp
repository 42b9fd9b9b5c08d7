// Stamping a 70-pixel disc into a 512 x 512 single-channel render texture on the CPU, next to
// the floor: memset of the same number of bytes (70 rows of 70).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/platform/render/BenchScene.h"
#include "platform/render/Material.h"

namespace {

using namespace host;

using bench_render::Disc;

void Stamp(benchmark::State& state, float rotate) {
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
  state.SetItemsProcessed(state.iterations());
}
void BM_StampDisc70(benchmark::State& state) { Stamp(state, 0.0f); }
void BM_StampDisc70_Rotated(benchmark::State& state) { Stamp(state, 30.0f); }
BENCHMARK(BM_StampDisc70);
BENCHMARK(BM_StampDisc70_Rotated);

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
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Floor_Memset70x70);

}  // namespace

BENCHMARK_MAIN();
