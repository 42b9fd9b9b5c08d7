/*
 * Runs the whole application from launch to the main scene and on through relaunch, failure, pause
 * and the debug console. The tests set up the environment first, call Launch, then step frames
 * until a phase or scene is reached, and check results through the singletons, the scene tree and
 * the recorded events. Input is fed between frames, since the application reads it as frames run.
 * Relaunch starts again with the user data that the earlier launch stored, which is how the tests
 * see what persists.
 */
#include <algorithm>

#include "framework/kernel/Game.h"
#include "game/data/GameContext.h"
#include "game/data/UserManager.h"
#include "game/paint/DrawScene.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/services/GoogleAdsManager.h"
#include "game/app/ConsoleOverlay.h"
#include "platform/services/Services.h"
#include "tests/game/app/AppFixture.h"

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

// Gives the position of the first match, or -1 when the name is absent, so a missing name sorts
// before every found one.
std::ptrdiff_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : at - names.begin();
}

TEST_F(AppTest, FromLaunchToTheMainSceneInOrderAndResumedOnTheNextLaunch) {
  Launch();
  // An ASSERT, because the lines below dereference the driver, the current scene and the user
  // manager.
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  Screenshot("app_main_scene.png");
  EXPECT_EQ(Driver()->phase(), game::Init::Phase::Running);
  EXPECT_EQ(CurrentScene()->SceneType(), fw::SceneType::Main);
  // The game context outlives the launch scene: it sits on the root scene.
  EXPECT_NE(fw::Root::Instance()->Scene()->GetComponent<game::GameContext>(), nullptr);
  EXPECT_NE(CurrentScene()->GetComponent<game::PainterComponent>(), nullptr);
  EXPECT_NE(host::Node::FindGlobal("ArtboardBg"), nullptr);
  // The launch scene switched on from its own awake step; it was kept until the frame ended.
  auto* scenes = fw::Root::Instance()->Scene()->GetComponent<game::CurrentScenesComponent>();
  EXPECT_EQ(scenes->RetiredCount(), 0u);

  const auto names = Events();
  // This check anchors the chain below. With the first event known to be at 0 or later, each
  // following one must have a larger index, so a missing event (-1) fails too instead of passing
  // as "earlier".
  EXPECT_GE(IndexOf(names, "CameraSize"), 0) << testing::PrintToString(names);
  const std::vector<std::string> order = {"CameraSize", "Architecture_Size", "ABTest", "Crash_Test", "enter_ingame"};
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_LT(IndexOf(names, order[i - 1]), IndexOf(names, order[i])) << order[i - 1] << " before " << order[i]
                                                                      << " in " << testing::PrintToString(names);
  }
  auto& user = *game::UserManager::Instance();
  EXPECT_EQ(user.CurrentGuideId().Value(), 1);  // a first-time player starts the tutorial
  // Taken as a copy, because it is compared with the stored group after the relaunch.
  const std::string group = user.ABTest().Value();
  ASSERT_TRUE(group == "A" || group == "B") << group;
  // With level 1 stored, the next launch no longer counts as a first run: the guide that started
  // at 1 must then be 5, the finished tutorial.
  user.GameLevel().SetValue(1);

  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  // The manager is fetched anew here and below; `user` was taken from the launch before.
  EXPECT_EQ(game::UserManager::Instance()->ABTest().Value(), group);
  EXPECT_EQ(game::UserManager::Instance()->CurrentGameLevel().Value(), 1);
  EXPECT_EQ(game::UserManager::Instance()->CurrentGuideId().Value(), 5);
  // Nothing switches to the painter test scene; asked for, it carries the painting services.
  fw::Root::Instance()->Scene()->GetComponent<game::CurrentScenesComponent>()->ChangeScene(fw::SceneType::Draw);
  ASSERT_EQ(CurrentScene()->SceneType(), fw::SceneType::Draw);
  EXPECT_NE(CurrentScene()->GetComponent<game::DrawState>(), nullptr);
  EXPECT_NE(CurrentScene()->GetComponent<game::PainterMoveCheckComponent>(), nullptr);
  Frame();
  // The artboard's node went with the main scene.
  game::Init::Ins()->OnApplicationQuit();
  Frame();
  EXPECT_EQ(host::Node::FindGlobal("ArtboardBg"), nullptr);
}

TEST_F(AppTest, AStoredGroupOtherThanAOrBIsReplacedAtStart) {
  Launch();
  ASSERT_TRUE(UntilMainScene());
  // Writes a group that the start-up rule does not accept. The next launch draws a new one at
  // random, so the check takes either letter.
  game::UserManager::Instance()->ABTest().SetValue("C");
  Relaunch();
  ASSERT_TRUE(UntilMainScene());
  const std::string group = game::UserManager::Instance()->ABTest().Value();
  EXPECT_TRUE(group == "A" || group == "B") << group;
}

TEST_F(AppTest, AMissingPackageShowsItsErrorAndATapRetries) {
  // The install root has to be set before Launch. It points to an empty folder, so the default
  // package cannot be found and start-up stops in ResourcesFailed.
  installRoot = base / "install";
  fs::create_directories(installRoot);
  Launch();
  ASSERT_TRUE(FramesUntil([] { return Driver() && Driver()->phase() == game::Init::Phase::ResourcesFailed; }));
  EXPECT_NE(Driver()->failure().find("DefaultPackage"), std::string::npos) << Driver()->failure();
  ASSERT_TRUE(Driver()->LoadingText.Get() != nullptr);
  EXPECT_NE(Driver()->LoadingText.Get()->text().find("Tap to try again"), std::string::npos);
  Screenshot("app_package_failed.png");
  // Nothing happens on its own; the player's tap tries again, now with the package in place.
  for (int i = 0; i < 30; ++i) Frame();
  // Half a second's worth of idle frames must not leave the failed phase. The package is copied in
  // only after this, so a retry made without a tap would have nothing to load.
  EXPECT_EQ(Driver()->phase(), game::Init::Phase::ResourcesFailed);
  fs::copy(fs::path(DRAWGAME_PACKAGE_ROOT), installRoot, fs::copy_options::recursive);
  // Press and release are fed with a frame between them, so that the application sees the button
  // held down in one frame and let go in a later one.
  host::Input::FeedPointerButton(0, true, {360, 640});
  Frame();
  host::Input::FeedPointerButton(0, false, {360, 640});
  ASSERT_TRUE(UntilMainScene()) << Driver()->failure();
}

