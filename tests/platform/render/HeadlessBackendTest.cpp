#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/RenderBackend.h"
#include "RenderFixture.h"

namespace host {
namespace {

using testing::Near;
using testing::Solid;

void Quad(DrawList& list, std::shared_ptr<const Texture> tex, float x0, float y0, float x1, float y1,
          Color32 c = {255, 255, 255, 255}, SortKey key = {}) {
  Vertex v[4] = {{x0, y0, c, 0, 0}, {x1, y0, c, 1, 0}, {x1, y1, c, 1, 1}, {x0, y1, c, 0, 1}};
  list.AddQuad(key, std::move(tex), v);
}

// A sprite's quad: its top edge shows the texture's top row (rows are stored bottom first).
void Upright(DrawList& list, std::shared_ptr<const Texture> tex, float size, Color32 c) {
  Vertex v[4] = {{0, 0, c, 0, 1}, {size, 0, c, 1, 1}, {size, size, c, 1, 0}, {0, size, c, 0, 0}};
  list.AddQuad({}, std::move(tex), v);
}

// The same at a place: the quad a sprite makes, which the back end copies as a rectangle.
void UprightAt(DrawList& list, std::shared_ptr<const Texture> tex, float x0, float y0, float x1, float y1) {
  const Color32 c{255, 255, 255, 255};
  Vertex v[4] = {{x0, y0, c, 0, 1}, {x1, y0, c, 1, 1}, {x1, y1, c, 1, 0}, {x0, y1, c, 0, 0}};
  list.AddQuad({}, std::move(tex), v);
}

// An 8 x 8 texture, its left half red and its right half blue, applied.
std::shared_ptr<Texture> Halves() {
  auto tex = std::make_shared<Texture>(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) tex->SetPixel32(x, y, x < 4 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
  }
  tex->Apply();
  return tex;
}

TEST(HeadlessBackend, DrawsTexturedTintedAndUntexturedItemsInOrder) {
  auto backend = CreateHeadlessBackend(64, 32);
  EXPECT_TRUE(backend->headless());
  backend->Clear(nullptr, Color(0, 0, 0, 1));
  DrawList list;
  Quad(list, Solid(4, 4, {255, 255, 255, 255}), 0, 0, 32, 32, {255, 0, 0, 255}, {0, 1});  // red tint
  Quad(list, nullptr, 16, 0, 48, 16, {0, 0, 255, 255}, {0, 0});                            // below the red
  Quad(list, Solid(4, 4, {0, 255, 0, 128}), 40, 16, 64, 32);                               // half green
  list.Sort();
  backend->Submit(list, nullptr);
  auto screen = backend->ReadScreen();
  // ReadScreen is bottom row first: target row y is screen row 31 - y.
  auto at = [&](int x, int yDown) { return screen->GetPixel32(x, 31 - yDown); };
  EXPECT_TRUE(Near(at(8, 8), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(at(20, 8), {255, 0, 0, 255}, 2)) << "order 1 draws over order 0";
  EXPECT_TRUE(Near(at(40, 8), {0, 0, 255, 255}, 2));
  EXPECT_TRUE(Near(at(50, 24), {0, 128, 0, 255}, 3));
}

TEST(HeadlessBackend, UploadsOnlyTheChangedRectangleAndDropsDeadMirrors) {
  auto backend = CreateHeadlessBackend(16, 16);
  auto canvas = std::make_shared<Texture>(512, 512);
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploadedBytes, 512u * 512u * 4u);
  backend->ResetStats();
  for (int y = 100; y < 170; ++y) {
    for (int x = 200; x < 270; ++x) canvas->SetPixel32(x, y, {255, 255, 255, 255});
  }
  canvas->Apply();
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploadedBytes, 70u * 70u * 4u);
  backend->Upload(*canvas);
  EXPECT_EQ(backend->stats().uploads, 1u) << "unchanged textures are not uploaded again";

  EXPECT_EQ(backend->MirrorCount(), 1u);
  canvas.reset();
  DrawList empty;
  for (int i = 0; i < 64; ++i) backend->Submit(empty, nullptr);
  EXPECT_EQ(backend->MirrorCount(), 0u);

