// Textured geometry through the headless back end checked pixel by pixel against where the
// texture should land: full-screen backgrounds, quads reaching off the target, huge
// coordinates, clip rects and render-texture targets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/render/RenderBackend.h"
#include "RenderFixture.h"

namespace host {
namespace {

constexpr Color32 kClear{10, 20, 30, 255};

// Four flat quadrants (bottom-left red, bottom-right green, top-left blue, top-right yellow),
// so every texel's colour says where it came from.
std::shared_ptr<Texture> Quadrants(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, top = y >= h / 2;
      t->SetPixel32(x, y, top ? (right ? Color32{250, 250, 0, 255} : Color32{0, 0, 250, 255})
                              : (right ? Color32{0, 250, 0, 255} : Color32{250, 0, 0, 255}));
    }
  }
  t->filterMode = FilterMode::Point;
  t->Apply();
  return t;
}

struct Shape {
  float x0, y0, x1, y1;  // target pixels, y down
  float angle = 0;       // degrees about the rectangle's centre
  bool fromBottomLeft = false;  // corners listed from the bottom left, as sprites list them
};

// A quad over the whole texture, upright as it reads: its top edge shows the texture's top row.
void AddTextured(DrawList& list, std::shared_ptr<const Texture> tex, const Shape& s,
                 std::optional<ClipRect> clip = std::nullopt, SortKey key = {}) {
  const float cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
  const float c = std::cos(s.angle * 3.14159265f / 180), sn = std::sin(s.angle * 3.14159265f / 180);
  auto at = [&](float x, float y, float u, float v) {
    const float dx = x - cx, dy = y - cy;
    return Vertex{cx + dx * c - dy * sn, cy + dx * sn + dy * c, {255, 255, 255, 255}, u, v};
  };
  Vertex v[4] = {at(s.x0, s.y0, 0, 1), at(s.x1, s.y0, 1, 1), at(s.x1, s.y1, 1, 0), at(s.x0, s.y1, 0, 0)};
  if (s.fromBottomLeft) std::rotate(v, v + 3, v + 4);
  list.AddQuad(key, std::move(tex), v, BlendMode::Alpha, clip);
}

// What the pixel at (x, yDown) must show, or nothing where edges make it uncertain.
std::optional<Color32> Expected(const Texture& tex, const Shape& s, std::optional<ClipRect> clip, int x, int yDown) {
  constexpr float kMargin = 2.5f;
  float px = x + 0.5f, py = yDown + 0.5f;
  if (clip) {
    const float d = std::min({px - clip->x, clip->x + clip->width - px, py - clip->y, clip->y + clip->height - py});
    if (std::abs(d) < kMargin) return std::nullopt;
    if (d < 0) return kClear;
  }
  if (s.angle != 0) {
    const float cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
    const float c = std::cos(s.angle * 3.14159265f / 180), sn = std::sin(s.angle * 3.14159265f / 180);
    const float dx = px - cx, dy = py - cy;
    px = cx + dx * c + dy * sn, py = cy - dx * sn + dy * c;  // back into the upright quad
  }
  const float d = std::min({px - s.x0, s.x1 - px, py - s.y0, s.y1 - py});
  if (std::abs(d) < kMargin) return std::nullopt;
  if (d < 0) return kClear;
  // SDL maps corners to whole texels (and pulls the far one in by one): where the colour
  // changes, allow two and a half texels.
  const float midX = (s.x0 + s.x1) / 2, midY = (s.y0 + s.y1) / 2;
  const float texel = std::max((s.x1 - s.x0) / tex.width(), (s.y1 - s.y0) / tex.height());
  if (std::abs(px - midX) < kMargin + 2.5f * texel || std::abs(py - midY) < kMargin + 2.5f * texel) {
    return std::nullopt;
  }
  return tex.GetPixel32(px < midX ? 0 : tex.width() - 1, py < midY ? tex.height() - 1 : 0);
}

