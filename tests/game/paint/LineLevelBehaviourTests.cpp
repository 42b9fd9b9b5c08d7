#include <algorithm>
#include <fstream>

#include "game/services/GoogleAdsManager.h"
#include "tests/game/paint/LineLevelFixture.h"

namespace line_test {
namespace {

class LineLevel : public LineLevelTest {
 protected:
  LevelSetup Setup() const override { return {"A", 360, 640, 1.0f / 30.0f}; }

  // A level with at least two strokes and two regions.
  int RichLevel() const {
    const auto& order = game::ImageLevelDataFactory::Instance()->GetAll();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto* p = game::ImageDataFactory::Instance()->Get(order[i]);
      if (p && p->DotLinePaths.size() >= 2 && p->PaintPaths.size() >= 2) return static_cast<int>(i);
    }
    return 0;
  }
  bool WaitStroke() {
    return FramesUntil([&] { return Line() && Line()->Loaded() && Line()->currentLine() != nullptr; });
  }
  // Holds the pointer until the current stroke has travelled `percent`.
  void HoldTo(float percent) {
    Press(ScreenMiddle());
    FramesUntil([&] { return Line()->currentLine() == nullptr || Line()->currentLine()->MovePercent() >= percent; });
  }
  float Threshold() const {
    auto* l = Line()->currentLine();
    return 1.0f - Line()->currentImageData()->LineFinishProgress[static_cast<std::size_t>(l->LineIndex())];
  }
};

TEST_F(LineLevel, UndoRestartsTheStrokeOrStepsBackToThePreviousOne) {
  StartLevel(RichLevel());
  ASSERT_TRUE(WaitStroke()) << Errors();
  game::OneLineUnit* first = Line()->currentLine();
  HoldTo(0.2f);
  Publish(game::DrawBackEvent{});
  EXPECT_EQ(first->MovePercent(), 0.0f);
  EXPECT_EQ(Line()->currentLine(), first);
  Release();
  Frame();
  ASSERT_TRUE(TraceStroke());
  ASSERT_TRUE(WaitStroke());
  game::OneLineUnit* second = Line()->currentLine();
  ASSERT_NE(second, first);
  Publish(game::DrawBackEvent{});  // untouched second stroke: back to the first, restarted
  EXPECT_EQ(Line()->currentLine(), first);
  EXPECT_EQ(Line()->imageLineCount(), 1);
  EXPECT_EQ(first->MovePercent(), 0.0f);
  EXPECT_FALSE(second->dotLine()->node()->activeSelf());
  ASSERT_TRUE(TraceStroke());
  ASSERT_TRUE(WaitStroke());
  EXPECT_EQ(Line()->currentLine(), second) << "the undone stroke's unit is used again";
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

TEST_F(LineLevel, UndoAndColourTapsWaitForThePreparationAndUndoReopensARegion) {
  StartLevel(RichLevel());
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(FramesUntil([&] { return !Seen().chooseColor.empty(); }));
  ASSERT_TRUE(Paint()->preparing()) << "inside the 400 ms wait";
  // During the preparation wait: ignored, so the counter and the region stay as they are.
  const auto offered = Seen().chooseColor.back();
  Publish(game::DrawBackEvent{});
  Publish(game::ChosenColorEvent{offered.C1});
  EXPECT_FALSE(Paint()->canDraw());
  EXPECT_EQ(Paint()->allPaintUnits().size(), 1u);
  ASSERT_TRUE(WaitRegion());
  EXPECT_EQ(Paint()->paintCount(), 1);
  EXPECT_FALSE(Paint()->canDraw()) << "a tap during preparation must not count";

  // Undo on a region that was painted on clears it and offers the colours again.
  Publish(game::ChosenColorEvent{RightColor()});
  Press(ScreenMiddle());
  Frame();
  const auto points = SweepPoints(0);
  for (std::size_t i = 0; i < points.size() && i < 3; ++i) SteerTo(points[i], 10);
  Release();
  Frame();
  EXPECT_FALSE(Paint()->currentPaint()->IsNewCreate);
  Publish(game::DrawBackEvent{});
  EXPECT_TRUE(Paint()->currentPaint()->IsNewCreate);
  ASSERT_TRUE(WaitRegion());
  EXPECT_EQ(Seen().chooseColor.size(), 2u) << "the same colours are offered again";
  EXPECT_EQ(Paint()->paintCount(), 1);
  ASSERT_EQ(std::count_if(Line()->root()->children().begin(), Line()->root()->children().end(),
                          [](const auto& n) { return n->name().rfind("range_", 0) == 0 && !n->IsDestroyed(); }),
            1)
      << "one movement range after the second preparation";

  // Close region 0, then undo on the untouched region 1: region 0 reopens without its fill.
  ASSERT_TRUE(PaintRegion(RightColor()));
  ASSERT_TRUE(WaitRegion());
  ASSERT_EQ(Paint()->paintCount(), 2);
  game::OnePaintUnit* region0 = Paint()->allPaintUnits()[0].get();
  ASSERT_TRUE(FramesUntil([&] { return region0->Settled(); }));
  EXPECT_NE(region0->finishNode(), nullptr);
  Publish(game::DrawBackEvent{});
  EXPECT_EQ(Paint()->allPaintUnits().size(), 1u);
  EXPECT_EQ(region0->finishNode(), nullptr);
  ASSERT_TRUE(WaitRegion());
  EXPECT_EQ(Paint()->paintCount(), 1);
  ASSERT_TRUE(PaintAll()) << Errors();
  EXPECT_EQ(region0->maskNode()->childCount(), 1) << "exactly one fill after closing again";
  EXPECT_FLOAT_EQ(Seen().paintFinish.at(0).ColorSuccessProgress, 1.0f);
  const std::size_t units = Paint()->allPaintUnits().size();
  Publish(game::DrawBackEvent{});
  EXPECT_EQ(Paint()->allPaintUnits().size(), units) << "undo after the score does nothing";
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

// A press that lands on a button is the UI's to its release: dragged from there across the
// picture it neither traces nor moves the pen nor paints (the mouse is no touch, so the
// toolkit's touch check alone never saw it).
TEST_F(LineLevel, APressThatStartsOnTheUiNeitherTracesNorPaints) {
  StartLevel(0);
  ASSERT_TRUE(WaitStroke()) << Errors();
  Seen().showDone();
  Frame();
  auto dragFromDone = [&] {
    Press(DoneCentre());
    Frame();
    for (int i = 1; i <= 20; ++i) {
      MoveTo({DoneCentre().x + (ScreenMiddle().x - DoneCentre().x) * i / 20.0f, DoneCentre().y + (ScreenMiddle().y - DoneCentre().y) * i / 20.0f});
      Frame();
    }
    Release();
    Frame();
  };
  dragFromDone();
  EXPECT_EQ(Line()->currentLine()->MovePercent(), 0.0f) << "a press on a button traced";
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion()) << Errors();
  Publish(game::ChosenColorEvent{RightColor()});
  Frames(2);
  auto* progress = scene->GetComponent<game::PainterProgressComponent>();
  const float coverage = progress->Progress();
  const host::Vector3 pen = Paint()->targetPenPos();
  Seen().showDone();
  Frame();
  dragFromDone();
  EXPECT_EQ(Tracked("Color_down"), 0);
  EXPECT_EQ(Paint()->targetPenPos(), pen) << "a press on a button moved the pen";
  EXPECT_EQ(progress->Progress(), coverage) << "a press on a button painted";
  // The same drag from the picture paints.
  Press(ScreenMiddle());
  Frame();
  SteerTo(SweepPoints(0).front());
  Release();
  Frame();
  EXPECT_EQ(Tracked("Color_down"), 1);
  EXPECT_GT(progress->Progress(), coverage);
}

// A level left while a pooled node (a stroke marker, the snapshot camera) is on its way does
// not leave it on screen when it arrives: the disposed state has no scene to ask for the pool.
TEST_F(LineLevel, LeavingWhileAPooledNodeLoadsLeavesNoOrphan) {
  auto orphans = [] {
    return host::Node::FindGlobal("StartTip(Clone)") != nullptr || host::Node::FindGlobal("EndTip(Clone)") != nullptr ||
           host::Node::FindGlobal("SnapShotCamera(Clone)") != nullptr;
  };
  for (int wait = 0; wait < 8; ++wait) {
    SCOPED_TRACE("left after " + std::to_string(wait) + " frames");
    StartLevel(0);
    Frames(wait);
    Fsm()->Dispose();
    Frames(5);
    EXPECT_FALSE(orphans());
  }
  StartLevel(0);
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion());
  const int regions = static_cast<int>(Paint()->currentImageData()->PaintPaths.size());
  for (int r = 0; r < regions; ++r) ASSERT_TRUE(PaintRegion(RightColor(), r + 1 < regions)) << "region " << r;
  Publish(game::LevelSureFinishEvent{});  // the last region: the finish state asks for the camera
  ASSERT_NE(Finished(), nullptr);
  ASSERT_FALSE(Finished()->Done());
  Fsm()->Dispose();
  Frames(5);
  EXPECT_FALSE(orphans());
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

// A finished stroke's score effect waits a second on the timers; a close within that second
// must not leave its frame holding the level (and through it the package).
TEST_F(LineLevel, ClosingWhileAScoreEffectWaitsLetsTheLevelGo) {
  StartLevel(0);
  ASSERT_TRUE(WaitStroke()) << Errors();
  Publish(game::DrawFinishEvent{});
  Frames(5);
  ASSERT_NE(host::Node::FindGlobal("lujing"), nullptr) << "the effect is showing";
  std::weak_ptr<fw::Scene> level = scene;
  scene->Dispose();
  scene.reset();
  fw::Game::Close();
  EXPECT_TRUE(level.expired()) << "a suspended score effect kept the level's scene";
}

// A region whose mask does not load is named and not counted, and colour taps and Done are
// refused on its canvas, which was never begun.
TEST_F(LineLevel, ARegionThatFailsToPrepareIsNotCountedAndTakesNoColour) {
  const int level = 0;
  auto* picture = const_cast<game::ImageData*>(game::ImageDataFactory::Instance()->Get(game::ImageLevelDataFactory::Instance()->GetLevel(level)));
  const std::string kept = picture->PaintPaths.at(0);
  picture->PaintPaths[0] = "Assets/Res/Tests/NoSuchMask.png";
  StartLevel(level);
  const bool traced = TraceAll();
  picture->PaintPaths[0] = kept;
  ASSERT_TRUE(traced) << Errors();
  ASSERT_TRUE(FramesUntil([&] { return !Paint()->preparing(); })) << Errors();
  EXPECT_TRUE(logs.Has(logs.errors, "preparing region 0 failed")) << Errors();
  EXPECT_TRUE(logs.Has(logs.errors, "NoSuchMask")) << Errors();
  EXPECT_EQ(Paint()->paintCount(), 0);
  EXPECT_FALSE(Paint()->regionReady());
  Publish(game::ChosenColorEvent{Paint()->currentPaint()->NeedColor});
  EXPECT_FALSE(Paint()->canDraw());
  Publish(game::LevelSureFinishEvent{});
  EXPECT_FALSE(Paint()->currentPaint()->IsDisposed());
  EXPECT_FALSE(painter->isDrawing());
}

// A skip-level reward applies while its level is played, not once the level reached its finish
// state (the reward would count it again and start a level under the settlement).
TEST_F(LineLevel, ASkipRewardArrivingAfterTheLevelFinishedIsRefused) {
  StartLevel(0);
  ASSERT_TRUE(WaitStroke()) << Errors();
  EXPECT_TRUE(game::SkipRewardApplies(*scene, 0));
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion());
  const int regions = static_cast<int>(Paint()->currentImageData()->PaintPaths.size());
  for (int r = 0; r + 1 < regions; ++r) ASSERT_TRUE(PaintRegion(RightColor())) << "region " << r;
  ASSERT_TRUE(PaintRegion(RightColor(), false));
  EXPECT_TRUE(game::SkipRewardApplies(*scene, 0)) << "the last region still open";
  Publish(game::LevelSureFinishEvent{});
  ASSERT_NE(Finished(), nullptr);
  EXPECT_FALSE(game::SkipRewardApplies(*scene, 0)) << "finishing";
  ASSERT_TRUE(FramesUntil([&] { return Finished()->Done(); })) << Errors();
  EXPECT_EQ(user->CurrentGameLevel().Value(), 1);
  EXPECT_FALSE(game::SkipRewardApplies(*scene, 0)) << "finished and counted";
}

// The patterns a level loads for its colour taps go when it ends: the main scene's resource
// facade does not keep a handle per tap for the rest of the run.
TEST_F(LineLevel, ColourTapsLeaveNoResourceHandlesBehind) {
  auto handles = [](fw::ResComponent* res) {
    auto* package = res ? dynamic_cast<fw::PackageRes*>(res->Res().get()) : nullptr;
    return package ? package->HandleCount() : std::size_t{0};
  };
  StartLevel(0);
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion()) << Errors();
  const std::size_t before = handles(scene->GetComponent<fw::ResComponent>());
  for (int tap = 0; tap < 20; ++tap) {
    Publish(game::ChosenColorEvent{tap % 2 == 0 ? RightColor() : WrongColor()});
    Frame();
  }
  Frames(5);
  EXPECT_EQ(handles(scene->GetComponent<fw::ResComponent>()), before);
  auto* patterns = painter->Canvas()->GetComponent<fw::ResComponent>();
  ASSERT_NE(patterns, nullptr);
  EXPECT_GT(handles(patterns), 0u);
  Fsm()->Dispose();
  Frames(2);
  EXPECT_EQ(handles(patterns), 0u) << "let go with the level";
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

TEST_F(LineLevel, LeavingTheLevelDuringPreparationLeavesThePainterAndTheNextLevelAlone) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip level" : "colour-fill start");
    StartLevel(RichLevel());
    ASSERT_TRUE(TraceAll()) << Errors();
    ASSERT_TRUE(Paint()->preparing());
    auto old = Fsm()->Shared<game::PaintGameFsm>();
    if (skip) {
      StartLevel(RichLevel() + 1);  // "Skip level"
    } else {
      Publish(game::FillColorStartEvent{0});
    }
    EXPECT_TRUE(old->IsDisposed());
    Frames(30);  // past the old preparation's 400 ms
    EXPECT_EQ(Paint(), nullptr);
    EXPECT_FALSE(painter->isDrawing());
    EXPECT_EQ(scene->GetComponent<game::PainterMoveCheckComponent>()->range(), nullptr);
    if (skip) {
      ASSERT_NE(Line(), nullptr);
      old->StartNew();  // the replaced machine stays replaced
      EXPECT_EQ(Fsm()->Id(), scene->GetComponent<game::PaintGameFsm>()->Id());
      Fsm()->Dispose();
      Frame();
    } else {
      EXPECT_EQ(Fsm(), nullptr);
    }
    EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
  }
}