  // A picture uploaded once leaves no staging buffer of its size held.
  auto picture = std::make_shared<Texture>(1024, 1024);
  backend->Upload(*picture);
  backend->Present();
  EXPECT_LE(backend->stats().heldScratchBytes, 1u << 20);
}

TEST(HeadlessBackend, RenderTextureTargetsAreReadBackBottomRowFirst) {
  auto backend = CreateHeadlessBackend(8, 8);
  auto rt = std::make_shared<RenderTexture>(16, 16);
  backend->Clear(rt.get(), Color(1, 1, 0, 1));
  DrawList list;
  Quad(list, nullptr, 0, 0, 16, 8, {0, 255, 255, 255});  // target rows 0-7 are the bottom
  backend->Submit(list, rt.get());
  EXPECT_TRUE(Near(rt->GetPixel32(4, 2), {0, 255, 255, 255}, 1));
  EXPECT_TRUE(Near(rt->GetPixel32(4, 13), {255, 255, 0, 255}, 1));
  backend->ResetStats();
  backend->Upload(*rt);
  EXPECT_EQ(backend->stats().uploadedBytes, 0u) << "read-back pixels are not uploaded again";
}

TEST(HeadlessBackend, SingleChannelTexturesDrawAsTheyRead) {
  struct Case {
    TextureFormat format;
    Color32 want;  // over black, value 200
  } cases[] = {{TextureFormat::R8, {200, 0, 0, 255}}, {TextureFormat::Alpha8, {200, 200, 200, 255}}};
  for (const Case& c : cases) {
    auto backend = CreateHeadlessBackend(8, 8);
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    auto tex = std::make_shared<Texture>(4, 4, c.format);
    tex->Fill({200, 200, 200, 200});
    DrawList list;
    Quad(list, tex, 0, 0, 8, 8);
    backend->Submit(list, nullptr);
    EXPECT_TRUE(Near(backend->ReadScreen()->GetPixel32(4, 4), c.want, 2)) << static_cast<int>(c.format);
  }
}

// The fast paths the software renderer takes (fills for one-colour textures, cached scaled and
// tinted copies, a skipped clear under a full cover) must draw what the plain path draws.
TEST(HeadlessBackend, ShortcutsDrawWhatThePlainPathDraws) {
  auto backend = CreateHeadlessBackend(64, 64);
  auto at = [&](const Texture& screen, int x, int yDown) { return screen.GetPixel32(x, 63 - yDown); };
  // Left half red, right half blue, over the whole screen: scaled up 8x, then tinted half
  // transparent.
  auto halves = std::make_shared<Texture>(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) halves->SetPixel32(x, y, x < 4 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
  }
  halves->filterMode = FilterMode::Point;
  halves->Apply();
  auto draw = [&](Color32 tint) {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    Upright(list, halves, 64, tint);
    backend->Submit(list, nullptr);
    return backend->ReadScreen();
  };
  auto plain = draw({255, 255, 255, 255});
  EXPECT_TRUE(Near(at(*plain, 4, 4), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(at(*plain, 60, 60), {0, 0, 255, 255}, 2));
  auto tinted = draw({255, 255, 255, 128});
  EXPECT_TRUE(Near(at(*tinted, 4, 4), {128, 0, 0, 255}, 3));
  // A changed texture is scaled again, not served from the cached copy.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) halves->SetPixel32(x, y, {0, 255, 0, 255});
  }
  halves->Apply();
  EXPECT_TRUE(Near(at(*draw({255, 255, 255, 128}), 4, 4), {0, 128, 0, 255}, 3));
  // A colour tint scales each channel by its own part, rounded down.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) halves->SetPixel32(x, y, x < 4 ? Color32{200, 100, 50, 255} : Color32{10, 20, 30, 255});
  }
  halves->Apply();
  EXPECT_TRUE(Near(at(*draw({47, 126, 196, 255}), 4, 4), {36, 49, 38, 255}, 0));

