// A traced stroke: a 512 x 512 line sprite shown inside a gradient mask whose cutoff falls a
// little every frame, so the masked copy is redone each frame. Per-frame cost of that copy.
#include <benchmark/benchmark.h>

#include "bench/platform/render/BenchScene.h"
#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace host;

// A 720 x 1280 headless renderer behind the portrait camera; `run` gets it with the line's
// dark 512 x 512 sprite, builds the rest of its scene and times the frames.
template <typename Run>
void WithLineScene(Run run) {
  Application::Reset();
  {
    auto backend = CreateHeadlessBackend(720, 1280);
    SceneRenderer renderer(*backend);
    auto cam = bench_render::PortraitCamera();
    auto lineTex = std::make_shared<Texture>(512, 512);
    lineTex->Fill({40, 40, 40, 255});
    run(renderer, Sprite::FromTexture(lineTex));
  }
  Application::Reset();
}

void BM_MaskedLine512_CutoffFalling(benchmark::State& state) {
  WithLineScene([&state](SceneRenderer& renderer, auto lineSprite) {
    auto ramp = std::make_shared<Texture>(512, 512);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) ramp->SetPixel32(x, y, {255, 255, 255, static_cast<std::uint8_t>(x / 2)});
    }
    ramp->Apply();
    auto maskNode = Node::Create("Mask");
    auto* mask = maskNode->AddComponent<SpriteMask>();
    mask->sprite = Sprite::FromTexture(ramp);
    auto line = Node::Create("line", maskNode.get());
    auto* sr = line->AddComponent<SpriteRenderer>();
    sr->sprite = lineSprite;
    sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    float cutoff = 1.0f;
    for (auto _ : state) {
      cutoff = cutoff <= 0.01f ? 0.99f : cutoff - 0.01f;
      mask->alphaCutoff = cutoff;
      renderer.Render();
    }
  });
}
BENCHMARK(BM_MaskedLine512_CutoffFalling)->Unit(benchmark::kMillisecond);

void BM_PlainLine512(benchmark::State& state) {
  WithLineScene([&state](SceneRenderer& renderer, auto lineSprite) {
    auto line = Node::Create("line");
    line->AddComponent<SpriteRenderer>()->sprite = lineSprite;
    for (auto _ : state) renderer.Render();
  });
}
BENCHMARK(BM_PlainLine512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