TEST_F(LineLevel, InTheFirstTwoLevelsOnlyHoldingPastTheEndFinishesAStroke) {
  struct Row {
    int playedBefore;
    bool releaseFinishes;
  };
  for (Row row : {Row{0, false}, Row{1, false}, Row{2, true}, Row{5, true}}) {
    SCOPED_TRACE(row.playedBefore);
    Seen().Clear();
    user->CurrentLoginPlayCount().SetValue(row.playedBefore);
    StartLevel(RichLevel());
    ASSERT_TRUE(WaitStroke());
    game::OneLineUnit* line = Line()->currentLine();
    HoldTo(Threshold() + 0.02f);
    ASSERT_LT(line->MovePercent(), 1.0f);
    Release();
    Frame();
    EXPECT_EQ(Seen().lineFinish.size(), row.releaseFinishes ? 1u : 0u);
    if (row.releaseFinishes) continue;
    EXPECT_TRUE(Line()->isMouseDown()) << "the hold goes on after the release";
    HoldTo(2.0f);
    EXPECT_EQ(Seen().lineFinish.size(), 1u);
    Frames(20);  // 0.5 s with the finger still down
    ASSERT_FALSE(Seen().raiseFinger.empty());
    EXPECT_TRUE(Seen().raiseFinger.back());
    Release();
    Frame();
    EXPECT_FALSE(Seen().raiseFinger.back());
  }
}