// Compares `w` x `h` pixels read by `at` (x, yDown) with the shapes, the last drawn on top.
template <typename At>
::testing::AssertionResult Matches(int w, int h, const At& at, const Texture& tex,
                                   const std::vector<Shape>& shapes, std::optional<ClipRect> clip) {
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::optional<Color32> want = kClear;
      for (const Shape& s : shapes) {
        std::optional<Color32> e = Expected(tex, s, clip, x, y);
        if (!e) want = std::nullopt;
        else if (!(*e == kClear)) want = e;
      }
      if (!want) continue;
      const Color32 got = at(x, y);
      auto off = [](std::uint8_t a, std::uint8_t b) { return std::abs(int(a) - int(b)) > 2; };
      if (!off(got.r, want->r) && !off(got.g, want->g) && !off(got.b, want->b) && !off(got.a, want->a)) continue;
      if (wrong++ < 3) {
        first << " (" << x << ", " << y << "): " << testing::Near(got, *want, 2).message();
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels wrong, first:" << first.str();
}

TEST(SoftwareGeometry, TexturedQuadsLandWhereTheirCornersSay) {
  constexpr int W = 720, H = 1280;
  struct Case {
    const char* name;
    int texW, texH;
    std::vector<Shape> shapes;
    std::optional<ClipRect> clip;
  } cases[] = {
      {"full screen, one texel a pixel", W, H, {{0, 0, W, H}}, {}},
      {"full screen, scaled up", 64, 64, {{0, 0, W, H}}, {}},
      {"full screen, scaled down", 1024, 2048, {{0, 0, W, H}}, {}},
      {"fractional corners", 64, 64, {{0.4f, 0.6f, W - 0.3f, H - 0.7f}}, {}},
      {"over every edge", 64, 64, {{-200, -300, W + 150, H + 250}}, {}},
      {"off the left and top only", 64, 64, {{-500, -700, 400, 600}}, {}},
      {"huge coordinates", 4096, 4096, {{-1.0e5f, -1.0e5f, 1.0e5f + 1000, 1.0e5f + 1600}}, {}},
      {"beyond the float-to-int range", 64, 64, {{-1.0e9f, -1.0e9f, 5.0e9f, 5.0e9f}}, {}},
      {"big triangles over a big texture", 1024, 1024, {{-92.9f, -108.3f, 1167.4f, 1152, 0, true}}, {}},
      {"full screen over a big texture", 2048, 2048, {{0, 0, W, H, 0, true}}, {}},
      {"wholly off screen, then on", 64, 64, {{-900, 100, -100, 500}, {100, 100, 600, 900}}, {}},
      {"rotated past the edges", 512, 512, {{-100, -100, W + 100, H + 100, 7}}, {}},
      {"rotated, huge", 2048, 2048, {{-4.0e4f, -4.0e4f, 4.1e4f, 4.1e4f, 30}}, {}},
      {"clipped", 64, 64, {{0, 0, W, H}}, ClipRect{100, 200, 300, 400}},
      {"clipped, over the edges", 64, 64, {{-300, -300, W + 300, H + 300}}, ClipRect{-50, 600, 900, 300}},
      {"small quads in one call", 64, 64, {{0, 0, W, H}, {50, 50, 150, 120}, {600, 1200, 760, 1300}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = CreateHeadlessBackend(W, H);
    backend->Clear(nullptr, Color(kClear));
    auto tex = Quadrants(c.texW, c.texH);
    DrawList list;
    for (const Shape& s : c.shapes) AddTextured(list, tex, s, c.clip);
    backend->Submit(list, nullptr);
    auto screen = backend->ReadScreen();
    auto at = [&](int x, int yDown) { return screen->GetPixel32(x, H - 1 - yDown); };
    EXPECT_TRUE(Matches(W, H, at, *tex, c.shapes, c.clip));
  }
}

TEST(SoftwareGeometry, RenderTextureTargetsTakeTheSameGeometry) {
  auto backend = CreateHeadlessBackend(8, 8);
  auto rt = std::make_shared<RenderTexture>(256, 512);
  auto tex = Quadrants(64, 64);
  const std::vector<Shape> shapes = {{-40, -60, 300, 560}, {20, 30, 120, 200, 12}};
  backend->Clear(rt.get(), Color(kClear));
  DrawList list;
  for (const Shape& s : shapes) AddTextured(list, tex, s);
  backend->Submit(list, rt.get());
  // Target row 0 is the texture's bottom row.
  auto at = [&](int x, int yDown) { return rt->GetPixel32(x, yDown); };
  EXPECT_TRUE(Matches(256, 512, at, *tex, shapes, std::nullopt));
}

}  // namespace
}  // namespace host