TEST_F(AppTest, ResumeOffersAnAppOpenAdOnlyAfterLeavingForAnotherApp) {
  Launch();
  ASSERT_TRUE(UntilMainScene());
  // Counts over all events recorded so far, so the two checks below are cumulative: 0 after the
  // first resume, then 1 in total after the second.
  auto count = [&] {
    auto names = Events();
    return std::count(names.begin(), names.end(), "ad_splash_shouldshow");
  };
  auto pauseAndResume = [&](bool adShown) {
    // The flag is set before the pause, because it tells the resume whether the player was away
    // for an ad of the game's own. The 45 frames afterwards leave time for an offer that does not
    // come at once; without them a count of 0 would prove little.
    game::GoogleAdsManager::Instance()->HasShowAd = adShown;
    Driver()->OnApplicationPause(true);
    Frame();
    Driver()->OnApplicationPause(false);
    for (int i = 0; i < 45; ++i) Frame();  // 0.75 s
  };
  pauseAndResume(true);  // back from our own full-screen ad
  EXPECT_EQ(count(), 0);
  pauseAndResume(false);  // back from another application
  EXPECT_EQ(count(), 1);
}

TEST_F(AppTest, DebugCommandsRefuseBadArguments) {
  platform = host::RuntimePlatform::LinuxEditor;  // the editor always has the console
  Launch();
  ASSERT_TRUE(UntilMainScene());
  auto& console = host::Services::Console();
#ifdef DRAWGAME_DEVELOPMENT
  EXPECT_TRUE(console.IsCreated());
  auto& user = *game::UserManager::Instance();
  struct Case {
    const char* line;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{{"JumpLevel 0", true}, {"JumpLevel -3", true}, {"DrawSpeed -1", true},
                                         {"DrawSpeed 0", true}, {"PenDrawRange 0", true}, {"Lerp 1000", true},
                                         {"Lerp 3", false}, {"DrawSpeed 42.5", false}, {"PenDrawRange 30", false}}) {
    // The old output size is kept so that only a line printed by this command counts. Otherwise
    // "out of range" from the row before would be taken for a refusal of an accepted command.
    const std::size_t before = console.Output().size();
    console.Execute(c.line);
    const bool printedRefusal = console.Output().size() > before &&
                                console.Output().back().find("out of range") != std::string::npos;
    EXPECT_EQ(printedRefusal, c.refused) << c.line;
  }
  // The values come from the three accepted rows, which run after the refused ones.
  EXPECT_EQ(user.CurrentLerpCount().Value(), 3);
  EXPECT_FLOAT_EQ(user.CurrentDrawSpeed().Value(), 42.5f);
  EXPECT_FLOAT_EQ(user.CurrentPenDrawRange().Value(), 30.0f);
  console.Execute("JumpLevel 12");
  // The finish handlers advance the level once: play goes on with level number 12 (index 11).
  EXPECT_EQ(user.GameLevel().Value(), 11);

  // In the window: the key opens the console over the game, typed text runs on Return.
  auto* overlay = host::Node::FindGlobal("DebugConsole")->GetComponent<game::ConsoleOverlay>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->IsOpen());
  // Each key is fed as down, a frame, then up. The release lets the next press of the same key
  // count as a new one.
  host::Input::FeedKey(game::ConsoleOverlay::kToggleKey, true);
  Frame();
  host::Input::FeedKey(game::ConsoleOverlay::kToggleKey, false);
  // The stray "x" is there for Backspace to remove: "Lerp 7x" becomes "Lerp 7", and Return runs
  // it. The count changing from 3 to 7 shows that typing, deleting and running all worked.
  host::Input::FeedText("Lerp 7x");
  Frame();
  host::Input::FeedKey(host::KeyCode::Backspace, true);
  Frame();
  host::Input::FeedKey(host::KeyCode::Backspace, false);
  host::Input::FeedKey(host::KeyCode::Return, true);
  Frame();
  host::Input::FeedKey(host::KeyCode::Return, false);
  EXPECT_TRUE(overlay->IsOpen());
  EXPECT_EQ(user.CurrentLerpCount().Value(), 7);
  // A bad value typed in the window meets the same range check as one passed to Execute, and its
  // refusal is the last output line.
  host::Input::FeedText("Lerp 0");
  Frame();
  host::Input::FeedKey(host::KeyCode::Return, true);
  Frame();
  host::Input::FeedKey(host::KeyCode::Return, false);
  Screenshot("app_debug_console.png");
  EXPECT_NE(console.Output().back().find("out of range"), std::string::npos);
  host::Input::FeedKey(game::ConsoleOverlay::kToggleKey, true);
  Frame();
  host::Input::FeedKey(game::ConsoleOverlay::kToggleKey, false);
  EXPECT_FALSE(overlay->IsOpen());
#else
  // Without DRAWGAME_DEVELOPMENT there is no console and no command to find, even with the editor
  // platform set above.
  EXPECT_FALSE(console.IsCreated());
  EXPECT_EQ(console.Find("JumpLevel"), nullptr);
#endif
}

}  // namespace