TEST_F(LineLevel, MarkersKeepAUnitDepthScaleAndTheGuidePictureIsMadeOnce) {
  StartLevel(RichLevel());
  ASSERT_TRUE(WaitStroke());
  EXPECT_EQ(Line()->startTip()->transform()->localScale().z, 1.0f);
  EXPECT_EQ(Line()->endTip()->transform()->localScale().z, 1.0f);
  Line()->CheckGuide(3);
  Line()->CheckGuide(3);
  ASSERT_TRUE(FramesUntil([&] { return Line()->thirdGuide() != nullptr; })) << Errors();
  Frames(5);
  int guides = 0;
  for (const auto& n : Line()->root()->children()) guides += n->name().rfind("ThirdGuide", 0) == 0 && !n->IsDestroyed();
  EXPECT_EQ(guides, 1);
  Line()->CheckGuide(4);
  Frame();
  EXPECT_EQ(Line()->thirdGuide(), nullptr);
}

TEST_F(LineLevel, AnAdFinishCannotFinishThePaintingTwiceAndAFailedSnapshotEndsTheLevelAnyway) {
  // A file where the snapshot folder should be: the write fails.
  std::ofstream(data / "SnapShot") << "not a folder";
  StartLevel(RichLevel());
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion());
  Publish(game::AdFinishEvent{});
  Publish(game::AdFinishEvent{});
  ASSERT_TRUE(FramesUntil([&] { return Finished() && Finished()->Done(); })) << Errors();
  Frames(5);
  EXPECT_EQ(Seen().paintFinish.size(), 1u);
  EXPECT_EQ(user->GameLevel().Value(), 1);
  EXPECT_TRUE(logs.Has(logs.errors, "snapshot")) << Errors();
  EXPECT_FALSE(fs::exists(data / "SnapShot.tmp"));
  EXPECT_TRUE(fs::is_regular_file(data / "SnapShot"));
}

