// Each level-end, reward and skin window at 720 x 1280, compared with its reference at the
// window group's tolerance: a mean channel difference of at most 2 and at most 1 % of the pixels
// off by more than 24 in a channel (shakes and confetti are frame-stepped, so the pictures repeat).

#include "framework/kernel/TimerComponent.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"
#include "platform/tween/Tween.h"
#include "tests/game/windows/EndWindowsFixture.h"
#include "tests/game/windows/ScreenCompare.h"
#include "tests/game/windows/TextContrast.h"

namespace endwin_test {
namespace {

class EndWindowsScreens : public EndWindowsTest {
 protected:
  void SetUp() override {
    EndWindowsTest::SetUp();
    if (HasFatalFailure()) return;
    backdrop = std::make_unique<windows_test::ScreenBackdrop>(*uiRoot, *rootRes);
  }
  void TearDown() override {
    backdrop.reset();
    EndWindowsTest::TearDown();
  }
  void Compare(const std::string& name) {
    Steps(3);
    windows_test::ExpectScreenLikeReference(*render, name);
    windows_test::ExpectTextsReadable(*render, *uiRoot, name);
  }
  std::unique_ptr<windows_test::ScreenBackdrop> backdrop;
};

TEST_F(EndWindowsScreens, Settlement) {
  user->CurrentPaintGameType().SetValue(1);
  user->GameLevel().SetValue(3);
  user->CurrentGameLevel().SetValue(3);
  Publish(game::PaintFinishEvent{2, 0.875f, 1, 1});
  ASSERT_NE(WaitOpen<game::Window_Settlement>(), nullptr) << Errors();
  Wait(3200);
  host::Tweens::KillAll(true);
  Compare("Settlement");
}

TEST_F(EndWindowsScreens, NewPen) {
  game::OpenWindowWith<game::Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{1, LastBrushId(), 1.0f}, 2);
  ASSERT_NE(WaitOpen<game::Window_NewPen>(), nullptr) << Errors();
  Wait(1700);
  host::Tweens::KillAll(true);
  Compare("NewPen");
}

TEST_F(EndWindowsScreens, Rating) {
  game::OpenWindowWith<game::Window_Evaluate, game::Window_EvaluateVM>(*scene);
  auto* w = WaitOpen<game::Window_Evaluate>();
  ASSERT_NE(w, nullptr) << Errors();
  Steps(30);
  w->Components()->Star(3)->SetIsOn(true);
  Steps(20);
  Compare("Rating");
}

TEST_F(EndWindowsScreens, PushPass) {
  game::OpenWindowWith<game::Window_FillColorPushPass, game::Window_FillColorPushPassVM>(
      *scene, 2, static_cast<const game::ImageData*>(nullptr), true);
  ASSERT_NE(WaitOpen<game::Window_FillColorPushPass>(), nullptr) << Errors();
  Steps(60);
  Compare("PushPass");
}

// Both tabs, with a pen owned but not in use, pens locked by level and pens and boards to be had
// for an advert.
TEST_F(EndWindowsScreens, SkinTabs) {
  user->GameLevel().SetValue(3);
  user->BrushIds().Add(2);
  game::OpenWindowWith<game::Window_BrushSkin, game::Window_BrushSkinVM>(*scene);
  auto* w = WaitOpen<game::Window_BrushSkin>();
  ASSERT_NE(w, nullptr) << Errors();
  Steps(40);
  Compare("SkinPens");
  w->Components()->ArtboardBtn()->SetIsOn(true);
  Steps(10);
  Compare("SkinBoards");
}

}  // namespace
}  // namespace endwin_test
