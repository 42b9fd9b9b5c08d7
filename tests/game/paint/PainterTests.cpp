/*
 * Drives the painting services through the fixture's host and checks what a stroke leaves behind:
 * fade entries in the painter, pixels on the canvas and cleared samples in the progress service.
 * BeginDraw takes a mask, fixes the pen size, shows the canvas and has the mask sampled; ClickDraw
 * then stamps, clears samples and queues an entry that later frames stamp again, larger, until
 * EndDraw closes the stroke. The fixture's SetUp has already waited for the canvas, so a test may
 * stamp at once after opening a region. The analytics fixture hooks in before the scene is made,
 * because the first marker is sent while the painter sets up its canvas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/res/ResComponent.h"
#include "framework/res/Unit.h"
#include "game/services/Analytics.h"
#include "game/services/FakeServices.h"
#include "platform/core/Application.h"
#include "platform/render/Gizmos.h"
#include "tests/game/paint/PaintFixture.h"

namespace {

using game::PainterComponent;
using host::Vector3;

TEST(PainterSnap, TruncatesTowardZeroOnTheGridInFloat) {
  struct Case {
    float in, out;
  } cases[] = {{0.019f, 0.0f}, {-0.019f, 0.0f}, {0.05f, 0.04f}, {-0.05f, -0.04f}, {2.34f, 117 * 0.02f}, {0.02f, 0.02f}};
  for (const Case& c : cases) {
    EXPECT_EQ(PainterComponent::Snap(c.in), c.out) << "snap " << c.in;
  }
  // In double the same snap loses a step: the build must stay in float for the edge cases.
  EXPECT_EQ(std::trunc(2.34 / 0.02), 116.0);
}

class Painter : public paint_test::PaintTest {
 protected:
  // The newest entry; calling it is valid only after a stamp that was really drawn, since back()
  // on an empty list is undefined.
  const game::PainterComponent::FadeDrawData& Last() const { return painter->fadeDrawDatas().back(); }
  game::PaintCanvas& Canvas() const { return *painter->Canvas(); }
};

TEST_F(Painter, TheCanvasLoadsHiddenAndARegionShowsItWithItsClip) {
  game::PaintCanvas& canvas = Canvas();
  EXPECT_FALSE(canvas.CanvasNode().activeSelf());
  EXPECT_EQ(canvas.PaintRTSize(), host::Vector2(512, 512));
  EXPECT_EQ(canvas.paintMat()->GetTexture("_PaintTex"), canvas.PaintRt());
  BeginRegion(FullMask());
  EXPECT_TRUE(canvas.CanvasNode().activeSelf());
  EXPECT_EQ(painter->penSize(), 70);
  for (const auto* m : {canvas.paintMat().get(), canvas.breathMat().get()}) {
    EXPECT_FLOAT_EQ(m->GetFloat("_MinClipValue"), 10 / 255.0f);
    EXPECT_FLOAT_EQ(m->GetFloat("_MaxClipValue"), 355 / 255.0f);
    EXPECT_EQ(m->GetVector("_ClipMask"), host::Vector4(0, 0, 0, 1));
  }
  // The full mask keeps the whole sample grid of 31 by 31, or 961 points. That count also sets the
  // breath scale checked next.
  EXPECT_EQ(progress->totalCount(), 31 * 31);
  EXPECT_FLOAT_EQ(canvas.breathMat()->GetVector("_BreathTex_ST").x, 1.0f) << "(690 - 961) / 420 clamped";
  painter->DrawFinish();
  EXPECT_FALSE(canvas.CanvasNode().activeSelf());
}

TEST_F(Painter, RefreshBreathAndThePulse) {
  game::PaintCanvas& canvas = Canvas();
  // The scale is (690 - count) / 420 for type 1 and (375 - count) / 105 for type 2, held between 1
  // and 4. For example, 400 samples give 290 / 420 = 0.69, raised to 1, and -2000 gives 2690 / 420
  // = 6.4, cut to 4.
  struct Case {
    int type, count;
    float x;
  } cases[] = {{1, 0, 690 / 420.0f}, {1, 400, 1.0f}, {2, 0, 375 / 105.0f}, {2, 1000, 1.0f}, {1, -2000, 4.0f}};
  for (const Case& c : cases) {
    canvas.RefreshBreath(c.type, c.count);
    EXPECT_FLOAT_EQ(canvas.breathMat()->GetVector("_BreathTex_ST").x, c.x) << c.type << "," << c.count;
    EXPECT_FLOAT_EQ(canvas.breathMat()->GetVector("_BreathTex_ST").y, c.x);
  }
  canvas.ResetBreath();
  canvas.Update(0.4f);
  EXPECT_FLOAT_EQ(canvas.breathSpeed(), 2.0f) << "0.4 s is not yet more than 0.4 s";
  // Ten updates, all longer than the 0.4 s interval, raise the speed from 2.0 to 2.3, which is
  // 0.03 for each.
  for (int i = 0; i < 10; ++i) canvas.Update(0.41f);
  EXPECT_NEAR(canvas.breathSpeed(), 2.3f, 1e-5f);
  EXPECT_NEAR(canvas.breathMat()->GetFloat("_BreathSpeed"), 2.3f, 1e-5f);
  // At 0.03 a step, 200 more updates would reach 8.3, so the result shows the cap at 5.
  for (int i = 0; i < 200; ++i) canvas.Update(0.5f);
  EXPECT_FLOAT_EQ(canvas.breathSpeed(), 5.0f);
}

TEST_F(Painter, ClearBeforeAnyRegionHidesTheOverlayAndBlanksTheCanvas) {
  game::PaintCanvas& canvas = Canvas();
  // Red carries the coverage, so a red fill makes a canvas that was not cleared visible in the
  // check below.
  canvas.PaintRt()->Fill({200, 0, 0, 0});
  canvas.Clear();
  // The fallback of -1 separates a value that Clear wrote from one that was never set.
  EXPECT_EQ(canvas.breathMat()->GetFloat("_MaxClipValue", -1), 0.0f);
  EXPECT_EQ(canvas.PaintRt()->GetPixel32(100, 100).r, 0);
  // Clear must not leave the canvas as the active target, or later drawing elsewhere would land on
  // it.
  EXPECT_EQ(host::RenderTexture::active(), nullptr);
}

TEST_F(Painter, StampShapeFollowsTheStroke) {
  BeginRegion(FullMask());
  const host::Texture* circle = Canvas().PenCircleTex().get();
  const host::Texture* cylinder = Canvas().PenCylinderTex().get();
  // The rows form one stroke, so their order matters: distance and turn are measured from the row
  // before. Rotation is in degrees clockwise from straight up, so right is 90, left is -90 and
  // down-left is -135. The wide stamp needs both a long enough move and a small enough turn: 0.08
  // is too short, 0.12 straight on is enough, a turn of 45 degrees still passes and one of 90 does
  // not.
  struct Step {
    const char* what;
    Vector3 at;
    bool wide;
    float rotate;
  } steps[] = {
      {"the first stamp of a stroke", {0.0f, 0.0f, 0.3f}, false, 0.0f},
      {"0.08 to the right", {0.08f, 0.0f, 0}, false, 90.0f},
      {"0.12 further right", {0.2f, 0.0f, 0}, true, 90.0f},
      {"0.12 up: a turn of 90 degrees", {0.2f, 0.12f, 0}, false, 0.0f},
      {"0.12 down-left: turned again", {0.08f, 0.0f, 0}, false, -135.0f},
      {"0.2 left: 45 degrees from the last move", {-0.12f, 0.0f, 0}, true, -90.0f},
  };
  for (const Step& s : steps) {
    painter->ClickDraw(s.at);
    const auto& f = Last();
    EXPECT_EQ(f.Tex, s.wide ? cylinder : circle) << s.what;
    EXPECT_FLOAT_EQ(f.StartScale, s.wide ? 2.0f : 1.0f) << s.what;
    EXPECT_FLOAT_EQ(f.EndScale, f.StartScale * 1.5f) << s.what;
    EXPECT_NEAR(f.Rotate, s.rotate, 1e-3f) << s.what;
    // Three idle frames before the entry is stamped again, which gives the rhythm of every fourth
    // frame tested further down.
    EXPECT_EQ(f.NeedNullFrame, 3) << s.what;
  }
  EXPECT_EQ(painter->lastPaintPos()->z, 0.0f) << "the snapped position drops z";
  // EndDraw forgets the last position and direction. Without that, the next stamp would be judged
  // as a long move from the old stroke and could come out wide and turned.
  painter->EndDraw();
  painter->ClickDraw({1.0f, 1.0f, 0});
  EXPECT_EQ(Last().Tex, circle) << "a new stroke starts round";
  EXPECT_FLOAT_EQ(Last().Rotate, 0.0f);
}

TEST_F(Painter, AStampPaintsItsDiscAndClearsCoverageEvenOffTheCanvasEdge) {
  BeginRegion(FullMask());
  auto rt = Canvas().PaintRt();
  // The version is taken before the stamp so that ChangedSince reports just the rectangle this
  // stamp touched.
  const auto before = rt->version();
  painter->ClickDraw({0.0f, 0.0f, 0});
  const host::PixelRect changed = rt->ChangedSince(before);
  // World zero is canvas pixel 256, and half of the 70 pixel pen is 35, so the square starts at
  // 256 - 35 = 221.
  EXPECT_LE(std::abs(changed.x - 221), 1) << "70 pixels round the centre";
  EXPECT_LE(std::abs(changed.width - 70), 2);
  EXPECT_EQ(rt->GetPixel32(256, 256).r, 255);
  EXPECT_EQ(rt->GetPixel32(256 + 40, 256).r, 0);
  EXPECT_EQ(rt->GetPixel32(221, 221).r, 0) << "the disc leaves its square's corners";
  // Texture coordinate exactly 1: not drawn, but the coverage is still measured.
  painter->EndDraw();
  // The stroke has just been ended, so lastPaintPos is empty here and must still be empty after
  // the undrawn stamp.
  const int cleared = progress->clearCount();
  const std::size_t fades = painter->fadeDrawDatas().size();
  const auto v = rt->version();
  // At 100 canvas pixels per world unit, 2.56 lies 256 pixels right of the centre, at 512 / 512 =
  // 1. Half of the pen still overlaps the canvas, which is why samples are cleared.
  painter->ClickDraw({2.56f, 0.0f, 0});
  EXPECT_EQ(rt->version(), v);
  EXPECT_EQ(painter->fadeDrawDatas().size(), fades);
  EXPECT_GT(progress->clearCount(), cleared);
  EXPECT_FALSE(painter->lastPaintPos().has_value()) << "an undrawn stamp leaves the stroke where it was";
}

// A small stamp off the centre, pixel by pixel: '#' full coverage, '+' the soft rim, '.' none
// (rows from the top of the canvas). Catches a flipped axis, a shifted square or a lost rim.
TEST_F(Painter, ASmallStampsPixelsMatchTheFixture) {
  // No player value is set, so the pen starts from 70, and 70 x 0.15 = 10.5 comes out as 10.
  painter->BeginDraw(FullMask(), std::nullopt, std::nullopt, 'a', nullptr, 0.15f, 3, 1);
  ASSERT_EQ(painter->penSize(), 10);
  painter->ClickDraw({0.06f, 0.04f, 0});  // centre at canvas pixel (262, 260), row 0 at the bottom
  // Columns 255 to 268, rows 266 down to 253: the square is x 257-266, y 255-264.
  const char* want[] = {
      "..............",
      "..............",
      ".....++++.....",
      "...++####++...",
      "...+######+...",
      "..+########+..",
      "..+########+..",
      "..+########+..",
      "..+########+..",
      "...+######+...",
      "...++####++...",
      ".....++++.....",
      "..............",
      "..............",
  };
  auto rt = Canvas().PaintRt();
  std::string got;
  // Rows run downwards because row 0 is at the bottom, while the picture above lists its top row
  // first.
  for (int y = 266; y >= 253; --y) {
    for (int x = 255; x <= 268; ++x) {
      const int c = rt->GetPixel32(x, y).r;
      got += c >= 200 ? '#' : c > 0 ? '+' : '.';
    }
    got += '\n';
  }
  std::string expected;
  for (const char* row : want) expected += std::string(row) + "\n";
  EXPECT_EQ(got, expected);
}

// Three steps of 10 / 60 add up to just under 0.5 in float, so a fourth, clamped step ends it.
TEST_F(Painter, FadeEntriesGrowEveryFourthFrameAndEnd) {
  BeginRegion(FullMask());
  painter->ClickDraw({0.0f, 0.0f, 0});
  auto rt = Canvas().PaintRt();
  std::vector<float> sizes;
  for (int frame = 1; frame <= 16; ++frame) {
    const auto v = rt->version();
    Frame();
    // The width of the changed rectangle stands for the stamp's size on that frame.
    if (rt->version() != v) sizes.push_back(static_cast<float>(rt->ChangedSince(v).width));
    // The entry must survive up to frame 15. Frame 16 stamps it for the last time and removes it,
    // so that frame is checked after the loop.
    if (frame < 16) {
      EXPECT_EQ(painter->fadeDrawDatas().size(), 1u) << "frame " << frame;
    }
  }
  EXPECT_TRUE(painter->fadeDrawDatas().empty()) << "1.5 pen sizes reached";
  ASSERT_EQ(sizes.size(), 4u) << "stamped again on frames 4, 8, 12 and 16 only";
  // The pen grows from 70 towards 105 by 70 x 10 / 60, so the first three widths are about 82, 93
  // and 105. The third is already within a pixel of the end size, so the fourth is compared with
  // 105 and not with the third.
  EXPECT_LT(sizes[0], sizes[1]);
  EXPECT_LT(sizes[1], sizes[2]);
  EXPECT_NEAR(sizes[3], 105.0f, 2.0f);
}

TEST_F(Painter, BeginDrawDropsTheFadesOfAnUndoneRegion) {
  BeginRegion(FullMask());
  painter->ClickDraw({0.0f, 0.0f, 0});
  painter->ClickDraw({0.5f, 0.0f, 0});
  ASSERT_EQ(painter->fadeDrawDatas().size(), 2u);
  BeginRegion(FullMask());
  EXPECT_TRUE(painter->fadeDrawDatas().empty());
  // Twelve frames are enough for three repeats of a leftover entry, so a fade that survived
  // BeginDraw would show up in the centre pixel.
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(Canvas().PaintRt()->GetPixel32(256, 256).r, 0) << "nothing stamped onto the cleared canvas";
}

TEST_F(Painter, APenSizeBelowFourIsRaisedWithAnError) {
  player = std::make_unique<paint_test::PlayerScope>();
  // The player's value replaces the default of 70 as the base that BeginDraw multiplies by its
  // scale.
  player->user().CurrentPenDrawRange().SetValue(6.0f);
  BeginRegion(FullMask());  // 6 x 1 is fine
  EXPECT_EQ(painter->penSize(), 6);
  // 6 x 0.5 = 3 falls below the minimum of 4. The log names the rejected 3, not the 4 that is
  // used.
  painter->BeginDraw(FullMask(), std::nullopt, std::nullopt, 'a', nullptr, 0.5f, 6, 2);
  EXPECT_EQ(painter->penSize(), 4);
  EXPECT_TRUE(logs.Error("pen size 3")) << "the error names the size";
  EXPECT_EQ(progress->minGridSize(), (host::Vector2Int{1, 1}));
  painter->ClickDraw({0.0f, 0.0f, 0});
  EXPECT_GT(progress->clearCount(), 0);
}

TEST_F(Painter, AMaskWithoutSamplesIsAContentErrorAndCountsAsDone) {
  BeginRegion(Mask([](int, int) { return false; }, "Assets/Res/Paint/blank.png"));
  // The texture's name is what leads from the log to the faulty asset. With no samples a plain
  // ratio would be 0 / 0, so Progress answers 1 instead.
  EXPECT_TRUE(logs.Error("Assets/Res/Paint/blank.png"));
  EXPECT_EQ(progress->Progress(), 1.0f);
}

TEST_F(Painter, CallsBeforeTheCanvasHasLoadedRaiseAClearError) {
  auto other = fw::EntitySceneFactory::CreateScene(fw::SceneType::Draw, &RootScene());
  other->AddComponent<game::PainterProgressComponent>();
  auto early = other->AddComponent<game::PainterComponent>();
  // The canvas loads asynchronously. If it is already there when AddComponent returns, there is no
  // early phase to check.
  if (early->Canvas() == nullptr) {
    try {
      early->BeginDraw(FullMask(), std::nullopt, std::nullopt, 'a', nullptr, 1.0f, 3, 1);
      ADD_FAILURE() << "BeginDraw before the canvas loaded went through";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("has not loaded"), std::string::npos) << e.what();
    }
    EXPECT_THROW(early->ClickDraw({0, 0, 0}), std::logic_error);
    // Clear is the exception: with no canvas it does nothing, while drawing calls throw.
    EXPECT_NO_THROW(early->Clear());
  }
  // Disposing the scene while its load may still be pending, then running a frame, lets the result
  // arrive with no owner left.
  other->Dispose();
  Frame();
  EXPECT_FALSE(logs.Error("failed to load")) << "a load that lands after its scene went is dropped quietly: "
                                             << testing::PrintToString(logs.errors);
}

TEST_F(Painter, TheCoverageDebugDrawingLeavesTheHookWithItsScene) {
  const std::size_t drawers = host::Gizmos::DrawerCount();
  BeginRegion(FullMask());
  EXPECT_EQ(host::Gizmos::DrawAll().size(), 31u * 31u + 1u) << "the standing samples and the pen point";
  // TearDown disposes this scene again, so a second Dispose has to be harmless.
  scene->Dispose();
  EXPECT_EQ(host::Gizmos::DrawerCount(), drawers - 1);
  EXPECT_TRUE(host::Gizmos::DrawAll().empty());
}

TEST_F(Painter, DestroyLeavesACanvasUnitThatIsAlreadyGoneAlone) {
  Canvas().Parent()->Dispose();
  EXPECT_EQ(painter->Canvas(), nullptr);
  EXPECT_NO_THROW(painter->Clear());
  EXPECT_THROW(painter->ClickDraw({0, 0, 0}), std::logic_error);
  // Removing the painter runs its clean-up after the canvas unit has gone. The fixture's own
  // pointer keeps the object alive for the check that follows.
  scene->RemoveComponent<game::PainterComponent>();
  EXPECT_TRUE(painter->IsDisposed());
}

TEST_F(Painter, AColourLoadsItsPatternAndAnOlderLoadNeverReplacesANewerOne) {
  game::FillImageColor a("Assets/Res/Tests/PatternA.png", {255, 0, 0, 255}, {255, 0, 0, 255});
  game::FillImageColor b("Assets/Res/Tests/PatternB.png", {0, 0, 255, 255}, {0, 0, 255, 255});
  painter->SetColor(b);
  EXPECT_EQ(Canvas().paintMat()->color(), host::Color(0, 0, 1, 1)) << "the colour takes effect at once";
  EXPECT_EQ(Canvas().PenMat()->color(), host::Color(0, 0, 0, 1)) << "stamps are opaque black coverage";
  ASSERT_TRUE(FramesUntil([&] { return Canvas().paintMat()->GetTexture("_UVTex") != nullptr; }));
  // Pattern B has alpha 128 from column 4 on and pattern A is 255 throughout, so pixel 6 tells
  // them apart.
  EXPECT_EQ(Canvas().paintMat()->GetTexture("_UVTex")->GetPixel32(6, 0).a, 128) << "pattern B";
  // The loads here finish in order; a host that downloads can finish them the other way round.
  auto first = Canvas().ApplyColor(a);
  // ApplyColor returns a mark for its request, and this newer one makes the first stale.
  // Delivering the second pattern before the first acts out a late download: ApplyPattern refuses
  // the stale mark and leaves pattern B in place.
  auto second = Canvas().ApplyColor(b);
  auto patternB = std::make_shared<host::Texture>(2, 2), patternA = std::make_shared<host::Texture>(2, 2);
  EXPECT_TRUE(Canvas().ApplyPattern(second, patternB));
  EXPECT_FALSE(Canvas().ApplyPattern(first, patternA));
  EXPECT_EQ(Canvas().paintMat()->GetTexture("_UVTex"), patternB);
}

TEST_F(Painter, ACanvasTemplateWithoutAKeyFailsAtAwakeNamingIt) {
  auto node = scene->GetComponent<fw::ResComponent>()->InstantiateSync("Assets/Res/Tests/CanvasNoCylinder.prefab");
  auto unit = scene->AddChild<fw::Unit>(node->transform());
  // The try block is used because the message itself is checked. It names the regular template's
  // path although this node came from the test's copy.
  try {
    unit->AddComponent<game::PaintCanvas>();
    ADD_FAILURE() << "a canvas without its stamp texture woke";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "paint canvas template Assets/Res/Tools/PaintCanvas.prefab has no \"Cylinder\"");
  }
  // A component whose Awake throws must not stay attached to its unit.
  EXPECT_EQ(unit->GetComponent<game::PaintCanvas>(), nullptr);
}

// The set-up markers go to the first analytics service as they happen.
class PainterAnalytics : public paint_test::PaintTest {
 protected:
  // Both the fake services and the analytics manager must exist before the scene does, or the
  // painter's Awake marker would be lost.
  void BeforeScene() override {
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    kit = std::make_unique<game::FakeServices>();
    fw::Game::AddSingleton<game::TDAnalyticsManager>();
  }
  void TearDown() override {
    // The scene goes first, while the services it may report to still exist.
    PaintTest::TearDown();
    kit.reset();
  }
  // "function_name" and "grid_count" (or "-" where absent) of every "Crash_Test" so far.
  std::vector<std::pair<std::string, std::string>> Markers() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) {
      if (e.name != "Crash_Test") continue;
      auto text = [&](const char* key) {
        const host::ServiceValue* v = e.Find(key);
        // std::get throws when the value is not a string, so this also checks that grid_count is
        // sent as text.
        return v == nullptr ? std::string("-") : std::get<std::string>(*v);
      };
      EXPECT_EQ(e.params.size(), e.Find("grid_count") ? 2u : 1u) << "no other parameters";
      out.emplace_back(text("function_name"), text("grid_count"));
    }
    return out;
  }
  std::unique_ptr<game::FakeServices> kit;
};

TEST_F(PainterAnalytics, CrashTestMarkersForTheCanvasAndEachRegionsSamples) {
  using Markers_ = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Markers(), (Markers_{{"PainterComponent.Awake", "-"}})) << "sent once the canvas is set up";
  BeginRegion(FullMask());
  // The corner of 17 by 17 pixels holds exactly one point of the sample grid.
  BeginRegion(Mask([](int x, int y) { return x < 17 && y < 17; }, "corner"));
  BeginRegion(Mask([](int, int) { return false; }, "blank"));
  EXPECT_EQ(Markers(), (Markers_{{"PainterComponent.Awake", "-"},
                                 {"PainterProgressComponent.SetDataByTexture", "961"},
                                 {"PainterProgressComponent.SetDataByTexture", "1"},
                                 {"PainterProgressComponent.SetDataByTexture", "0"}}))
      << "a region without samples still reports its count, never a NaN";
}

}  // namespace
