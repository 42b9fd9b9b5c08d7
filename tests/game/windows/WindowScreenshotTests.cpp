// Screenshots of each window at 720 x 1280 in the build's test folder, compared with the
// references under reference/: a mean channel difference of at most 2 and at most 1 % of pixels
// off by more than 24 in a channel. DRAWGAME_UPDATE_REFERENCES=1 writes the references anew.

#include <cmath>
#include <cstdlib>

#include "framework/kernel/EventSystem.h"
#include "game/data/ImageData.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Login.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "tests/game/windows/ScreenCompare.h"
#include "tests/game/windows/TextContrast.h"
#include "tests/game/windows/WindowsFixture.h"

namespace windows_test {
namespace {

// Drives the real windows through the states a player meets and hands each one to Compare, which
// checks the screen against a stored picture and the texts for readability. Each test opens
// windows on the main scene, moves them on with events, presses or the guide id, and lets frames
// run so that animations settle. Prepare puts the player at level 5 before the base fixture starts
// the game. The backdrop lives from SetUp to TearDown, inside the lifetime of the fixture's uiRoot
// and rootRes.
class WindowScreenshotTest : public WindowsTest {
 protected:
  void Prepare(game::UserManager& u) override {
    u.GameLevel().SetValue(5);
    u.CurrentGameLevel().SetValue(5);
    u.CurrentGuideId().SetValue(5);
    u.CurrentPaintGameType().SetValue(1);
  }
  void SetUp() override {
    WindowsTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // backdrop would be built on a fixture that is only half set up.
    if (HasFatalFailure()) return;
    backdrop = std::make_unique<ScreenBackdrop>(*uiRoot, *rootRes);
  }
  void TearDown() override {
    backdrop.reset();
    WindowsTest::TearDown();
  }
  void Compare(const std::string& name) {
    Steps(3);
    ExpectScreenLikeReference(*render, name);
    ExpectTextsReadable(*render, *uiRoot, name);
  }
  void Publish(auto e) {
    fw::EventSystem::Instance()->Publish(*scene, e);
    Step();
  }
  std::unique_ptr<ScreenBackdrop> backdrop;
};

TEST_F(WindowScreenshotTest, HudInEachPhase) {
  auto* hud = Open<game::Window_Main, game::Window_MainVM>();
  ASSERT_NE(hud, nullptr);
  Steps(10);
  Compare("Window_Main_tracing");
  const auto& colors = game::ImageDataFactory::Instance()->Get(game::ImageLevelDataFactory::Instance()->GetLevel(5))->PaintColors;
  // The modulo keeps the indices valid for short palettes: with two colours the third index is 2 %
  // 2 = 0, so the first colour is offered twice.
  Publish(game::StartChooseColorEvent{colors.at(0), colors.at(1 % colors.size()), colors.at(2 % colors.size())});
  Steps(5);
  Compare("Window_Main_colours");
  Press(hud->Components()->Color1());
  Publish(game::LevelCanFinishEvent{});
  hud->ShowFinishBtn();
  Steps(5);
  // The shake is random in time; the finish phase is shot with the button at rest.
  host::Tweens::KillAll(false);
  // The scale is set by hand because a killed shake can leave the button at whatever size it had
  // in that frame.
  hud->Components()->BtnFinish()->node()->transform()->SetLocalScale({1, 1, 1});
  Compare("Window_Main_finish");
}

TEST_F(WindowScreenshotTest, Popups) {
  Open<game::Window_Main, game::Window_MainVM>();
  auto* s = Open<game::Window_Setting, game::Window_SettingVM>();
  // A fixed text keeps the picture independent of the version the window would show.
  s->Components()->Version()->SetText("version_1.0_A");
  Compare("Window_Setting");
  mainUi->Close<game::Window_Setting>();
  Steps(20);
  Open<game::Window_Tips, game::Window_TipsVM>(std::string("Complete level 5 to unlock"));
  Compare("Window_Tips");
  // This closes the HUD as well, so it is opened again below to stand behind the network notice.
  mainUi->CloseAll();
  Steps(20);
  Open<game::Window_Main, game::Window_MainVM>();
  Open<game::Window_NoHasNetwork, game::Window_NoHasNetworkVM>(std::string("Please check your connection and try again!"));
  Compare("Window_NoHasNetwork");
}

TEST_F(WindowScreenshotTest, GuideAndLogin) {
  auto* hud = Open<game::Window_Main, game::Window_MainVM>();
  // The tutorial road as the HUD drives it: tracing, colours offered, the first stroke to come.
  auto panelShown = [&](auto panel) {
    return StepsUntil([&] {
      auto* g = mainUi->Get<game::Window_Guide>();
      // The window and its components can still be null while it loads, so both are tested before
      // the member pointer picks the panel.
      return g != nullptr && g->Components() != nullptr && (g->Components()->*panel)() != nullptr &&
             (g->Components()->*panel)()->activeInHierarchy();
    });
  };
  user->CurrentGuideId().SetValue(1);
  ASSERT_TRUE(panelShown(&game::Window_GuideComponent::FirstGuide));
  Steps(30);
  Compare("Window_Guide_step1");
  const auto& colors = game::ImageDataFactory::Instance()->Get(game::ImageLevelDataFactory::Instance()->GetLevel(5))->PaintColors;
  // The palette's first colour goes second here, and the test then presses Color2.
  Publish(game::StartChooseColorEvent{colors.at(1 % colors.size()), colors.at(0), colors.at(2 % colors.size())});
  ASSERT_TRUE(panelShown(&game::Window_GuideComponent::SecondGuide));
  Steps(30);
  Compare("Window_Guide_step2");
  Press(hud->Components()->Color2());
  ASSERT_TRUE(panelShown(&game::Window_GuideComponent::ThirdGuide));
  Steps(30);
  Compare("Window_Guide_step3");
  user->CurrentGuideId().SetValue(4);
  mainUi->Close<game::Window_Guide>();
  user->CurrentGuideId().SetValue(5);
  game::GuideType type;
  type.IsFirstCollectionGuide = true;
  type.Target = hud->Components()->BtnGallery()->node();
  type.Dec = "Unlock a new Collection!";
  game::OpenGuide(*scene, type);
  Steps(60);
  host::Tweens::KillAll(false);
  Compare("Window_Guide_collection");
  mainUi->CloseAll();
  // The login window is created on the root scene, so it does not pass through mainUi or Open.
  auto vm = RootScene().AddComponent<game::Window_LoginVM>(nullptr);
  auto r = RootScene().GetComponent<fw::UIComponent>()->CreateWindow<game::Window_Login>(vm);
  ASSERT_TRUE(StepsUntil([&] { return r->IsDone(); }));
  (void)r->Result()->Show(true);
  // The bar as it runs, caught part way.
  ASSERT_TRUE(StepsUntil([&] { return r->Result()->CurProgress() >= 0.5f; }));
  // Compare runs three more frames, so the bar stands slightly beyond the point where the wait
  // ended.
  Compare("Window_Login");
}

}  // namespace
}  // namespace windows_test
