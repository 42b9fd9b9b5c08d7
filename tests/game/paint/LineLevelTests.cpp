/*
 * Plays whole levels through the fixture, from tracing the lines to painting the regions, and
 * checks the events, the player's progress and the snapshot written at the end. Both tests read
 * what happened from Seen(), which gathers events across plays until it is cleared. The first
 * plays level 0 twice and compares the snapshots byte for byte; the second mixes right and wrong
 * colours and checks the score.
 */
#include <fstream>
#include <iterator>

#include "tests/game/paint/LineLevelFixture.h"

namespace line_test {
namespace {

// A file that can't be opened gives an empty string, not an error, so callers must check for empty
// before comparing two results.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ScriptedLevel : public LineLevelTest {
 protected:
  LevelSetup Setup() const override { return {"A", 720, 1280, 1.0f / 60.0f}; }

  // Plays level 0 with the right colours; the snapshot's bytes.
  std::string PlayFirstLevel(bool screenshots) {
    StartLevel(0);
    // Line() is tested first because it can be null while the level loads. The checks here are
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(FramesUntil([&] { return Line() && Line()->Loaded() && Line()->currentLine(); })) << Errors();
    if (screenshots) {
      Press(ScreenMiddle());
      FramesUntil([&] { return Line()->currentLine()->MovePercent() > 0.5f; });
      Screenshot("line_tracing.png");
      Release();
      Frame();
    }
    EXPECT_TRUE(TraceAll()) << Errors();
    const int strokes = static_cast<int>(Line()->currentImageData()->DotLinePaths.size());
    EXPECT_EQ(static_cast<int>(Seen().lineFinish.size()), strokes);
    if (screenshots) {
      EXPECT_TRUE(WaitRegion());
      Publish(game::ChosenColorEvent{RightColor()});
      Press(ScreenMiddle());
      Frame();
      auto points = SweepPoints(0);
      for (std::size_t i = 0; i < points.size() / 2; ++i) SteerTo(points[i]);
      Screenshot("line_painting.png");
      Release();
      Frame();
    }
    EXPECT_TRUE(PaintAll()) << Errors();
    if (screenshots) {
      Frames(70);  // the score effect has gone
      Screenshot("line_finished.png");
    }
    // Without a finished picture the path stays empty, so the caller gets no bytes instead of a
    // null dereference here.
    const std::string snapshot = Finished() ? Finished()->currentImageData()->SnapShotPath() : std::string();
    if (screenshots && fs::exists(snapshot)) fs::copy_file(snapshot, ::testing::TempDir() + "line_snapshot.png", fs::copy_options::overwrite_existing);
    return ReadBytes(snapshot);
  }
};

TEST_F(ScriptedLevel, TracesPaintsScoresWritesTheSnapshotAndRaisesTheLevelTheSameWayTwice) {
  const std::string first = PlayFirstLevel(true);
  ASSERT_EQ(Seen().paintFinish.size(), 1u);
  EXPECT_FLOAT_EQ(Seen().paintFinish[0].ColorSuccessProgress, 1.0f);
  EXPECT_EQ(Seen().paintFinish[0].Level, 0) << "the level played, not the one it advanced to";
  ASSERT_EQ(Seen().levelFinish.size(), 1u);
  EXPECT_EQ(user->GameLevel().Value(), 1);
  EXPECT_EQ(user->CurrentGameLevel().Value(), 1);
  EXPECT_TRUE(user->ClearanceLevels().Contains(0));
  auto decoded = host::DecodeImage(reinterpret_cast<const std::uint8_t*>(first.data()), first.size(), "snapshot");
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width(), 256);
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();

  // A fresh data folder and the same play give the same picture, byte for byte.
  scene->GetComponent<game::PaintGameFsm>()->Dispose();
  Frame();
  // PlayFirstLevel expects exactly one lineFinish per stroke, so events left from the first play
  // would break its count.
  Seen().Clear();
  OpenDataFolder("data2");
  user->GameLevel().SetValue(0);
  const std::string second = PlayFirstLevel(false);
  // Two missing snapshots would compare equal, so this must come before the comparison.
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(first == second) << "snapshots differ: " << first.size() << " and " << second.size() << " bytes";
}

TEST_F(ScriptedLevel, AMixOfColoursScoresTheShareOfRightRegionsAndAReplayLeavesTheLevelAlone) {
  StartLevel(FirstLevelWithRegions(3), 2);
  ASSERT_TRUE(TraceAll()) << Errors();
  const std::size_t regions = Paint()->currentImageData()->PaintPaths.size();
  ASSERT_GE(regions, 2u);
  float expected = 0.0f;
  // Even regions get the right colour: with three regions, 0 and 2 are right and expected ends at
  // 2/3.
  ASSERT_TRUE(PaintAll([&](int region) {
    if (region % 2 == 0) {
      expected += 1.0f / static_cast<float>(regions);
      return RightColor();
    }
    return WrongColor();
  })) << Errors();
  ASSERT_EQ(Seen().paintFinish.size(), 1u);
  EXPECT_FLOAT_EQ(Seen().paintFinish[0].ColorSuccessProgress, expected);
  EXPECT_TRUE(Seen().levelFinish.empty()) << "a replayed picture does not advance the player";
  EXPECT_EQ(user->GameLevel().Value(), 0);
  EXPECT_TRUE(fs::exists(Finished()->currentImageData()->SnapShotPath()));
}

}  // namespace
}  // namespace line_test
