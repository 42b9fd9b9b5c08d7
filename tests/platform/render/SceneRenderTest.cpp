/*
 * Renders small scenes through the whole path, from nodes and components over cameras and draw
 * lists to the headless screen, and compares chosen pixels with positions worked out by hand. Each
 * scene test sets up its nodes, runs frames at a fixed 1/60 s step and then reads a screenshot;
 * some also inspect the renderer's last draw list, the back end's counters or the particle state.
 * Both fixtures use an orthographic size of 1, so the same world-to-pixel arithmetic holds
 * throughout. Sorting layers and renderer materials are tested directly, without a screen.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "RenderFixture.h"
#include "tests/common/TempDir.h"

namespace host {
namespace {

using testing::DiscTexture;
using testing::Near;
using testing::Solid;

// Used as a bit index: the main camera clears bit 8 of its mask, and the offscreen camera sets
// that bit alone.
constexpr int kOffscreenLayer = 8;
const Color32 kBackground{25, 25, 25, 255};

// The returned pointer is borrowed. The local node handle ends with this function, so callers rely
// on the host keeping the created node alive. At the default 100 pixels per unit a texel covers
// one screen pixel under a camera of size 1.
SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Texture> tex, Vector3 pos, float ppu = 100.0f) {
  auto node = Node::Create(name);
  node->transform()->SetPosition(pos);
  auto* sr = node->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(std::move(tex), ppu);
  return sr;
}

Camera* AddCamera(const char* name, float size, Vector3 pos) {
  auto node = Node::Create(name);
  node->transform()->SetPosition(pos);
  auto* cam = node->AddComponent<Camera>();
  cam->orthographicSize = size;
  return cam;
}

// 200 x 200 screen, orthographic size 1: one world unit is 100 screen pixels, so sprites at 100
// pixels per unit show 1:1. Screen pixel (x, y from the top) is world (x/100 - 1, 1 - y/100).
class SceneRender : public testing::ScreenTest {
 protected:
  // The base SetUp resets the host, so the camera has to be created after it or it would be lost.
  void SetUp() override {
    ScreenTest::SetUp();
    Camera* main = AddCamera("Main Camera", 1.0f, {0, 0, -10});
    main->node()->SetTag("MainCamera");
    main->backgroundColor = Color(kBackground);
    main->cullingMask = ~(1 << kOffscreenLayer);
  }
};

TEST_F(SceneRender, SpritesMaskRenderTextureAndRotatedTintedSpriteLandWhereExpected) {
  // Plain sprites, with sorting: the white one is submitted first but ordered above the red.
  AddSprite("red", Solid(40, 40, {255, 0, 0, 255}), {-0.6f, 0.6f, 0});
  // Both sprites are centred on screen pixel (40, 40). The red one spans 20 to 60 and the white
  // one 35 to 45, so probe (30, 30) sees red and (40, 40) sees whichever is on top.
  AddSprite("white", Solid(10, 10, {255, 255, 255, 255}), {-0.6f, 0.6f, 0})->SetSortingOrder(5);

  // Rotated by 90 degrees and tinted green: a 60 x 20 bar stands upright.
  SpriteRenderer* bar = AddSprite("bar", Solid(60, 20, {255, 255, 255, 255}), {0.5f, 0.5f, 0});
  // The bar is centred on pixel (150, 50). Upright it covers x 140 to 160 and y 20 to 80;
  // unrotated it would cover x 120 to 180. Probe (172, 50) therefore shows background only if the
  // rotation took effect.
  bar->transform()->SetEulerAngles({0, 0, 90});
  bar->color = Color(0, 1, 0, 1);

  // A blue square seen only inside a disc mask.
  SpriteRenderer* masked = AddSprite("masked", Solid(60, 60, {0, 0, 255, 255}), {-0.5f, -0.5f, 0});
  // Square and disc share the centre (50, 150), and the disc's radius is 30 pixels. Probe (23,
  // 123) is 27 pixels off on both axes, about 38 in distance: inside the square but outside the
  // disc.
  masked->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto maskNode = Node::Create("mask");
  maskNode->transform()->SetPosition({-0.5f, -0.5f, 0});
  maskNode->AddComponent<SpriteMask>()->sprite = Sprite::FromTexture(DiscTexture(60));

  // A render texture filled by a second camera (earlier depth) looking at a cyan quad in the
  // bottom-left quarter of its view, on a layer the main camera does not see.
  auto rt = std::make_shared<RenderTexture>(32, 32);
  Camera* offscreen = AddCamera("offscreen", 1.0f, {10, 0, -10});
  offscreen->targetTexture = rt;
  // Drawing before the main camera means the render texture is already filled when the main camera
  // shows it, so a single frame is enough.
  offscreen->depth = -1;
  offscreen->backgroundColor = Color(1, 1, 0, 1);
  offscreen->cullingMask = 1 << kOffscreenLayer;
  // The quad is one unit wide and spans x 9 to 10 and y -1 to 0. The offscreen camera sees x 9 to
  // 11 and y -1 to 1, which leaves the other three quarters yellow.
  SpriteRenderer* cyan = AddSprite("cyan", Solid(100, 100, {0, 255, 255, 255}), {9.5f, -0.5f, 0});
  cyan->node()->SetLayer(kOffscreenLayer);
  // 32 texels at 32 pixels per unit make one unit, or 100 screen pixels, covering x and y 100 to
  // 200. Cyan at the bottom left also proves that the render texture is not shown upside down.
  AddSprite("rt view", std::static_pointer_cast<Texture>(rt), {0.5f, -0.5f, 0}, 32.0f);

  Application::RunFrames(1, 1.0f / 60.0f);
  auto screen = host_->Screenshot();
  std::string shot = testing_support::ScreenshotPath("render_scene.png");
  // The saved picture is for a person to look at; the checks below read the screenshot in memory.
  SavePng(*screen, shot);
  std::printf("screenshot: %s\n", shot.c_str());

  struct Probe {
    const char* what;
    int x, yDown;
    Color32 want;
  } probes[] = {
      {"red sprite", 30, 30, {255, 0, 0, 255}},
      {"white above red", 40, 40, {255, 255, 255, 255}},
      {"background", 100, 5, kBackground},
      {"bar top", 150, 25, {0, 255, 0, 255}},
      {"bar bottom", 150, 75, {0, 255, 0, 255}},
      {"not the unrotated bar", 172, 50, kBackground},
      {"masked centre", 50, 150, {0, 0, 255, 255}},
      {"masked corner cut", 23, 123, kBackground},
      {"rt bottom-left cyan", 120, 180, {0, 255, 255, 255}},
      {"rt top-left yellow", 120, 120, {255, 255, 0, 255}},
      {"rt bottom-right yellow", 180, 180, {255, 255, 0, 255}},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(At(*screen, p.x, p.yDown), p.want, 8)) << p.what;
}

TEST_F(SceneRender, SlicedSpritesKeepTheirBordersAndFlipsMirror) {
  // 30 x 30 texture: a 10-pixel red border around white.
  auto tex = std::make_shared<Texture>(30, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
      tex->SetPixel32(x, y, border ? Color32{255, 0, 0, 255} : Color32{255, 255, 255, 255});
    }
  }
  tex->Apply();
  auto node = Node::Create("panel");
  auto* sr = node->AddComponent<SpriteRenderer>();
  // The last argument gives the four borders in texels, 10 on each side, which matches the red
  // frame painted above.
  sr->sprite = Sprite::Create(tex, Rect(0, 0, 30, 30), {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10});
  sr->drawMode = SpriteDrawMode::Sliced;
  // Centred on the screen, the panel covers x 20 to 180 and y 50 to 150. If the texture were
  // simply stretched, the left border would be about 53 pixels wide and the probe at x 35 would be
  // red instead of white.
  sr->size = {1.6f, 1.0f};  // 160 x 100 pixels

  // Flipped on x: a sprite whose left half is magenta shows it on the right.
  auto half = std::make_shared<Texture>(20, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) half->SetPixel32(x, y, x < 10 ? Color32{255, 0, 255, 255} : Color32{0, 0, 0, 255});
  }
  half->Apply();
  // Centred on pixel (100, 20), it covers x 90 to 110 and y 10 to 30, clear of the panel that
  // starts at y 50. Without the flip, magenta would be at x 95 and black at x 105.
  SpriteRenderer* flipped = AddSprite("flipped", half, {0, 0.8f, 0});
  flipped->flipX = true;
  flipped->SetSortingOrder(1);

  Application::RunFrames(1, 1.0f / 60.0f);
  auto screen = host_->Screenshot();
  EXPECT_TRUE(Near(At(*screen, 25, 100), {255, 0, 0, 255}, 8)) << "left border, 10 px wide from x 20";
  EXPECT_TRUE(Near(At(*screen, 35, 100), {255, 255, 255, 255}, 8)) << "the centre stretches";
  EXPECT_TRUE(Near(At(*screen, 175, 100), {255, 0, 0, 255}, 8)) << "right border";
  EXPECT_TRUE(Near(At(*screen, 100, 53), {255, 0, 0, 255}, 8)) << "top border";
  EXPECT_TRUE(Near(At(*screen, 100, 145), {255, 0, 0, 255}, 8)) << "bottom border";
  EXPECT_TRUE(Near(At(*screen, 100, 155), kBackground, 8)) << "the panel is 100 pixels high";
  EXPECT_TRUE(Near(At(*screen, 105, 20), {255, 0, 255, 255}, 8)) << "flipped: magenta on the right";
  EXPECT_TRUE(Near(At(*screen, 95, 20), {0, 0, 0, 255}, 8));
  // Nine items for the pieces of the sliced panel and one for the flipped sprite.
  EXPECT_EQ(host_->renderer().lastScreenList().items().size(), 9u + 1u);
}

// Four ways not to be drawn: an inactive node, a destroyed node, a layer the camera leaves out,
// and a disabled component. Each sprite sits at the world origin, so if one were drawn by mistake,
// the centre pixel would turn red.
TEST_F(SceneRender, InactiveDestroyedAndCulledRenderersDrawNothing) {
  AddSprite("inactive", Solid(10, 10, {255, 0, 0, 255}), {0, 0, 0})->node()->SetActive(false);
  SpriteRenderer* gone = AddSprite("destroyed", Solid(10, 10, {255, 0, 0, 255}), {0, 0, 0});
  Destroy(gone->node());
  AddSprite("culled", Solid(10, 10, {255, 0, 0, 255}), {0, 0, 0})->node()->SetLayer(kOffscreenLayer);
  AddSprite("disabled", Solid(10, 10, {255, 0, 0, 255}), {0, 0, 0})->SetEnabled(false);
  Application::RunFrames(2, 1.0f / 60.0f);
  EXPECT_TRUE(host_->renderer().lastScreenList().empty());
  EXPECT_TRUE(Near(At(*host_->Screenshot(), 100, 100), kBackground, 1));
}

TEST_F(SceneRender, NothingIsDrawnWhileTheApplicationIsPaused) {
  SpriteRenderer* red = AddSprite("red", Solid(40, 40, {255, 0, 0, 255}), {0, 0, 0});
  Application::RunFrames(1, 1.0f / 60.0f);
  ASSERT_EQ(At(100, 100), (Color32{255, 0, 0, 255}));
  // Hiding the square first makes the paused frames tell: had they drawn anything, the square
  // would be gone from the picture.
  red->node()->SetActive(false);
  Application::SetPaused(true);
  // Clears the draw calls of the first frame, so the count below belongs to the paused frames
  // alone.
  host_->backend().ResetStats();
  Application::RunFrames(3, 1.0f / 60.0f);
  EXPECT_EQ(host_->backend().stats().drawCalls, 0u);
  EXPECT_EQ(At(100, 100), (Color32{255, 0, 0, 255})) << "the last picture stays";
  Application::SetPaused(false);
  Application::RunFrames(1, 1.0f / 60.0f);
  EXPECT_EQ(At(100, 100), kBackground) << "drawing resumes with the app";
}

TEST_F(SceneRender, AFailingRendererIsLoggedAndTheOthersStillDraw) {
  struct Broken : Cloneable<Broken, Renderer> {
    // Throws in the middle of building the draw list. The renderer has to catch this per
    // component, or the exception would end the frame and the sprite below would not show.
    void Emit(DrawContext&, DrawList&) override { throw RenderError("broken on purpose"); }
  };
  Node::Create("broken")->AddComponent<Broken>();
  AddSprite("ok", Solid(10, 10, {255, 0, 0, 255}), {0, 0, 0});
  std::string logged;
  Debug::SetSink([&](LogType, std::string_view m) { logged += std::string(m); });
  Application::RunFrames(1, 1.0f / 60.0f);
  EXPECT_NE(logged.find("broken on purpose"), std::string::npos) << logged;
  EXPECT_TRUE(Near(At(*host_->Screenshot(), 100, 100), {255, 0, 0, 255}, 8));
}

TEST_F(SceneRender, ParticleBurstFliesOutFadesAndDies) {
  auto node = Node::Create("burst");
  auto* ps = node->AddComponent<ParticleSystem>();
  ps->burstCount = 12;
  ps->startSpeed = 1.0f;
  ps->startLifetime = 0.5f;
  ps->startColor = Color(1, 0, 0, 1);
  ps->Play();
  // Play emits the whole burst at once, before any frame has run.
  EXPECT_EQ(ps->particleCount(), 12);
  Application::RunFrames(15, 1.0f / 60.0f);  // 0.25 s
  ASSERT_EQ(ps->particleCount(), 12);
  // After 0.25 s at speed 1 each particle is 0.25 units from the node. The tolerance of 0.02
  // leaves room for about one frame's step, 1/60 or 0.017.
  for (const auto& p : ps->particles()) EXPECT_NEAR(p.position.magnitude(), 0.25f, 0.02f);
  EXPECT_EQ(host_->renderer().lastScreenList().items().size(), 12u);
  // 31 frames in total are about 0.517 s, just past the lifetime of 0.5 s, so the burst is gone
  // and the system stops by itself.
  Application::RunFrames(16, 1.0f / 60.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A horizontal alpha ramp (0 at the left to 255 at the right), as the fading stroke masks are.
std::shared_ptr<Texture> Ramp(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y) {
    // Integer division rounds down: at w 100, column 40 gets 103 and column 60 gets 154. The last
    // column gets exactly 255. A width of at least 2 is needed, as w - 1 is the divisor.
    for (int x = 0; x < w; ++x) t->SetPixel32(x, y, {255, 255, 255, static_cast<std::uint8_t>(x * 255 / (w - 1))});
  }
  t->Apply();
  return t;
}

// A camera over black, so a hidden sprite reads as (0, 0, 0, 255) in the tests below.
class MaskRender : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    auto cam = Node::Create("cam");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 1.0f;
    cam->GetComponent<Camera>()->backgroundColor = Color::black();
  }
};

TEST_F(MaskRender, FallingCutoffRevealsMoreAndOutsideInteractionInverts) {
  auto line = Node::Create("line");
  auto* sr = line->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(Solid(100, 20, {255, 255, 255, 255}));
  sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto maskNode = Node::Create("Mask");
  auto* mask = maskNode->AddComponent<SpriteMask>();
  mask->sprite = Sprite::FromTexture(Ramp(100, 20));
  // Screen x 50..150 holds the line; the ramp's alpha at screen x is (x - 50) / 99.
  struct Case {
    float cutoff;
    SpriteMaskInteraction interaction;
    int x;
    bool lit;
  } cases[] = {
      {1.0f, SpriteMaskInteraction::VisibleInsideMask, 148, false},  // cutoff 1 hides everything
      {0.5f, SpriteMaskInteraction::VisibleInsideMask, 90, false},
      {0.5f, SpriteMaskInteraction::VisibleInsideMask, 110, true},
      {0.1f, SpriteMaskInteraction::VisibleInsideMask, 65, true},
      {0.5f, SpriteMaskInteraction::VisibleOutsideMask, 90, true},
      {0.5f, SpriteMaskInteraction::VisibleOutsideMask, 110, false},
      {0.5f, SpriteMaskInteraction::None, 60, true},
  };
  // The same two components are changed in place and drawn again, so each frame must pick up the
  // new cutoff and interaction. At cutoff 0.5, x 90 has alpha 40 / 99 = 0.40 and fails, while x
  // 110 has 60 / 99 = 0.61 and passes; the outside interaction swaps the two.
  for (const Case& c : cases) {
    mask->alphaCutoff = c.cutoff;
    sr->maskInteraction = c.interaction;
    Application::RunFrames(1, 1.0f / 60.0f);
    Color32 want = c.lit ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255};
    EXPECT_TRUE(Near(At(c.x, 100), want, 8)) << "cutoff " << c.cutoff << " interaction "
                                             << static_cast<int>(c.interaction) << " x " << c.x;
  }
}

TEST_F(MaskRender, CustomRangeActsOnlyOnOrdersInBackToFront) {
  // Region masks: mask i acts on orders up to 100 - i (and above its back order).
  auto maskNode = Node::Create("region");
  auto* mask = maskNode->AddComponent<SpriteMask>();
  mask->sprite = Sprite::FromTexture(Solid(40, 40, {255, 255, 255, 255}));
  mask->isCustomRangeActive = true;
  // The front order is included and the back order is not: 99 is shown, 90 is hidden. A sprite
  // outside the range has no mask acting on it, and with the inside interaction that means it is
  // not drawn.
  mask->frontSortingOrder = 99;
  mask->backSortingOrder = 90;
  struct Case {
    int order;
    bool shown;
  } cases[] = {{99, true}, {95, true}, {100, false}, {90, false}};
  for (const Case& c : cases) {
    auto n = Node::Create("fill");
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(Solid(20, 20, {0, 255, 0, 255}));
    sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    sr->SetSortingOrder(c.order);
    Application::RunFrames(1, 1.0f / 60.0f);
    Color32 want = c.shown ? Color32{0, 255, 0, 255} : Color32{0, 0, 0, 255};
    EXPECT_TRUE(Near(At(100, 100), want, 8)) << "order " << c.order;
    // Removes this fill at once; otherwise a green one from an earlier case would still cover the
    // probed pixel when a later case expects black.
    DestroyImmediate(n.get());
  }
}

TEST(SortingLayers, LayersDrawInListOrderAndUnknownNamesAreRefused) {
  // The layer list is static and this test has no fixture to reset it, so it clears the list both
  // before and after.
  SortingLayers::Reset();
  int ui = SortingLayers::Add("UI");
  int bg = SortingLayers::Add("Background");
  // Adding an existing name returns the same id instead of making a second layer.
  EXPECT_EQ(SortingLayers::Add("UI"), ui);
  // Ids name layers while values order them: layer 0 comes first, then the added ones in the order
  // they were added.
  EXPECT_LT(SortingLayers::ValueOf(0), SortingLayers::ValueOf(ui));
  EXPECT_LT(SortingLayers::ValueOf(ui), SortingLayers::ValueOf(bg));
  EXPECT_EQ(SortingLayers::NameToID("Background"), bg);
  try {
    SortingLayers::NameToID("Nope");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "unknown sorting layer \"Nope\"");
  }
  SortingLayers::Reset();
}

TEST(RendererMaterial, MaterialIsAnOwnCopyOfTheSharedOne) {
  SpriteRenderer a, b;
  auto shared = std::make_shared<Material>("sprite");
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);
  // Asking for material() gives the renderer a private copy, so the red tint stays with a.
  // sharedMaterial() makes no such copy, which is why b still reads white.
  a.material()->SetColor(Color::red());
  EXPECT_NE(a.material(), shared);
  EXPECT_EQ(a.material(), a.sharedMaterial()) << "after the copy the renderer shows its own";
  EXPECT_EQ(b.sharedMaterial()->color(), Color::white());
  // A renderer that was never given a material still reports one of the sprite kind.
  EXPECT_EQ(SpriteRenderer().sharedMaterial()->kind(), "sprite");
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST_F(MaskRender, ClonedRenderersDrawOnTheirOwnAndKeepTheirOwnMaterial) {
  auto original = Node::Create("pen");
  auto* sr = original->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(Solid(20, 20, {255, 255, 255, 255}));
  // Gives the original its own material before cloning. If the clone kept sharing that material,
  // the blue set on it later would recolour the original too.
  sr->material()->SetColor(Color(1, 0, 0, 1));
  auto copy = Instantiate(*original);
  // World (0.5, 0) is screen pixel (150, 100). Both squares are 20 pixels wide, so they do not
  // overlap and each can be probed at its centre.
  copy->transform()->SetPosition({0.5f, 0, 0});
  auto* copySr = copy->GetComponent<SpriteRenderer>();
  ASSERT_NE(copySr, nullptr);
  copySr->material()->SetColor(Color(0, 0, 1, 1));
  Application::RunFrames(1, 1.0f / 60.0f);
  EXPECT_TRUE(Near(At(100, 100), {255, 0, 0, 255}, 8)) << "the original keeps red";
  EXPECT_TRUE(Near(At(150, 100), {0, 0, 255, 255}, 8)) << "the clone, moved and blue";
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST_F(MaskRender, AMaskAwayFromTheSpriteHidesInsideAndLeavesOutsideWhole) {
  auto node = Node::Create("fill");
  auto* sr = node->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(Solid(20, 20, {0, 255, 0, 255}));
  auto maskNode = Node::Create("far mask");
  // The mask lands on pixel (180, 20) and covers 175 to 185 across, far from the fill at x 90 to
  // 110. A pixel the mask does not reach counts as outside it.
  maskNode->transform()->SetPosition({0.8f, 0.8f, 0});
  maskNode->AddComponent<SpriteMask>()->sprite = Sprite::FromTexture(Solid(10, 10, {255, 255, 255, 255}));
  struct Case {
    SpriteMaskInteraction interaction;
    Color32 want;
  } cases[] = {{SpriteMaskInteraction::VisibleInsideMask, {0, 0, 0, 255}},
               {SpriteMaskInteraction::VisibleOutsideMask, {0, 255, 0, 255}}};
  for (const Case& c : cases) {
    sr->maskInteraction = c.interaction;
    Application::RunFrames(1, 1.0f / 60.0f);
    EXPECT_TRUE(Near(At(100, 100), c.want, 8)) << static_cast<int>(c.interaction);
    // Probes the mask's own centre, where its white texture would show if masks were drawn like
    // sprites.
    EXPECT_TRUE(Near(At(180, 20), {0, 0, 0, 255}, 8)) << "a mask draws nothing itself";
  }
}

}  // namespace
}  // namespace host
