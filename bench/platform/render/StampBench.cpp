// Stamping a 70-pixel disc into a 512 x 512 single-channel render texture on the CPU, next to
// the floor: memset of the same number of bytes (70 rows of 70).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/Material.h"

namespace {

using namespace host;

std::shared_ptr<Texture> Disc(int size) {
  auto t = std::make_shared<Texture>(size, size, TextureFormat::Alpha8);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      t->SetPixel32(x, y, {0, 0, 0, Color32::ToByte(Mathf::Clamp01(r - std::sqrt(dx * dx + dy * dy)))});
    }
  }
  t->Apply();
  return t;
}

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
