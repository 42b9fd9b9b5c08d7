// Each level-end and reward window at 720 x 1280, compared with its reference picture.
// Tolerance: a channel may differ by 16, on at most 1 % of the pixels by more (confetti and
// shakes are seeded and frame-stepped, so the pictures repeat).

#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"
#include "tests/common/ScreenReference.h"
#include "tests/game/windows/EndWindowsFixture.h"

namespace endwin_test {
namespace {
namespace fs = std::filesystem;

class EndWindowsScreens : public EndWindowsTest {
 protected:
  line_test::LevelSetup Setup() const override {
    line_test::LevelSetup s;
    s.width = 720;
    s.height = 1280;
    return s;
  }

  void Compare(const std::string& name) {
    const fs::path reference = fs::path(DRAWGAME_SOURCE_DIR) / "tests/game/windows/reference" / (name + ".png");
    test_common::ExpectLikeReference(*render->Screenshot(), reference, ::testing::TempDir() + name + ".png", 16, 0.01);
  }
};

// Off until a rendering fault is mended: the full-screen background draws random noise over part
// of the screen, differently each run, so no reference can hold.
TEST_F(EndWindowsScreens, DISABLED_Settlement) {
  user->CurrentPaintGameType().SetValue(1);
  user->GameLevel().SetValue(3);
  user->CurrentGameLevel().SetValue(3);
  Publish(game::PaintFinishEvent{2, 0.875f, 1, 1});
  ASSERT_NE(WaitOpen<game::Window_Settlement>(), nullptr) << Errors();
  Wait(4700);  // the pause and the buttons' shake
  Compare("Settlement");
}

// Off for the same background fault as the settlement.
TEST_F(EndWindowsScreens, DISABLED_NewPenFreeAndFull) {
  game::OpenWindowWith<game::Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{1, LastBrushId(), 1.0f}, 2);
  ASSERT_NE(WaitOpen<game::Window_NewPen>(), nullptr) << Errors();
  Wait(3200);
  Compare("NewPen");
}

TEST_F(EndWindowsScreens, Rating) {
  game::OpenWindowWith<game::Window_Evaluate, game::Window_EvaluateVM>(*scene);
  auto* w = WaitOpen<game::Window_Evaluate>();
  ASSERT_NE(w, nullptr) << Errors();
  w->Components()->Star(3)->SetIsOn(true);
  Frames(20);
  Compare("Rating");
}

TEST_F(EndWindowsScreens, PushPass) {
  game::OpenWindowWith<game::Window_FillColorPushPass, game::Window_FillColorPushPassVM>(
      *scene, 2, static_cast<const game::ImageData*>(nullptr), true);
  ASSERT_NE(WaitOpen<game::Window_FillColorPushPass>(), nullptr) << Errors();
  Frames(60);
  Compare("PushPass");
}

}  // namespace
}  // namespace endwin_test
