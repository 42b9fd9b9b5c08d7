// Setting up a 12-step 512 x 512 colour-fill picture (step map, per-step pixel lists, restoring
// every step's colour into the finished-picture buffer) against the floor: one pass over the
// pixels of its step images. Target: at most 3x the floor.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "game/paint/FillColorGame.h"

namespace {

constexpr int kSide = 512;

// Three step images, four steps each (red channel values 1..4 in horizontal bands), the way the
// content's channel-coded images look; a border of transparent pixels as around a picture.
struct Picture {
  game::FillColorData data;
  std::map<std::uint8_t, std::vector<host::Color32>> images;
  Picture() {
    for (std::uint8_t m = 0; m < 3; ++m) {
      auto& px = images[m];
      px.resize(kSide * kSide);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const bool inside = x > 16 && x < kSide - 16 && y > 16 && y < kSide - 16;
          const auto band = static_cast<std::uint8_t>(1 + (y * 4 / kSide));
          px[y * kSide + x] = inside ? host::Color32{static_cast<std::uint8_t>(band * 20 + 10), static_cast<std::uint8_t>(m * 20), 0, 255}
                                     : host::Color32{0, 0, 0, 0};
        }
      }
      for (std::uint8_t v = 1; v <= 4; ++v) data.StepImgSettings.push_back({m, v, 'r'});
    }
  }
};

const Picture& Shared() {
  static const Picture picture;
  return picture;
}

void BM_FillColorSetUp(benchmark::State& state) {
  const Picture& p = Shared();
  std::vector<host::Color32> show(kSide * kSide);
  for (auto _ : state) {
    auto map = game::FillColorStepMap::Build(p.data, p.images);
    std::fill(show.begin(), show.end(), host::Color32{0, 0, 0, 0});
    for (std::uint8_t s = 0; s < 12; ++s) map.Paint(show, s, {200, 100, 50, 255});
    benchmark::DoNotOptimize(show.data());
  }
  state.SetItemsProcessed(state.iterations() * 3 * kSide * kSide);
}
BENCHMARK(BM_FillColorSetUp)->Unit(benchmark::kMillisecond);

void BM_OnePassOverStepImages(benchmark::State& state) {
  const Picture& p = Shared();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (const auto& [m, px] : p.images) {
      for (const host::Color32 c : px) sum += c.r + c.a;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 3 * kSide * kSide);
}
BENCHMARK(BM_OnePassOverStepImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