  // A quad sampling one texel on the texture's far edge (coordinates at 1) reads that texel;
  // one over a texture of one colour fills with it, whatever its coordinates.
  auto corner = std::make_shared<Texture>(4, 4);
  corner->Fill({255, 255, 255, 255});
  corner->SetPixel32(3, 3, {0, 255, 0, 255});
  corner->Apply();
  backend->Clear(nullptr, Color(0, 0, 0, 1));
  DrawList list;
  Color32 white{255, 255, 255, 255};
  Vertex edge[4] = {{0, 0, white, 1, 1}, {20, 0, white, 1, 1}, {10, 20, white, 1, 1}, {0, 20, white, 1, 1}};
  list.AddQuad({}, corner, edge);
  Vertex flat[4] = {{30, 30, {0, 0, 255, 255}, 0.5f, 0.5f}, {50, 30, {0, 0, 255, 255}, 0.5f, 0.5f},
                    {50, 50, {0, 0, 255, 255}, 0.5f, 0.5f}, {30, 50, {0, 0, 255, 255}, 0.5f, 0.5f}};
  list.AddQuad({}, Solid(4, 4, {255, 255, 255, 255}), flat);
  backend->Submit(list, nullptr);
  auto screen = backend->ReadScreen();
  EXPECT_TRUE(Near(at(*screen, 3, 3), {0, 255, 0, 255}, 2));
  EXPECT_TRUE(Near(at(*screen, 40, 40), {0, 0, 255, 255}, 2));

