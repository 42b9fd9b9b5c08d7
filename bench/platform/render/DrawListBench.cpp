// A 720 x 1280 headless frame of 300 sprites (a third rotated and tinted, a sixth sliced) and
// 30 text quads: our draw list built from sprite renderers in a scene, next to the floor, the
// same SDL2 geometry calls issued one by one from a flat array. In the "Moving" pair one sprite
// moves every frame, so every frame is drawn; "Unchanged" is the frame the headless back end
// skips because it equals the last (reported apart, it is not a drawn frame). Each reports the
// draw calls and texture bytes it issued a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/platform/render/BenchScene.h"
#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace host;

constexpr int kW = 720, kH = 1280, kSprites = 300, kText = 30;

struct SpriteDesc {
  Vector3 pos;
  float angle;
  Color color;
  bool sliced;
  int texture;
};

struct Fixture {
  std::vector<std::shared_ptr<Texture>> textures;
  std::shared_ptr<Texture> atlas;
  std::vector<SpriteDesc> sprites;
  std::vector<Rect> glyphs;  // screen rects of the text quads

  Fixture() {
    for (int i = 0; i < 4; ++i) {
      auto t = std::make_shared<Texture>(64, 64);
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          t->SetPixel32(x, y, {static_cast<std::uint8_t>(60 * i), static_cast<std::uint8_t>(x * 4),
                               static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>(x < 8 || y < 8 ? 255 : 200)});
        }
      }
      t->Apply();
      textures.push_back(t);
    }
    atlas = std::make_shared<Texture>(256, 256);
    atlas->Fill({255, 255, 255, 180});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(-3.4f, 3.4f), uy(-6.2f, 6.2f), ua(0, 360);
    for (int i = 0; i < kSprites; ++i) {
      bool rotated = i % 3 == 0;
      SpriteDesc d{{ux(rng), uy(rng), 0}, rotated ? ua(rng) : 0.0f,
                   rotated ? Color(1, 0.5f, 0.3f, 1) : Color::white(), i % 6 == 1, i % 4};
      sprites.push_back(d);
    }
    for (int i = 0; i < kText; ++i) glyphs.push_back(Rect(20.0f + (i % 10) * 60, 40.0f + (i / 10) * 50, 48, 40));
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

// The fixture's sprites as sprite renderers in the scene; returns the nodes.
std::vector<std::shared_ptr<Node>> AddSprites(const Fixture& f) {
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<SpritePtr> sprites;
  for (auto& t : f.textures) sprites.push_back(Sprite::Create(t, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, {8, 8, 8, 8}));
  for (const SpriteDesc& d : f.sprites) {
    auto n = Node::Create("s");
    n->transform()->SetPosition(d.pos);
    n->transform()->SetEulerAngles({0, 0, d.angle});
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->sprite = sprites[d.texture];
    sr->color = d.color;
    if (d.sliced) sr->drawMode = SpriteDrawMode::Sliced, sr->size = {2.0f, 1.0f};
    nodes.push_back(n);
  }
  return nodes;
}

// Where the moving sprite is in frame `i`: a step of 3 pixels (0.03 units) back and forth.
float MovedX(const SpriteDesc& d, std::int64_t i) { return d.pos.x + 0.03f * static_cast<float>(i % 16); }

void ReportWork(benchmark::State& state, RenderBackend& backend) {
  using benchmark::Counter;
  state.counters["draw_calls_per_frame"] = Counter(static_cast<double>(backend.stats().drawCalls), Counter::kAvgIterations);
  state.counters["uploaded_bytes_per_frame"] =
      Counter(static_cast<double>(backend.stats().uploadedBytes), Counter::kAvgIterations);
}

// ---- our path through real renderers in a scene
void SceneRenderers(benchmark::State& state, bool moving) {
  Application::Reset();
  auto& f = Data();
  RenderHost host(CreateHeadlessBackend(kW, kH));
  auto cam = bench_render::PortraitCamera();
  auto nodes = AddSprites(f);
  const std::size_t mover = nodes.size() / 2;
  std::shared_ptr<const Texture> atlas = f.atlas;
  host.renderer().AddOverlay([&f, atlas](DrawContext& ctx, DrawList& out) {
    for (const Rect& g : f.glyphs) {
      Vector2 a = ctx.ScreenToTarget({g.x, g.y}), b = ctx.ScreenToTarget({g.x + g.width, g.y + g.height});
      Vertex v[4] = {{a.x, a.y, {0, 0, 0, 255}, 0, 0}, {b.x, a.y, {0, 0, 0, 255}, 0.2f, 0},
                     {b.x, b.y, {0, 0, 0, 255}, 0.2f, 0.2f}, {a.x, b.y, {0, 0, 0, 255}, 0, 0.2f}};
      out.AddQuad({100, 0}, atlas, v);
    }
  });
  host.renderer().Render();
  host.backend().Present();
  host.backend().ResetStats();
  std::int64_t i = 0;
  for (auto _ : state) {
    if (moving) {
      const SpriteDesc& d = f.sprites[mover];
      nodes[mover]->transform()->SetPosition({MovedX(d, ++i), d.pos.y, d.pos.z});
    }
    host.renderer().Render();
    host.backend().Present();
  }
  state.counters["items"] = static_cast<double>(host.renderer().lastScreenList().items().size());
  ReportWork(state, host.backend());
  Application::Reset();
}
void BM_DrawList_SceneRenderers_Moving(benchmark::State& state) { SceneRenderers(state, true); }
void BM_DrawList_SceneRenderers_Unchanged(benchmark::State& state) { SceneRenderers(state, false); }
BENCHMARK(BM_DrawList_SceneRenderers_Moving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawList_SceneRenderers_Unchanged)->Unit(benchmark::kMillisecond);

