// A 720 x 1280 headless frame of 300 sprites (a third rotated and tinted, a sixth sliced) and
// 30 text quads: our draw list (built from sprite renderers in a scene, or built directly) next
// to the floor, the same SDL2 geometry calls issued one by one from a flat array.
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

// The fixture's sprites as sprite renderers in the scene.
void AddSprites(const Fixture& f) {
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
  }
}

// ---- our path through real renderers in a scene
void BM_DrawList_SceneRenderers(benchmark::State& state) {
  Application::Reset();
  auto& f = Data();
  RenderHost host(CreateHeadlessBackend(kW, kH));
  auto cam = bench_render::PortraitCamera();
  AddSprites(f);
  std::shared_ptr<const Texture> atlas = f.atlas;
  host.renderer().AddOverlay([&f, atlas](DrawContext& ctx, DrawList& out) {
    for (const Rect& g : f.glyphs) {
      Vector2 a = ctx.ScreenToTarget({g.x, g.y}), b = ctx.ScreenToTarget({g.x + g.width, g.y + g.height});
      Vertex v[4] = {{a.x, a.y, {0, 0, 0, 255}, 0, 0}, {b.x, a.y, {0, 0, 0, 255}, 0.2f, 0},
                     {b.x, b.y, {0, 0, 0, 255}, 0.2f, 0.2f}, {a.x, b.y, {0, 0, 0, 255}, 0, 0.2f}};
      out.AddQuad({100, 0}, atlas, v);
    }
  });
  for (auto _ : state) {
    host.renderer().Render();
    host.backend().Present();
  }
  state.counters["items"] = static_cast<double>(host.renderer().lastScreenList().items().size());
  state.counters["draw_calls_per_frame"] = benchmark::Counter(static_cast<double>(host.backend().stats().drawCalls),
                                                              benchmark::Counter::kAvgIterations);
  Application::Reset();
}
BENCHMARK(BM_DrawList_SceneRenderers)->Unit(benchmark::kMillisecond);

// ---- the floor: one SDL2 call per quad from a flat array of precomputed vertices
void BM_Floor_DirectSdl(benchmark::State& state) {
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
  Application::Reset();
  {
    RenderHost host(CreateHeadlessBackend(kW, kH));
    auto cam = bench_render::PortraitCamera();
    AddSprites(f);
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
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
    SDL_RenderClear(r);
    for (const Item& it : items) SDL_RenderGeometry(r, it.t, it.v, 4, quad, 6);
    SDL_RenderPresent(r);
  }
  state.counters["items"] = static_cast<double>(items.size());
  for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
  SDL_DestroyTexture(atlas);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_Floor_DirectSdl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