  // An opaque full cover hides what lay under it, the clear included.
  backend->Clear(nullptr, Color(1, 0, 0, 1));
  DrawList cover;
  Quad(cover, nullptr, 0, 0, 10, 10, {255, 255, 0, 255});
  Quad(cover, Solid(4, 4, {0, 0, 0, 255}), 0, 0, 64, 64, {255, 255, 255, 255}, {0, 1});
  Quad(cover, nullptr, 20, 20, 30, 30, {0, 255, 255, 255}, {0, 2});
  cover.Sort();
  backend->Submit(cover, nullptr);
  screen = backend->ReadScreen();
  EXPECT_TRUE(Near(at(*screen, 5, 5), {0, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(at(*screen, 25, 25), {0, 255, 255, 255}, 2));
}

// Only the part of a texture that has visible texels is blended; texels made visible later in
// its transparent margin show, scaled, faded from frame to frame and unscaled.
TEST(HeadlessBackend, TransparentMarginsAreSkippedUntilTheyChange) {
  auto backend = CreateHeadlessBackend(64, 64);
  auto at = [&](const Texture& screen, int x, int yDown) { return screen.GetPixel32(x, 63 - yDown); };
  auto sticker = std::make_shared<Texture>(16, 16);
  sticker->Fill({0, 0, 0, 0});
  for (int y = 6; y < 10; ++y) {
    for (int x = 6; x < 10; ++x) sticker->SetPixel32(x, y, {0, 255, 0, 255});
  }
  sticker->filterMode = FilterMode::Point;
  sticker->Apply();
  auto frame = [&](float size, std::uint8_t alpha) {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    Upright(list, sticker, size, {255, 255, 255, alpha});
    backend->Submit(list, nullptr);
    auto screen = backend->ReadScreen();
    backend->Present();
    return screen;
  };
  for (std::uint8_t alpha : {255, 128, 64}) {  // a fade asks for a new tint each frame
    auto screen = frame(64, alpha);
    EXPECT_TRUE(Near(at(*screen, 30, 30), {0, alpha, 0, 255}, 2)) << int{alpha};
    EXPECT_TRUE(Near(at(*screen, 5, 5), {0, 0, 0, 255}, 1)) << int{alpha};
  }
  sticker->SetPixel32(1, 1, {255, 0, 0, 255});  // in the margin
  sticker->Apply();
  struct Case {
    float size;
    std::uint8_t alpha;
    int x, y;  // on the red texel, the second row from the bottom
  } cases[] = {{64, 64, 5, 57}, {64, 32, 5, 57}, {16, 255, 1, 14}, {16, 128, 1, 14}};
  for (const Case& c : cases) {
    auto screen = frame(c.size, c.alpha);
    EXPECT_TRUE(Near(at(*screen, c.x, c.y), {c.alpha, 0, 0, 255}, 2)) << c.size << " " << int{c.alpha};
    const int mid = static_cast<int>(c.size * 0.5f) - 1;
    EXPECT_TRUE(Near(at(*screen, mid, mid), {0, c.alpha, 0, 255}, 2)) << c.size << " " << int{c.alpha};
  }
}

// A sprite turned at an angle (the pen while it draws) shows turned, and shows its texture's
// changes at the same angle.
TEST(HeadlessBackend, TurnedSpritesPointWhereTheyAreTurned) {
  auto backend = CreateHeadlessBackend(64, 64);
  auto bar = std::make_shared<Texture>(16, 16);
  auto paint = [&](Color32 c) {
    bar->Fill({0, 0, 0, 0});
    for (int y = 8; y < 16; ++y) {  // from the centre up (rows are stored bottom first)
      for (int x = 7; x < 9; ++x) bar->SetPixel32(x, y, c);
    }
    bar->filterMode = FilterMode::Point;
    bar->Apply();
  };
  auto frame = [&] {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    // An upright 32 x 32 quad about (32, 32), turned 30 degrees clockwise on the screen.
    const float rad = 30.0f * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    auto turn = [&](float x, float y, float u, float v) {
      const float dx = x - 32, dy = y - 32;
      return Vertex{32 + dx * cs - dy * sn, 32 + dx * sn + dy * cs, {255, 255, 255, 255}, u, v};
    };
    Vertex v[4] = {turn(16, 16, 0, 1), turn(48, 16, 1, 1), turn(48, 48, 1, 0), turn(16, 48, 0, 0)};
    DrawList list;
    list.AddQuad({}, bar, v);
    backend->Submit(list, nullptr);
    auto screen = backend->ReadScreen();
    backend->Present();
    return [screen](int x, int yDown) { return screen->GetPixel32(x, 63 - yDown); };
  };
  for (Color32 c : {Color32{0, 255, 0, 255}, Color32{255, 0, 0, 255}}) {
    paint(c);
    auto at = frame();
    // Up and to the right along the bar, nothing on the other side or in the box's corners.
    EXPECT_TRUE(Near(at(36, 25), c, 1)) << int{c.r};
    EXPECT_TRUE(Near(at(28, 39), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(Near(at(32, 14), {0, 0, 0, 255}, 1)) << "straight up is off the turned bar";
    EXPECT_TRUE(Near(at(12, 12), {0, 0, 0, 255}, 1));
  }
}

// A frame equal to the one on the screen is not drawn again; one that differs anywhere is drawn
// whole, also when it first matched.
TEST(HeadlessBackend, AFrameLikeTheLastIsNotDrawnAgain) {
  auto backend = CreateHeadlessBackend(32, 32);
  auto at = [&](int x, int yDown) { return backend->ReadScreen()->GetPixel32(x, 31 - yDown); };
  auto tex = Solid(4, 4, {0, 255, 0, 255});
  auto frame = [&](Color32 second) {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList first;
    Quad(first, tex, 0, 0, 16, 16);
    backend->Submit(first, nullptr);
    DrawList other;
    Quad(other, nullptr, 16, 16, 32, 32, second);
    backend->Submit(other, nullptr);
    backend->Present();
  };
  frame({255, 0, 0, 255});
  const auto drawn = backend->stats().drawCalls;
  frame({255, 0, 0, 255});
  EXPECT_EQ(backend->stats().drawCalls, drawn);
  EXPECT_TRUE(Near(at(4, 4), {0, 255, 0, 255}, 2));
  EXPECT_TRUE(Near(at(20, 20), {255, 0, 0, 255}, 2));
  frame({0, 0, 255, 255});  // the first list matches, the second does not
  EXPECT_TRUE(Near(at(4, 4), {0, 255, 0, 255}, 2));
  EXPECT_TRUE(Near(at(20, 20), {0, 0, 255, 255}, 2));
  tex->Fill({255, 255, 0, 255});
  tex->Apply();
  frame({0, 0, 255, 255});  // the same lists over a changed texture
  EXPECT_TRUE(Near(at(4, 4), {255, 255, 0, 255}, 2));
  EXPECT_TRUE(Near(at(24, 4), {0, 0, 0, 255}, 2));
}

// A list matched and held back is drawn once the frame differs: with its textures as they were
// when it was submitted, not as a later change in the same frame left them.
TEST(HeadlessBackend, AHeldBackListIsDrawnWithTheTexturesItWasSubmittedWith) {
  const Color32 green{0, 255, 0, 255}, yellow{255, 255, 0, 255};
  struct Case {
    const char* name;
    int texSize, drawnSize;  // 4 onto 64: through a scaled copy
    bool renderTexture;
  } cases[] = {{"unscaled", 16, 16, false}, {"scaled copy", 4, 64, false}, {"render texture", 16, 16, true}};
  for (const Case& c : cases) {
    auto backend = CreateHeadlessBackend(96, 96);
    auto at = [&](int x, int yDown) { return backend->ReadScreen()->GetPixel32(x, 95 - yDown); };
    std::shared_ptr<Texture> tex;
    if (c.renderTexture) {
      auto rt = std::make_shared<RenderTexture>(c.texSize, c.texSize);
      backend->Clear(rt.get(), Color(green));
      tex = rt;
    } else {
      tex = Solid(c.texSize, c.texSize, green);
    }
    tex->filterMode = FilterMode::Point;
    auto change = [&] {
      if (c.renderTexture) {
        backend->Clear(static_cast<RenderTexture*>(tex.get()), Color(yellow));
      } else {
        tex->Fill(yellow);
        tex->Apply();
      }
    };
    auto frame = [&](Color32 second, bool changeBetween) {
      backend->Clear(nullptr, Color(0, 0, 0, 1));
      DrawList first;
      UprightAt(first, tex, 0, 0, static_cast<float>(c.drawnSize), static_cast<float>(c.drawnSize));
      backend->Submit(first, nullptr);
      if (changeBetween) change();
      DrawList other;
      Quad(other, nullptr, 80, 0, 96, 16, second);
      UprightAt(other, tex, 64, 64, 96, 96);
      backend->Submit(other, nullptr);
      backend->Present();
    };
    frame({255, 0, 0, 255}, false);
    frame({255, 0, 0, 255}, false);  // equal: held back, then shown as it is
    frame({0, 0, 255, 255}, true);   // the first list matches, the texture changes, the second differs
    EXPECT_TRUE(Near(at(2, 2), green, 2)) << c.name << ": the first list was submitted before the change";
    EXPECT_TRUE(Near(at(80, 80), yellow, 2)) << c.name << ": the second after it";
    EXPECT_TRUE(Near(at(88, 8), {0, 0, 255, 255}, 2)) << c.name;
  }
}

// Scaled copies are made once and kept while they are drawn: a texture drawn at five sizes a
// frame costs what five textures cost, not a copy remade at every draw.
TEST(HeadlessBackend, ATextureDrawnAtManySizesKeepsItsScaledCopies) {
  auto backend = CreateHeadlessBackend(400, 400);
  auto tex = std::make_shared<Texture>(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) tex->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 90, 255});
  }
  tex->Apply();
  std::uint64_t copied = 0;
  for (int f = 0; f < 6; ++f) {
    backend->ResetStats();
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    for (int k = 0; k < 5; ++k) {
      const float size = 64.0f + 16 * k, x = 70.0f * k;
      UprightAt(list, tex, x, 0, x + size, size);
    }
    Quad(list, nullptr, 0, 300, 10.0f + f, 310);  // every frame differs
    backend->Submit(list, nullptr);
    backend->Present();
    if (f == 0) {
      EXPECT_GT(backend->stats().copiedBytes, 0u) << "the copies are made";
    } else {
      copied += backend->stats().copiedBytes;
    }
  }
  EXPECT_EQ(copied, 0u) << "bytes written into scaled copies in the five frames after the first";
}

// A zoom that overshoots the screen: a copy at the drawn size would be 16 times the screen.
TEST(HeadlessBackend, ACopyDrawnMostlyOffScreenMakesNoScaledCopy) {
  auto backend = CreateHeadlessBackend(100, 100);
  auto tex = Halves();
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    bool copied;
  };
  const Case cases[] = {
      {"on screen", 10, 10, 90, 90, true},
      {"overshooting four times", -150, -150, 250, 250, false},
  };
  for (const Case& c : cases) {
    backend->ResetStats();
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    UprightAt(list, tex, c.x0, c.y0, c.x1, c.y1);
    backend->Submit(list, nullptr);
    backend->Present();
    EXPECT_EQ(backend->stats().copiedBytes > 0, c.copied) << c.name << ": copied " << backend->stats().copiedBytes;
    auto screen = backend->ReadScreen();
    const float mid = (c.x0 + c.x1) / 2;
    EXPECT_TRUE(Near(screen->GetPixel32(static_cast<int>(mid) - 3, 50), {255, 0, 0, 255}, 2)) << c.name;
    EXPECT_TRUE(Near(screen->GetPixel32(static_cast<int>(mid) + 3, 50), {0, 0, 255, 255}, 2)) << c.name;
  }
}

