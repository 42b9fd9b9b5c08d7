/*
 * Runs colour-fill levels from a test and records what they announce. StartFill attaches the game
 * to the scene, StepReady runs frames until drawing is allowed, and PaintStep presses, steers over
 * the points from StepPoints and releases, then confirms with Done; PaintToEnd repeats this until
 * the picture is finished. Finish events and settlement openings land in the shared FillSeen
 * record, which SetUp empties. The level can go away between frames, so the accessors answer null
 * and callers have to check.
 */
#pragma once

// A colour-fill level on the line-level loop: the same package, player state and painting
// services, plus the colour-fill types. The scripted player steers the pen over lattice points
// of each step's own pixels until the step passes its threshold, then confirms it.

#include <set>

#include "game/paint/FillColorFinish.h"
#include "game/paint/FillColorGame.h"
#include "tests/game/paint/LineLevelFixture.h"

namespace fill_test {

struct FillHeard {
  std::vector<game::FillColorFinishEvent> finish;
  std::vector<int> settlement;
  int canFinish = 0;
};
// A function-local static lives as long as the process, so the handler and the settlement hook can
// reach it without the test object, and entries would carry over from test to test without the
// reset in SetUp.
inline FillHeard& FillSeen() {
  static FillHeard heard;
  return heard;
}

class RecordFillFinish final : public fw::AEvent<game::FillColorFinishEvent> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, game::FillColorFinishEvent a) override {
    FillSeen().finish.push_back(a);
    co_return;
  }
};

class FillColorTest : public line_test::LineLevelTest {
 protected:
  void AddTypes(fw::TypeList& types) override {
    game::AddMainSceneHandler<RecordFillFinish>(types);
  }
  void SetUp() override {
    FillSeen() = FillHeard{};
    // Set before the base SetUp, so the hook is in place for whatever that starts; TearDown clears
    // it because it is static and would outlive the test.
    game::FillColorWindows::OpenSettlement = [](fw::Scene&, int level) { FillSeen().settlement.push_back(level); };
    LineLevelTest::SetUp();
  }
  void TearDown() override {
    game::FillColorWindows::OpenSettlement = nullptr;
    LineLevelTest::TearDown();
  }

  static int LevelCount() { return static_cast<int>(game::FillColorLevelDataFactory::Instance()->GetAll().size()); }
  // Also serves as a getter, since adding a level that already has a record returns that same
  // record.
  std::shared_ptr<game::FillColorOneLevelStoreData> Record(int level) { return user->FillColorStoreData()->AddLevelStoreData(level); }

  void StartFill(int level) {
    Record(level);
    scene->AddComponent<game::FillColorGame>(level);
  }
  game::FillColorGame* Game() const { return scene ? game::FillColorGame::OfScene(*scene) : nullptr; }
  game::FillColorPaint* Fill() const { return Game() ? Game()->GetComponent<game::FillColorPaint>() : nullptr; }
  game::FillColorFinish* FillFinish() const { return Game() ? Game()->GetComponent<game::FillColorFinish>() : nullptr; }
  bool StepReady() { return FramesUntil([&] { return Fill() && Fill()->canDraw(); }); }

  // Lattice points of the current step's pixels inside its movement polygon, row by row.
  std::vector<host::Vector3> StepPoints(int lattice) {
    auto* f = Fill();
    const auto pixels = f->stepPixels(static_cast<std::uint8_t>(f->curStep()));
    const int w = f->finishTexture()->width();
    // A set, because membership is asked once per lattice point; pixels are numbered row by row as
    // y * width + x.
    std::set<std::uint32_t> own(pixels.begin(), pixels.end());
    auto* range = f->rangeNode() ? f->rangeNode()->GetComponent<host::PolygonCollider2D>() : nullptr;
    std::vector<host::Vector3> points;
    bool flip = false;
    // Starts half a spacing in from the edge: a lattice of 20 visits 10, 30, 50 and so on.
    for (int y = lattice / 2; y < f->finishTexture()->height(); y += lattice) {
      std::vector<host::Vector3> row;
      for (int x = lattice / 2; x < w; x += lattice) {
        if (own.count(static_cast<std::uint32_t>(y * w + x)) == 0) continue;
        host::Vector3 p = CanvasToWorld(static_cast<float>(x), static_cast<float>(y));
        if (range != nullptr && !range->OverlapPoint({p.x, p.y})) continue;
        row.push_back(p);
      }
      // Turns every second non-empty row around, so the pen sweeps back and forth instead of
      // dragging across the picture to start each row. Empty rows do not count, which keeps the
      // alternation intact.
      if (flip) std::reverse(row.begin(), row.end());
      if (!row.empty()) flip = !flip;
      points.insert(points.end(), row.begin(), row.end());
    }
    return points;
  }
  bool Steer(const host::Vector3& target, const std::function<bool()>& stop) {
    // The pen position is looked up anew on each call, and an empty optional stands for a level
    // that has gone.
    return Steering([this]() -> std::optional<host::Vector3> {
             if (auto* f = Fill()) return f->targetPenPos();
             return std::nullopt;
           }).To(pointer, target, 40, stop);
  }
  // Paints the current step past its threshold; confirms it by pressing Done.
  bool PaintStep(bool confirm = true) {
    if (!StepReady()) return false;
    // A vanished level counts as done, which ends the loops without touching a null Fill(); the
    // null check before the final return then reports it as a failure when confirming.
    auto done = [&] { return Fill() == nullptr || Fill()->lineCanFinish(); };
    for (int pass = 0; pass < 6 && !done(); ++pass) {
      Press(ScreenMiddle());
      Frame();
      // Passes use spacings 20, 13, 8 and then the same again, so later ones reach pixels that the
      // coarse lattice stepped over.
      for (const auto& target : StepPoints(pass % 3 == 0 ? 20 : pass % 3 == 1 ? 13 : 8)) {
        Steer(target, done);
        if (done()) break;
      }
      Release();
      Frame();
    }
    if (!done()) return false;
    if (confirm) {
      // Noted before Done is pressed, since a confirmed step must raise curStep by exactly one.
      const int step = Fill()->curStep();
      return PressDone() && Fill() != nullptr && Fill()->curStep() == step + 1;
    }
    return true;
  }
  bool PaintToEnd() {
    while (Fill() && !Fill()->CheckPaintFinish()) {
      const int step = Fill()->curStep();
      if (!PaintStep()) {
        // ADD_FAILURE records the failure but does not leave the function; without the return the
        // loop would try the same step again.
        ADD_FAILURE() << "step " << step << " of colour-fill level " << Fill()->curLevel() << " did not pass its threshold";
        return false;
      }
      // Progress is saved after each confirmed step.
      EXPECT_EQ(Record(Fill()->curLevel())->CurrentStep, step + 1);
    }
    return FramesUntil([&] { return FillFinish() && FillFinish()->Done(); });
  }
};

}  // namespace fill_test
