#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/game/paint/FillColorFixture.h"
#include "tests/game/paint/ShippedCounts.h"

namespace fill_test {
namespace {

namespace fs = std::filesystem;
using game::FillColorStepMap;

// ------------------------------------------------------------------ the step map (pure)

game::FillColorData TwoStepsOneImage() {
  game::FillColorData d;
  d.ID = 5;
  d.StepImgSettings = {{0, 1, 'r'}, {0, 2, 'r'}, {1, 1, 'g'}};
  return d;
}

TEST(FillColorStepMap, EachStepTakesOnlyItsOwnChannelBandAndZeroBelongsToNone) {
  std::map<std::uint8_t, std::vector<host::Color32>> images;
  images[0] = {{25, 0, 0, 255}, {44, 0, 0, 255}, {0, 0, 0, 255}, {30, 0, 0, 0}, {45, 90, 0, 255}, {19, 0, 0, 255}};
  images[1] = {{0, 21, 0, 255}, {0, 0, 0, 255}, {0, 39, 0, 255}, {0, 0, 0, 255}, {0, 0, 25, 255}, {0, 0, 0, 255}};
  const auto map = FillColorStepMap::Build(TwoStepsOneImage(), images);
  EXPECT_EQ(map.Pixels(0), (std::vector<std::uint32_t>{0}));
  // 44 joins value 2 for the colour map though the coverage band is [45, 55]; transparent pixels are skipped.
  EXPECT_EQ(map.Pixels(1), (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(map.Pixels(2), (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(map.images.size(), 2u) << "each image is walked once however many steps share it";
  EXPECT_FALSE(FillColorStepMap::Belongs({40, 40, 40, 255}, 'a', 2)) << "an unknown channel letter matches nothing";
}

TEST(FillColorStepMap, ImagesOfDifferentSizesOrAMissingImageAreNamed) {
  std::map<std::uint8_t, std::vector<host::Color32>> images;
  images[0] = std::vector<host::Color32>(4);
  images[1] = std::vector<host::Color32>(9);
  try {
    (void)FillColorStepMap::Build(TwoStepsOneImage(), images);
    FAIL() << "sizes differ";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("step image 1 has 9 pixels"), std::string::npos) << e.what();
  }
  images.erase(1);
  EXPECT_THROW((void)FillColorStepMap::Build(TwoStepsOneImage(), images), std::runtime_error);
}

// --------------------------------------------------------------------- the level itself

class FillLevel : public FillColorTest {
 protected:
  // Pixels that change by more than 40 in a channel when the highlight is hidden, this frame.
  int HighlightedPixels() {
    const host::MaterialPtr& breath = painter->Canvas()->breathMat();
    auto draw = [&] {
      render->renderer().Render();
      return render->Screenshot();
    };
    const auto with = draw();
    const host::Color tint = breath->color();
    breath->SetColor(host::Color(tint.r, tint.g, tint.b, 0));
    const auto without = draw();
    breath->SetColor(tint);
    int n = 0;
    for (int y = 0; y < with->height(); ++y) {
      for (int x = 0; x < with->width(); ++x) {
        const host::Color32 a = with->GetPixel32(x, y), b = without->GetPixel32(x, y);
        n += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 40;
      }
    }
    return n;
  }
};
// One case per shipped picture, so that ctest plays them side by side.
const int kShippedPictures = paint_test::GeneratedOrderLength("FillColorLevelData.json");

class FillPlayer : public FillColorTest, public ::testing::WithParamInterface<int> {};

TEST_F(FillLevel, PaintsEveryStepSavesEachLeavesResumesWithColoursAndWritesTheSnapshot) {
  const int level = 0;
  StartFill(level);
  ASSERT_TRUE(StepReady()) << Errors();
  // A copy: the level's own record goes with the level when it is left.
  const auto picture = std::make_shared<const game::FillColorData>(*Fill()->fillColorData());
  const std::size_t steps = picture->StepImgSettings.size();
  ASSERT_GE(steps, 3u);
  EXPECT_EQ(user->PlayFillColorCount().Value(), 1);
  // The area of the step to paint pulses in a colour that stands apart from the picture: at the
  // pulse's height a good part of the screen changes when the highlight is taken away.
  int highlighted = 0;
  for (int i = 0; i < 16 && highlighted < 4000; ++i) {
    Frames(6);
    highlighted = std::max(highlighted, HighlightedPixels());
  }
  EXPECT_GE(highlighted, 4000) << "the step's area is not shown";
  Screenshot("fill_step0.png");
  ASSERT_TRUE(PaintStep());
  ASSERT_TRUE(PaintStep());
  EXPECT_EQ(Record(level)->CurrentStep, 2);
  Screenshot("fill_step2.png");

  // Leave mid-picture: nothing of the level stays over the main scene.
  const host::NodeRef levelRoot = Fill()->rootNode();
  Game()->Dispose();
  Frames(30);
  EXPECT_EQ(Game(), nullptr);
  EXPECT_EQ(levelRoot.Get(), nullptr);
  EXPECT_EQ(Record(level)->CurrentStep, 2);

  StartFill(level);
  ASSERT_TRUE(StepReady()) << Errors();
  EXPECT_EQ(Fill()->curStep(), 2);
  EXPECT_EQ(Fill()->uploads(), 1) << "restored colours are uploaded once";
  const auto shown = Fill()->finishTexture()->GetPixels32();
  for (std::uint8_t s = 0; s < 2; ++s) {
    const auto& pixels = Fill()->stepPixels(s);
    ASSERT_FALSE(pixels.empty());
    for (std::size_t k = 0; k < pixels.size(); k += 97) EXPECT_EQ(shown[pixels[k]], Record(level)->GetStepColor(s)) << "step " << int(s);
  }
  const auto first = Fill()->stepPixels(0), second = Fill()->stepPixels(1);
  std::set<std::uint32_t> painted(first.begin(), first.end());
  painted.insert(second.begin(), second.end());
  for (std::uint32_t p : Fill()->stepPixels(2)) {
    if (painted.count(p) != 0) continue;
    EXPECT_EQ(shown[p].a, 0) << "a step not yet painted shows nothing";
    break;
  }

  ASSERT_TRUE(PaintToEnd()) << Errors();
  EXPECT_EQ(Fill()->unitCount(), steps - 2) << "the last confirmation adds no unit";
  EXPECT_TRUE(FillFinish()->Saved());
  EXPECT_TRUE(fs::exists(picture->SavedFinishPath())) << picture->SavedFinishPath();
  EXPECT_EQ(fs::path(picture->SavedFinishPath()).filename().string(), std::to_string(picture->ID) + ".png");
  ASSERT_EQ(FillSeen().finish.size(), 1u);
  EXPECT_EQ(FillSeen().finish[0].Level, level) << "the colour-fill level, not the line level";
  EXPECT_EQ(FillSeen().settlement, std::vector<int>{level});
  EXPECT_TRUE(Record(level)->Finish());
  Screenshot("fill_finished.png");
  if (fs::exists(picture->SavedFinishPath())) fs::copy_file(picture->SavedFinishPath(), ::testing::TempDir() + "fill_snapshot.png", fs::copy_options::overwrite_existing);
}

TEST_P(FillPlayer, FinishesTheShippedPicture) {
  ASSERT_EQ(LevelCount(), kShippedPictures) << "the player's list of pictures must match the shipped ones";
  const int level = GetParam();
  StartFill(level);
  ASSERT_TRUE(StepReady()) << Errors();
  ASSERT_TRUE(PaintToEnd()) << Errors();
  EXPECT_TRUE(fs::exists(Fill()->fillColorData()->SavedFinishPath()));
  ASSERT_EQ(FillSeen().finish.size(), 1u);
  EXPECT_EQ(FillSeen().finish[0].Level, level);
  EXPECT_TRUE(Record(level)->Finish());
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}
INSTANTIATE_TEST_SUITE_P(Shipped, FillPlayer, ::testing::Range(0, kShippedPictures));

TEST_F(FillLevel, LeavingAtAnyPointOfTheSetUpLeavesNoCanvasTweenOrRange) {
  // Each frame count lands in another awaited step: loads, the tweens, the 400 ms wait.
  for (int wait : {0, 1, 2, 5, 12, 20, 30}) {
    SCOPED_TRACE("left after " + std::to_string(wait) + " frames");
    host::Camera* cam = camNode->GetComponent<host::Camera>();
    cam->transform()->SetPosition(game::CameraMgrComponent::DefaultCameraPos);
    cam->orthographicSize = game::CameraMgrComponent::DefaultCameraSize;
    StartFill(1);
    Frames(wait);
    const host::NodeRef levelRoot = Fill()->rootNode();
    Game()->Dispose();
    const host::Vector3 at = cam->transform()->position();
    Frames(40);
    EXPECT_EQ(levelRoot.Get(), nullptr);
    EXPECT_EQ(host::Node::FindGlobal("FinishSprite"), nullptr);
    EXPECT_EQ(cam->transform()->position(), at) << "no camera tween runs on";
    host::Vector3 offset;
    EXPECT_FALSE(scene->GetComponent<game::PainterMoveCheckComponent>()->Move({0, 0, 0}, offset));
  }
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}

TEST_F(FillLevel, ASavedStepPastAShortenedPictureIsClampedAndCountsAsFinished) {
  auto record = Record(2);
  record->CurrentStep = 250;
  record->Save();
  StartFill(2);
  ASSERT_TRUE(FramesUntil([&] { return FillFinish() && FillFinish()->Done(); })) << Errors();
  const std::size_t steps = Fill()->fillColorData()->StepImgSettings.size();
  EXPECT_EQ(record->CurrentStep, steps);
  EXPECT_TRUE(record->Finish());
  EXPECT_EQ(Fill()->unitCount(), 0u);
}

TEST_F(FillLevel, TheFKeyConfirmsAtOnceAndAStrayConfirmationChangesNothing) {
  Publish(game::LevelSureFinishEvent{});  // no colour-fill game
  Frame();
  StartFill(0);
  ASSERT_TRUE(StepReady());
  host::Input::FeedKey(host::KeyCode::F, true);
  Frame();
  host::Input::FeedKey(host::KeyCode::F, false);
  EXPECT_EQ(Fill()->curStep(), 1);
  // During the next step's set-up a confirmation would skip it unseen.
  Publish(game::LevelSureFinishEvent{});
  Frame();
  EXPECT_EQ(Fill()->curStep(), 1);
  EXPECT_EQ(Record(0)->CurrentStep, 1);
}

// Done pressed on screen confirms the step (the next one is announced with its number) and the
// press is no paint press; the player's confirmations all go this way.
TEST_F(FillLevel, DonePressedOnScreenConfirmsTheStep) {
  StartFill(0);
  ASSERT_TRUE(PaintStep()) << Errors();
  EXPECT_EQ(Fill()->curStep(), 1);
  EXPECT_EQ(Record(0)->CurrentStep, 1);
  ASSERT_TRUE(StepReady());
  int announced = 0;
  for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) {
    const host::ServiceValue* num = e.name == "colorbig" ? e.Find("Num") : nullptr;
    if (num != nullptr && *num == host::ServiceValue(std::int64_t{1})) ++announced;
  }
  EXPECT_EQ(announced, 1);
}

// The picture left while its snapshot camera is on its way: no orphan camera renders on.
TEST_F(FillLevel, LeavingWhileTheSnapshotCameraLoadsLeavesNoOrphan) {
  StartFill(0);
  while (Fill() && !Fill()->CheckPaintFinish()) {
    ASSERT_TRUE(StepReady()) << Errors();
    host::Input::FeedKey(host::KeyCode::F, true);
    Frame();
    host::Input::FeedKey(host::KeyCode::F, false);
  }
  ASSERT_NE(FillFinish(), nullptr);
  ASSERT_FALSE(FillFinish()->Done());
  Game()->Dispose();
  Frames(5);
  EXPECT_EQ(host::Node::FindGlobal("SnapShotCamera(Clone)"), nullptr);
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}

// A step whose image has none of its pixels gives the coverage measure no samples: it counts as
// painted, as a line level's region does, so the player can finish it.
TEST_F(FillLevel, AStepWithoutCoverageSamplesCanBeFinished) {
  auto* picture = const_cast<game::FillColorData*>(game::FillColorDataFactory::Instance()->GetByLevel(0));
  const auto kept = picture->StepImgSettings.at(0);
  picture->StepImgSettings[0].ColorVal = 12;  // a band no step image uses
  StartFill(0);
  const bool ready = StepReady();
  picture->StepImgSettings[0] = kept;
  ASSERT_TRUE(ready) << Errors();
  auto* progress = scene->GetComponent<game::PainterProgressComponent>();
  ASSERT_EQ(progress->totalCount(), 0);
  Press(ScreenMiddle());
  Frame();
  const host::Vector3 at = Fill()->targetPenPos();
  Steer({at.x + 0.2f, at.y, 0.0f}, [&] { return Fill()->lineCanFinish(); });
  Release();
  Frame();
  EXPECT_TRUE(Fill()->lineCanFinish());
}

TEST_F(FillLevel, ALargerLaterPictureGetsItsOwnBuffer) {
  StartFill(0);
  ASSERT_TRUE(StepReady());
  const auto first = Fill()->showColors().size();
  EXPECT_EQ(first, static_cast<std::size_t>(Fill()->finishTexture()->width() * Fill()->finishTexture()->height()));
  Game()->Dispose();
  Frames(2);
  StartFill(1);
  ASSERT_TRUE(StepReady());
  EXPECT_EQ(Fill()->showColors().size(), static_cast<std::size_t>(Fill()->finishTexture()->width() * Fill()->finishTexture()->height()));
}

TEST_F(FillLevel, AFailedSnapshotWriteIsLoggedAndTheSettlementStillOpens) {
  // A file where the folder should be makes the write fail.
  const auto* picture = game::FillColorDataFactory::Instance()->GetByLevel(3);
  fs::create_directories(fs::path(picture->SavedFinishPath()).parent_path().parent_path());
  std::ofstream(fs::path(picture->SavedFinishPath()).parent_path()) << "x";
  auto record = Record(3);
  record->CurrentStep = static_cast<std::uint8_t>(picture->StepImgSettings.size());
  record->Save();
  StartFill(3);
  ASSERT_TRUE(FramesUntil([&] { return FillFinish() && FillFinish()->Done(); }));
  EXPECT_FALSE(FillFinish()->Saved());
  EXPECT_TRUE(logs.Has(logs.errors, "was not saved")) << Errors();
  EXPECT_EQ(FillSeen().settlement, std::vector<int>{3});
  logs.errors.clear();
}

}  // namespace
}  // namespace fill_test