// A background larger than the screen, held at one size, is copied once from its second frame
// on and then reused, rather than scaled by SDL every frame (a zoom far past the screen is not:
// see above).
TEST(HeadlessBackend, ACopyHeldMostlyOffScreenIsMadeOnceAndReused) {
  auto backend = CreateHeadlessBackend(100, 100);
  auto tex = Halves();
  std::uint64_t held[4] = {}, copied[4] = {};
  for (int f = 0; f < 4; ++f) {
    backend->ResetStats();
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    UprightAt(list, tex, -20, -20, 120, 120);  // half of it shows
    UprightAt(list, tex, 5.0f + f, 5, 13.0f + f, 13);  // so no frame equals the last
    backend->Submit(list, nullptr);
    backend->Present();
    held[f] = backend->stats().heldCopyBytes;
    copied[f] = backend->stats().copiedBytes;
    auto screen = backend->ReadScreen();
    EXPECT_TRUE(Near(screen->GetPixel32(47, 50), {255, 0, 0, 255}, 2)) << "frame " << f;
    EXPECT_TRUE(Near(screen->GetPixel32(53, 50), {0, 0, 255, 255}, 2)) << "frame " << f;
  }
  EXPECT_EQ(held[0], 0u) << "one frame at a size may be a zoom passing";
  EXPECT_GT(held[1], 0u);
  EXPECT_EQ(copied[2], 0u) << "the copy is reused";
  EXPECT_EQ(copied[3], 0u);
}