TEST_F(LineLevel, TheNetworkIsCheckedOnceTheFirstLevelIsDoneAndAgainWhenTheNoticeCloses) {
  std::vector<std::string> notices;
  game::GoogleAdsManager::SetNoNetworkHandler([&](const std::string& t) { notices.push_back(t); });
  host::Application::SetInternetReachability(host::NetworkReachability::NotReachable);
  StartLevel(0);
  EXPECT_TRUE(notices.empty()) << "no check before the first level is finished";
  user->GameLevel().SetValue(1);
  StartLevel(1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Please check your connection and try again!");
  Publish(game::NoHasNetWorkEvent{});
  EXPECT_EQ(notices.size(), 2u);
  host::Application::SetInternetReachability(host::NetworkReachability::ReachableViaLocalAreaNetwork);
  Publish(game::NoHasNetWorkEvent{});
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_TRUE(logs.Has(logs.infos, "Internet connection available"));
  game::GoogleAdsManager::SetNoNetworkHandler(nullptr);
}

TEST_F(LineLevel, TheThirdLevelEverStartedSetsTheInterstitialCoolDown) {
  auto* ads = game::GoogleAdsManager::Instance();
  for (int played = 0; played < 4; ++played) {
    ads->ShowInterstitialCount = 0.0f;
    StartLevel(0);
    EXPECT_EQ(ads->ShowInterstitialCount, played == 2 ? 30.0f : 0.0f) << played;
  }
  EXPECT_EQ(user->CurrentLoginPlayCount().Value(), 4);
}

TEST_F(LineLevel, HandlersFindTheStateTheyNeedOrDoNothing) {
  Publish(game::FillColorStartEvent{3});  // no line level: nothing
  Publish(game::LevelFinishEvent{99});
  EXPECT_EQ(user->GameLevel().Value(), 1) << "any Level raises the player's level by one";
  EXPECT_EQ(user->CurrentGameLevel().Value(), 1);
  StartLevel(0);
  ASSERT_TRUE(WaitStroke());
  Publish(game::LevelSureFinishEvent{});
  Publish(game::ChosenColorEvent{});
  EXPECT_EQ(Paint(), nullptr);
  Publish(game::FillColorStartEvent{0});
  EXPECT_EQ(Fsm(), nullptr) << "a colour-fill start ends the line level";
  Frames(3);
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

class LineLevelGroupB : public LineLevel {
 protected:
  LevelSetup Setup() const override { return {"B", 360, 640, 1.0f / 30.0f}; }
};

TEST_F(LineLevelGroupB, TheFinishButtonShowsWhenThePaintTrailingThePenReachesTheThreshold) {
  StartLevel(0);
  ASSERT_TRUE(TraceAll()) << Errors();
  ASSERT_TRUE(WaitRegion());
  Publish(game::ChosenColorEvent{RightColor()});
  Frames(2);
  auto* progress = scene->GetComponent<game::PainterProgressComponent>();
  // Stops the finger on the first frame the coverage passes: the stamp that got there came
  // from the pen following its target, after that frame's move check.
  auto covered = [&] { return progress->Progress() >= Paint()->finishProgress(); };
  SweepRegion(0, covered);
  ASSERT_TRUE(covered());
  Frames(3);
  EXPECT_EQ(Seen().canFinish, 1) << "shown without the finger moving again";
  EXPECT_TRUE(Paint()->lineCanFinish());
}

TEST(OneLineUnitPath, TravelMapsOntoThePathAndRunsOnPastItsEnd) {
  // Built on a scene-less entity: the path maths needs no level.
  auto unit = std::make_shared<game::OneLineUnit>();
  game::AvgLineConfig config;
  config.Path = {{0, 0}, {2, 0}, {2, 0}, {2, 2}};
  config.TotalDistance = 4;
  unit->SetConfig(config, {1, 1, 0});
  struct Row {
    float time;
    host::Vector3 want;
  };
  for (Row row : {Row{0.0f, {0, 0, 0}}, Row{0.25f, {1, 0, 0}}, Row{0.5f, {2, 0, 0}}, Row{0.75f, {2, 1, 0}}, Row{1.0f, {2, 2, 0}}}) {
    int index = 0;
    const host::Vector3 got = unit->GetPos(index, row.time);
    EXPECT_NEAR(got.x, row.want.x, 1e-5f) << row.time;
    EXPECT_NEAR(got.y, row.want.y, 1e-5f) << row.time;
  }
  host::Vector3 pos;
  EXPECT_TRUE(unit->Move(0.5f, pos));  // 3 units/s over a travel of 4: 37.5 %
  EXPECT_NEAR(unit->MovePercent(), 0.375f, 1e-6f);
  EXPECT_NEAR(pos.x, 2.5f, 1e-5f);
  EXPECT_FALSE(unit->Move(1.0f, pos));
  EXPECT_NEAR(pos.x, 0.0f, 1e-6f);
  EXPECT_NEAR(pos.y, 3.0f, 1e-5f) << "a step along the last segment";
  const host::Vector2 svg = game::SvgSpriteHelper::GetSvgSpritePos({1.0f, 2.0f}, {100.0f, 50.0f});
  EXPECT_NEAR(svg.x, 0.5f - 1.0f - 2.56f, 1e-5f);
  EXPECT_NEAR(svg.y, 0.5f - 1.0f + 2.56f, 1e-5f);
}

}  // namespace
}  // namespace line_test