// ---- the floor: one SDL2 call per quad from a flat array of precomputed vertices
void BM_Floor_DirectSdl_Moving(benchmark::State& state) {
  auto& f = Data();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  std::vector<SDL_Texture*> tex;
  for (auto& t : f.textures) {
    SDL_Texture* s = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(s, nullptr, t->Data(), 64 * 4);
    SDL_SetTextureBlendMode(s, SDL_BLENDMODE_BLEND);
    tex.push_back(s);
  }
  SDL_Texture* atlas = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 256, 256);
  SDL_UpdateTexture(atlas, nullptr, f.atlas->Data(), 256 * 4);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);

  // The same quads our renderers make, computed once: (texture, 4 vertices) per quad.
  struct Item {
    SDL_Texture* t;
    SDL_Vertex v[4];
  };
  std::vector<Item> items;
  std::size_t moverItem = 0;
  Application::Reset();
  {
    RenderHost host(CreateHeadlessBackend(kW, kH));
    auto cam = bench_render::PortraitCamera();
    auto nodes = AddSprites(f);
    // The moving sprite's quad is found by moving it once and comparing lists.
    const std::size_t mover = nodes.size() / 2;
    host.renderer().Render();
    const DrawList before = host.renderer().lastScreenList();
    const SpriteDesc& d = f.sprites[mover];
    nodes[mover]->transform()->SetPosition({MovedX(d, 1), d.pos.y, d.pos.z});
    host.renderer().Render();
    const DrawList& after = host.renderer().lastScreenList();
    for (std::size_t k = 0; k < after.items().size(); ++k) {
      const int b = after.indices()[after.items()[k].firstIndex];
      if (after.vertices()[b].x != before.vertices()[before.indices()[before.items()[k].firstIndex]].x) moverItem = k;
    }
    nodes[mover]->transform()->SetPosition(d.pos);
    host.renderer().Render();
    const DrawList& list = host.renderer().lastScreenList();
    for (const DrawItem& it : list.items()) {
      Item item{};
      for (std::size_t k = 0; k < f.textures.size(); ++k) {
        if (it.texture == f.textures[k]) item.t = tex[k];
      }
      int base = list.indices()[it.firstIndex];
      for (int c = 0; c < 4; ++c) {
        const Vertex& v = list.vertices()[base + c];
        item.v[c] = {{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
      }
      items.push_back(item);
    }
  }
  Application::Reset();
  for (const Rect& g : f.glyphs) {
    Item item{};
    item.t = atlas;
    float y0 = kH - g.y, y1 = kH - g.y - g.height;
    item.v[0] = {{g.x, y0}, {0, 0, 0, 255}, {0, 0}};
    item.v[1] = {{g.x + g.width, y0}, {0, 0, 0, 255}, {0.2f, 0}};
    item.v[2] = {{g.x + g.width, y1}, {0, 0, 0, 255}, {0.2f, 0.2f}};
    item.v[3] = {{g.x, y1}, {0, 0, 0, 255}, {0, 0.2f}};
    items.push_back(item);
  }
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  const Item rest = items[moverItem];
  std::int64_t i = 0, calls = 0;
  for (auto _ : state) {
    // 3 pixels a step, as the scene's sprite moves.
    const float dx = 3.0f * static_cast<float>(++i % 16);
    for (int c = 0; c < 4; ++c) items[moverItem].v[c].position.x = rest.v[c].position.x + dx;
    SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
    SDL_RenderClear(r);
    for (const Item& it : items) calls += SDL_RenderGeometry(r, it.t, it.v, 4, quad, 6) == 0;
    SDL_RenderPresent(r);
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["draw_calls_per_frame"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
  SDL_DestroyTexture(atlas);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Floor_DirectSdl_Moving)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