// Of a copy held mostly out of sight only the part that shows is made, and it draws what the
// whole copy draws: compared with the same frames drawn wholly on a larger screen, 50 pixels in.
// A margin of alpha 0 is skipped in the part's own pixels; a move and a changed texel refill it.
TEST(HeadlessBackend, ACopyHeldMostlyOffScreenHoldsOnlyWhatShows) {
  auto backend = CreateHeadlessBackend(100, 100);
  auto whole = CreateHeadlessBackend(200, 200);
  // One texture each: a back end takes the texture's changes as it uploads them.
  auto make = [] {
    auto tex = std::make_shared<Texture>(13, 11);
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 13; ++x) {
        const auto a = static_cast<std::uint8_t>(x == 0 || y == 10 ? 0 : 128 + x * 9);
        tex->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 23), 90, a});
      }
    }
    tex->Apply();
    return tex;
  };
  auto tex = make(), wholeTex = make();
  struct Frame {
    const char* name;
    float x, y;
    bool change;
  };
  const Frame frames[] = {
      {"first", -30, -20, false}, {"held", -30, -20, false}, {"reused", -30, -20, false},
      {"moved", -25, -35, false}, {"texel changed", -25, -35, true},
  };
  int f = 0;
  for (const Frame& c : frames) {
    for (Texture* t : {tex.get(), wholeTex.get()}) {
      if (!c.change) break;
      t->SetPixel32(6, 5, {255, 255, 255, 255});
      t->Apply();
    }
    auto draw = [&](RenderBackend& b, const std::shared_ptr<Texture>& t, float off) {
      b.ResetStats();
      b.Clear(nullptr, Color(0.1f, 0.2f, 0.3f, 1));
      DrawList list;
      UprightAt(list, t, c.x + off, c.y + off, c.x + off + 150, c.y + off + 130);
      Quad(list, nullptr, off + 2, off + 2, off + 4.0f + static_cast<float>(f), off + 4);  // no frame equals the last
      b.Submit(list, nullptr);
      b.Present();
    };
    draw(*backend, tex, 0);
    draw(*whole, wholeTex, 50);
    ++f;
    const std::uint64_t held = backend->stats().heldCopyBytes, copied = backend->stats().copiedBytes;
    EXPECT_LE(held, 100u * 100 * 4) << c.name << ": a copy larger than the screen is held";
    if (f == 1) continue;  // not held yet: SDL scales it, to its own rounding
    EXPECT_GT(held, 0u) << c.name;
    EXPECT_EQ(copied == 0, f == 3) << c.name << ": copied " << copied;
    auto got = backend->ReadScreen(), want = whole->ReadScreen();
    int wrong = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (got->GetPixel32(x, y) == want->GetPixel32(x + 50, y + 50)) continue;
        if (wrong++ == 0) ADD_FAILURE() << c.name << ": first differing pixel at " << x << ", " << y;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// SDL's own copy of a texture is made only when SDL draws from it: one drawn only scaled (from
// a copy of ours) holds none; drawn unscaled, or as triangles, it is made and shows the pixels.
TEST(HeadlessBackend, ATextureOnlyDrawnThroughItsCopiesHoldsNoMirror) {
  auto backend = CreateHeadlessBackend(100, 100);
  auto scaled = Halves(), trapezoid = Halves();
  auto frame = [&](bool unscaledToo) {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    UprightAt(list, scaled, 0, 0, 80, 80);
    if (unscaledToo) UprightAt(list, scaled, 90, 90, 98, 98);
    const Color32 c{255, 255, 255, 255};
    Vertex v[4] = {{10, 85, c, 0, 1}, {70, 85, c, 1, 1}, {60, 99, c, 1, 0}, {20, 99, c, 0, 0}};
    if (unscaledToo) list.AddQuad({}, trapezoid, v);
    backend->Submit(list, nullptr);
    backend->Present();
    return backend->ReadScreen();
  };
  auto screen = frame(false);
  EXPECT_EQ(backend->stats().heldMirrorBytes, 0u);
  EXPECT_TRUE(Near(screen->GetPixel32(20, 60), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(Near(screen->GetPixel32(60, 60), {0, 0, 255, 255}, 2));
  screen = frame(true);
  EXPECT_EQ(backend->stats().heldMirrorBytes, 2u * 8 * 8 * 4);
  EXPECT_TRUE(Near(screen->GetPixel32(91, 5), {255, 0, 0, 255}, 2)) << "unscaled";
  EXPECT_TRUE(Near(screen->GetPixel32(97, 5), {0, 0, 255, 255}, 2)) << "unscaled";
  EXPECT_TRUE(Near(screen->GetPixel32(30, 8), {255, 0, 0, 255}, 2)) << "as triangles";
  EXPECT_TRUE(Near(screen->GetPixel32(50, 8), {0, 0, 255, 255}, 2)) << "as triangles";
}

// A window easing in draws its picture at a new size every frame: the sizes it has passed are
// not kept.
TEST(HeadlessBackend, AZoomKeepsOnlyTheCopiesItStillDraws) {
  auto backend = CreateHeadlessBackend(400, 400);
  auto tex = std::make_shared<Texture>(8, 8);
  tex->Fill({200, 100, 50, 255});
  tex->SetPixel32(0, 0, {0, 0, 0, 255});  // not one colour, so it is copied, not filled
  tex->Apply();
  std::uint64_t largest = 0;
  for (int f = 0; f < 30; ++f) {
    backend->Clear(nullptr, Color(0, 0, 0, 1));
    DrawList list;
    const float size = 100.0f + 8 * f;
    UprightAt(list, tex, 0, 0, size, size);
    backend->Submit(list, nullptr);
    backend->Present();
    largest = static_cast<std::uint64_t>(size + 2) * static_cast<std::uint64_t>(size + 2) * 4;
  }
  EXPECT_GT(backend->stats().heldCopyBytes, 0u);
  EXPECT_LE(backend->stats().heldCopyBytes, 2 * largest) << "copies of sizes the zoom has passed are held";
}

TEST(HeadlessBackend, BadSizeIsAClearError) {
  EXPECT_THROW(CreateHeadlessBackend(0, 10), RenderError);
}

}  // namespace
}  // namespace host
