// The login bar against the table load and the app-open ad, the guide's panels, the settings
// switches and the debug unlock, and the notices (the no-network one coming back while offline).

#include <cmath>

#include "framework/kernel/EventSystem.h"
#include "game/services/GoogleAdsManager.h"
#include "game/services/ServicesSettings.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Login.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "platform/render/Camera.h"
#include "platform/services/Services.h"
#include "tests/game/windows/WindowsFixture.h"

namespace windows_test {
namespace {

// ----------------------------------------------------------------------------------------- login
class LoginTest : public WindowsTest {
 protected:
  // Reads `guide` and `appOpenFill` during set-up, so derived fixtures set them before calling the
  // base SetUp. With `appOpenFill` off, ad loads get no fill by default.
  void Prepare(game::UserManager& u) override {
    u.CurrentGuideId().SetValue(guide);
    if (!appOpenFill) kit->ads->defaultLoad.fill = false;
  }
  // Creates the login window ahead of the table load, since the bar has to show that load from its
  // start. The scene change is replaced by a record of its type and frame, so the test stays in
  // its own scene.
  void BeforeTables() override {
    loading = host::Node::Create("LoadingImage");
    game::WindowHooks::Current().changeScene = [this](fw::Scene&, fw::SceneType type) {
      changes.push_back(type);
      // `frame` advances only inside RunOut, so the recorded number counts from the start of that
      // call; a change made before it would read 0.
      changedAtFrame = frame;
    };
    // The view model gets a bare pointer to the loading image; the `loading` member keeps the node
    // alive for the whole test.
    auto vm = RootScene().AddComponent<game::Window_LoginVM>(loading.get());
    auto r = rootUi()->CreateWindow<game::Window_Login>(vm);
    // The window comes asynchronously and is shown from the callback. If creating it failed,
    // nothing is shown, and the test notices through Login() returning null.
    r->Callbackable()->OnCallback([](fw::IProgressResult<float, std::shared_ptr<game::Window_Login>>& d) {
      if (!d.Exception()) (void)d.Result()->Show(false);
    });
    login = r;
  }
  fw::UIComponent* rootUi() { return RootScene().GetComponent<fw::UIComponent>(); }
  game::Window_Login* Login() { return rootUi()->Get<game::Window_Login>(); }
  // Frames until the login has closed, counting them.
  void RunOut(int maxFrames) {
    // Text and fill are read before the step, so both belong to the same drawn frame. The window
    // can close during the step, so it is looked up again before its progress is used. When
    // maxFrames runs out first, the loop just ends and the caller has to check that the login is
    // gone.
    for (int i = 0; i < maxFrames && Login() != nullptr; ++i) {
      ++frame;
      const float before = Login()->CurProgress();
      texts.push_back(Login()->Components()->ScrollBarDec()->text());
      fills.push_back(Login()->Components()->ScrollBar()->fillAmount());
      Step();
      if (Login() != nullptr) fastest = std::max(fastest, Login()->CurProgress() - before);
    }
  }
  int guide = 1;
  bool appOpenFill = true;
  // The largest advance of the bar seen in a single frame, which is how the tests check its speed
  // limit.
  float fastest = 0;
  // The -1 stays if the scene never changed; the tests therefore check the number of changes
  // before they trust the frame.
  int frame = 0, changedAtFrame = -1;
  std::vector<fw::SceneType> changes;
  std::vector<std::string> texts;
  std::vector<float> fills;
  std::shared_ptr<host::Node> loading;
  std::shared_ptr<fw::UIComponent::CreateResult<game::Window_Login>> login;
};

TEST_F(LoginTest, FirstRunChangesSceneAtOnceWithoutTheAppOpenAdAndTheBarTakesAtLeastASecond) {
  ASSERT_NE(Login(), nullptr);
  // A full bar needs at least 60 frames, so 400 leaves ample room for the load and the closing.
  RunOut(400);
  EXPECT_EQ(Login(), nullptr) << "the window closes once the bar has run out";
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], fw::SceneType::Launch);
  EXPECT_LE(changedAtFrame, 2) << "a first run does not wait for the ad";
  // At 60 frames a second, a sixtieth of the bar per frame means at least 60 frames from empty to
  // full; the small addend only absorbs rounding.
  EXPECT_LE(fastest, 1.0f / 60.0f + 1e-4f) << "one full bar a second at most";
  EXPECT_FALSE(loading->activeSelf()) << "the launch scene's loading image goes";
  EXPECT_TRUE(kit->ads->Banners().empty()) << "no banner during the tutorial";
  // The text is the bar's own value in whole percent on every frame, the scene change included.
  ASSERT_EQ(texts.size(), fills.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The expected text is computed from the recorded fill with the window's own rounding, so a
    // label that lags even one frame behind the bar fails here.
    EXPECT_EQ(texts[i], std::to_string(game::Window_Login::PercentShown(fills[i])) + "%") << "frame " << i;
  }
  EXPECT_EQ(texts.back(), "100%") << "the last frame shows the full bar";
  EXPECT_NEAR(fills.back(), 1.0f, 1e-4f);
  // The percentage is cut, not rounded: 0.579 is 57.9 percent and shows 57. A bar short of full
  // only by float error, such as 0.9999997, must still show 100.
  for (auto [shown, text] : {std::pair{0.579f, "57"}, std::pair{0.9999997f, "100"}, std::pair{0.0f, "0"}}) {
    EXPECT_EQ(std::to_string(game::Window_Login::PercentShown(shown)), text) << shown;
  }
}

class LoginAfterTutorialTest : public LoginTest {
 protected:
  // Step 5 takes the login down its other road: with the tutorial over, it waits for the app-open
  // ad and shows a banner.
  void SetUp() override {
    guide = 5;
    LoginTest::SetUp();
  }
};

TEST_F(LoginAfterTutorialTest, AReadyAppOpenAdEndsTheWaitAndIsShownWithTheBanner) {
  // 900 frames are 15 seconds, longer than the full 12-second wait, so a login that ignored the ad
  // would still finish and fail on the frame check instead of hanging.
  RunOut(900);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_LT(changedAtFrame, 12 * 60) << "the ad became ready before the 12 s were up";
  EXPECT_FALSE(kit->ads->Banners().empty());
  EXPECT_TRUE(game::GoogleAdsManager::Instance()->IsAutoLoadAd);
  int shows = 0;
  // Shows are added up over every ad object of the unit, so a second showing counts even if it
  // came from another object.
  for (const auto& ad : kit->ads->Ads(game::ServicesSettings::Current().units.appOpen)) shows += ad->shows;
  EXPECT_EQ(shows, 1);
}

class LoginNoAdTest : public LoginAfterTutorialTest {
 protected:
  void SetUp() override {
    appOpenFill = false;
    LoginAfterTutorialTest::SetUp();
  }
};

// An ad that failed but may still load on a retry is waited for. After the full wait the bar is
// full, so the window closes a frame after the switch, before the loading image's hand-over.
TEST_F(LoginNoAdTest, WithoutAnAdTheSceneChangesAfterTwelveSecondsAndTheLoadingImageStillGoes) {
  RunOut(1200);
  ASSERT_EQ(changes.size(), 1u);
  // Only once the next retry falls after the wait's end does it end early.
  EXPECT_GT(changedAtFrame, 11 * 60);
  EXPECT_LE(changedAtFrame, 12 * 60 + 3);
  EXPECT_EQ(Login(), nullptr);
  // The login is gone before the loading image is handed over, so another second is run to let
  // that finish on its own.
  Steps(60);
  EXPECT_FALSE(loading->activeSelf()) << "the loading image stays over the world";
}

class LoginAdRefusedForGoodTest : public LoginAfterTutorialTest {
 protected:
  // Fails the load as LoginNoAdTest does, but with an error whose last field is true. That
  // difference alone turns a wait of over 660 frames into one of less than 30.
  void Prepare(game::UserManager& u) override {
    LoginAfterTutorialTest::Prepare(u);
    kit->ads->defaultLoad.fill = false;
    kit->ads->defaultLoad.error = host::AdError{0, "no ads here", true};
  }
};

TEST_F(LoginAdRefusedForGoodTest, AnAdThatCannotComeIsNotWaitedFor) {
  RunOut(1200);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_LT(changedAtFrame, 30);
  Steps(60);
  EXPECT_FALSE(loading->activeSelf());
}

// ----------------------------------------------------------------------------------------- guide
class GuideTest : public WindowsTest {
 protected:
  // The step is written before the guide opens, because the panels are chosen from it. The window
  // arrives asynchronously, hence the wait, and three more frames let it settle. On a timeout the
  // result is null, so callers assert it.
  game::Window_Guide* OpenGuide(int step, game::GuideType type = {}) {
    user->CurrentGuideId().SetValue(step);
    game::OpenGuide(*scene, std::move(type));
    EXPECT_TRUE(StepsUntil([&] { return mainUi->Get<game::Window_Guide>() != nullptr; }));
    Steps(3);
    return mainUi->Get<game::Window_Guide>();
  }
  // Takes this one event type instead of a template, so that tests can pass a bare {show,
  // goodLine} pair, from which a template could deduce no type.
  void Publish(game::UIGuideShowHide e) {
    fw::EventSystem::Instance()->Publish(*scene, e);
    Step();
  }
  // The node must carry a CanvasGroup; it is dereferenced unchecked.
  static float Alpha(host::Node* n) { return n->GetComponent<host::CanvasGroup>()->alpha; }
};

TEST_F(GuideTest, FingerDownAndUpFadeTheFirstPanelAndAGoodLineShowsTheLiftPanel) {
  auto* g = OpenGuide(1);
  ASSERT_NE(g, nullptr);
  auto* c = g->Components();
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 1.0f);
  // First field false: the finger went down and the instruction fades. First field true brings it
  // back, unless the second field reports a good line, in which case the lift panel takes its
  // place.
  Publish({false, false});
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 0.0f);
  Publish({true, false});
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 1.0f);
  EXPECT_FALSE(Active(c->PutUpGuide()));
  Publish({true, true});
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 0.0f);
  EXPECT_TRUE(Active(c->PutUpGuide()));
  EXPECT_FLOAT_EQ(Alpha(c->PutUpGuide()), 1.0f);
  SaveShot("Window_Guide_lift.png");
}

// One instruction at a time: a line that ends under the held button asks for a lift, never for
// a press, and the main window's own lift hint replaces the guide's.
TEST_F(GuideTest, ALineEndedUnderTheFingerShowsOnlyTheLiftInstruction) {
  auto* g = OpenGuide(1);
  ASSERT_NE(g, nullptr);
  auto* c = g->Components();
  const host::Vector2 board{360, 640};
  // The button stays down until the matching release further on. The guide reacts to this held
  // state: the same {true, false} that brought the first panel back in the previous test must now
  // show the lift panel.
  host::Input::FeedPointerButton(0, true, board);
  Step();
  Publish({false, false});
  Publish({true, false});  // the line ran to its end; the button is still down
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 0.0f) << "asks to hold while the finger is held";
  EXPECT_TRUE(Active(c->PutUpGuide()));
  // Published directly because the fixture's Publish accepts only UIGuideShowHide.
  fw::EventSystem::Instance()->Publish(*scene, game::ChangeRaiseFingerAni{true});
  Step();
  EXPECT_FALSE(Active(c->PutUpGuide())) << "two lift instructions at once";
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 0.0f);
  // The release comes before the hint is withdrawn, so when the guide decides again there is no
  // finger down and the press instruction is the right one.
  host::Input::FeedPointerButton(0, false, board);
  fw::EventSystem::Instance()->Publish(*scene, game::ChangeRaiseFingerAni{false});
  Steps(2);
  EXPECT_FLOAT_EQ(Alpha(c->FirstGuide()), 1.0f) << "after the lift the next line waits for a press";
  EXPECT_FALSE(Active(c->PutUpGuide()));
}

TEST_F(GuideTest, PanelsFollowTheStepAndAPooledGuideForAnotherStepShowsNone) {
  struct Case {
    int step;
    bool first, second, third;
  };
  // Steps 3 and 4 share the third panel. Step 7 belongs to no panel and comes straight after one
  // that showed the third, so a reused window that kept its old panel would fail here.
  for (const Case k : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                       Case{4, false, false, true}, Case{7, false, false, false}}) {
    SCOPED_TRACE(k.step);
    auto* g = OpenGuide(k.step);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Active(g->Components()->FirstGuide()), k.first);
    EXPECT_EQ(Active(g->Components()->SecondGuide()), k.second);
    EXPECT_EQ(Active(g->Components()->ThirdGuide()), k.third);
    EXPECT_FALSE(Active(g->Components()->GuideClick()));
    mainUi->Close<game::Window_Guide>();
    Steps(2);
  }
}

TEST_F(GuideTest, ShowHideWithoutAGuideDoesNothingAndAClosedGuideLeavesNoCanvasOnItsTarget) {
  Publish({false, false});
  EXPECT_TRUE(logs.errors.empty()) << ::testing::PrintToString(logs.errors);
  // Closed between its two waits: the late steps must not touch the target.
  auto target = host::Node::Create("Target", global->CommonUIRoot()->node(), true);
  target->rectTransform()->SetSizeDelta({200, 200});
  game::GuideType type;
  type.IsFillColorGuide = true;
  // The guide gets a bare pointer, so `target` has to stay alive in the test until the late steps
  // have run.
  type.Target = target.get();
  type.Dec = "Tap here";
  user->CurrentGuideId().SetValue(5);
  // Called directly instead of through the fixture's OpenGuide, whose three extra frames could let
  // the waits pass that this test wants to interrupt.
  game::OpenGuide(*scene, type);
  ASSERT_TRUE(StepsUntil([&] { return mainUi->Get<game::Window_Guide>() != nullptr; }, 60));
  mainUi->Close<game::Window_Guide>();
  // Long enough for any step still waiting to run; had one done so after the close, the target
  // would now have a Canvas that nobody removes.
  Steps(10);
  EXPECT_EQ(target->GetComponent<host::Canvas>(), nullptr);
  EXPECT_EQ(target->GetComponent<host::GraphicRaycaster>(), nullptr);
}

TEST_F(GuideTest, FocusHoleTextAndHandSitOnTheTargetOnEveryCanvasMode) {
  auto target = host::Node::Create("Target", global->CommonUIRoot()->node(), true);
  target->rectTransform()->SetSizeDelta({240, 160});
  // Size 240 by 160 around (-200, 500) makes the expected hole run from -320 to -80 across and
  // from 420 to 580 up.
  target->rectTransform()->SetAnchoredPosition({-200, 500});
  // A camera canvas stands away from the camera in world units, so a conversion that takes
  // world points for screen points puts the hole, text and hand elsewhere.
  auto camNode = host::Node::Create("UICamera");
  camNode->transform()->SetPosition({3, -2, -10});
  auto* cam = camNode->AddComponent<host::Camera>();
  cam->orthographicSize = 6.4f;
  host::Canvas* canvas = global->UICanvas();
  const int lbrt = host::Shader::PropertyToID("_RectLBRT1");
  for (const host::RenderMode mode : {host::RenderMode::ScreenSpaceOverlay, host::RenderMode::ScreenSpaceCamera}) {
    SCOPED_TRACE(mode == host::RenderMode::ScreenSpaceCamera ? "camera canvas" : "overlay canvas");
    canvas->renderMode = mode;
    // Mode and camera change together: the camera canvas needs its camera, and the overlay canvas
    // must be without one.
    canvas->worldCamera = mode == host::RenderMode::ScreenSpaceCamera ? cam : nullptr;
    Steps(2);
    game::GuideType type;
    type.IsFirstCollectionGuide = true;
    type.Target = target.get();
    type.Dec = "Unlock a new Collection!";
    auto* g = OpenGuide(5, type);
    ASSERT_NE(g, nullptr);
    auto* mask = g->Components()->Mask();
    ASSERT_NE(mask, nullptr);
    // Only one target is given, so the second rectangle must be empty; values left in it would cut
    // another hole.
    EXPECT_EQ(mask->Material()->GetVector("_RectLBRT2"), host::Vector4(0, 0, 0, 0));
    // The hole closes in on the target over time, so it is measured only after 40 frames.
    Steps(40);
    const host::Vector4 hole = mask->Material()->GetVector(lbrt);
    // The vector holds left, bottom, right, top: right minus left is the width, -80 - (-320) =
    // 240, and the mean of the two is the centre, -200.
    EXPECT_NEAR(hole.z - hole.x, 240, 0.5f);
    EXPECT_NEAR(hole.w - hole.y, 160, 0.5f);
    EXPECT_NEAR((hole.x + hole.z) / 2, -200, 0.5f);
    EXPECT_NEAR((hole.y + hole.w) / 2, 500, 0.5f);
    // The rectangle and circle forms are separate shader keywords, and only one of them may be on
    // at a time.
    EXPECT_TRUE(mask->Material()->IsKeywordEnabled("_RECTGUIDE_ON"));
    EXPECT_FALSE(mask->Material()->IsKeywordEnabled("_CIRCLEGUIDE_ON"));
    // The text stands 100 units above the target's centre, 500 + 100, while the hand sits on the
    // centre itself.
    EXPECT_NEAR(g->Components()->GuideDec()->node()->transform()->localPosition().y, 600, 0.5f);
    EXPECT_NEAR(g->Components()->Hand()->transform()->localPosition().x, -200, 0.5f);
    EXPECT_NEAR(g->Components()->Hand()->transform()->localPosition().y, 500, 0.5f);
    // The last guide is left open, because the circle check after the loop works on its mask.
    if (mode == host::RenderMode::ScreenSpaceCamera) break;
    mainUi->Close<game::Window_Guide>();
    Steps(2);
  }
  // The circle form starts at the farthest canvas corner and settles around the target.
  auto* mask = mainUi->Get<game::Window_Guide>()->Components()->Mask();
  mask->GuideCircle(canvas, target->rectTransform());
  EXPECT_GT(mask->Material()->GetFloat("_CircleRadius"), 1000.0f);
  Steps(240);
  // The circle ends through the target's corners, so its radius is half the diagonal: the root of
  // 240² + 160² is about 288.4, which gives about 144.2.
  EXPECT_NEAR(mask->Material()->GetFloat("_CircleRadius"), std::sqrt(240.0f * 240 + 160 * 160) / 2, 2.0f);
  canvas->renderMode = host::RenderMode::ScreenSpaceOverlay;
  canvas->worldCamera = nullptr;
}

// -------------------------------------------------------------------------------------- settings
class SettingTest : public WindowsTest {};

// A switch that is on means the setting is off. The player starts with all three settings on, so
// all three switches start off, and each press turns the switch on and the setting false.
TEST_F(SettingTest, SwitchesShowTheInverseAndWriteThePlayersSettings) {
  auto* w = Open<game::Window_Setting, game::Window_SettingVM>();
  ASSERT_NE(w, nullptr);
  auto* c = w->Components();
  EXPECT_FALSE(c->SoundToogle()->isOn());
  EXPECT_FALSE(c->MusicToogle()->isOn());
  EXPECT_FALSE(c->ShakeToogle()->isOn());
  EXPECT_EQ(c->Version()->text(), "version_" + host::Application::version() + "_A");
  struct Case {
    fw::CustomToggle* toggle;
    // A reference, so the check after the press reads the player's live setting and not a copy
    // from before it.
    game::BoolProperty& setting;
  };
  for (Case k : {Case{c->SoundToogle(), user->SoundSet()}, Case{c->MusicToogle(), user->MusicSet()},
                 Case{c->ShakeToogle(), user->ShakeSet()}}) {
    Press(k.toggle);
    EXPECT_TRUE(k.toggle->isOn());
    EXPECT_FALSE(k.setting.Value());
  }
  EXPECT_FLOAT_EQ(audio->BackgroundVolume(), 0.0f);
  EXPECT_FLOAT_EQ(audio->SoundEffectVolume, 0.0f);
  Press(c->SoundToogle());
  EXPECT_TRUE(user->SoundSet().Value());
  // MusicSet is still false at this point, so the background volume follows SoundSet: turning
  // sound on alone brings it back to 0.6.
  EXPECT_FLOAT_EQ(audio->BackgroundVolume(), 0.6f);
  // "?" is the fallback for a missing key, so getting anything else back proves that the setting
  // was written to the preferences.
  EXPECT_EQ(fw::Preferences::GetGlobalPreferences()->GetString("ShakeSet", "?") == "?", false);
  Press(c->CloseBtn());
  Steps(20);
  EXPECT_EQ(mainUi->Get<game::Window_Setting>(), nullptr);
  // Reopened: the switches read the saved settings again.
  w = Open<game::Window_Setting, game::Window_SettingVM>();
  EXPECT_FALSE(w->Components()->SoundToogle()->isOn());
  // Music was never switched back, so its inverse switch opens in the on position, while sound,
  // which was, opens off.
  EXPECT_TRUE(w->Components()->MusicToogle()->isOn());
}

TEST_F(SettingTest, TheHiddenButtonUnlocksTheConsoleOnExactlyTheCountedTap) {
  auto* w = Open<game::Window_Setting, game::Window_SettingVM>();
  // Starting at 1 gives one call fewer than kGmUnlockTaps, so the real press below is exactly the
  // tap that unlocks. Neither the flag nor the console may appear before it.
  for (int i = 1; i < game::Window_Setting::kGmUnlockTaps; ++i) w->OnGMClick();
  EXPECT_FALSE(user->IsGM().Value());
  EXPECT_FALSE(host::Services::Console().IsCreated());
  Press(w->Components()->BtnGM());
  EXPECT_TRUE(user->IsGM().Value());
  EXPECT_TRUE(host::Services::Console().IsCreated());
  mainUi->Close<game::Window_Setting>();
  Steps(2);
  w = Open<game::Window_Setting, game::Window_SettingVM>();
  // Taps count only within one opening of the window; a reopened one starts again from zero.
  EXPECT_EQ(w->GmClickCount(), 0);
}

// --------------------------------------------------------------------------------------- notices
// The line level's network check as the no-network event reaches it: offline, it asks again.
bool offline = true;
// Shared with the handler, which the tests do not create themselves and so cannot reach. The value
// survives from one test to the next, so each test resets it.
int noticesOpened = 0;
class NetworkCheck : public fw::AEvent<game::NoHasNetWorkEvent> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, game::NoHasNetWorkEvent) override {
    if (offline) {
      ++noticesOpened;
      // Opening the notice again closes the circle: closing a notice publishes the event, which
      // leads back here for as long as `offline` holds.
      game::OpenWindowWith<game::Window_NoHasNetwork, game::Window_NoHasNetworkVM>(*scene, std::string("Please check your connection and try again!"));
    }
    co_return;
  }
};

class NoticeTest : public WindowsTest {
 protected:
  // Adds the handler to the types of the main scene, so events published on the root scene do not
  // reach it.
  void MoreTypes(fw::TypeList& types) override { game::AddMainSceneHandler<NetworkCheck>(types); }
};

TEST_F(NoticeTest, TheNoNetworkNoticeComesBackWhileOfflineAndStopsOnceOnline) {
  offline = true;
  noticesOpened = 0;
  auto* w = Open<game::Window_NoHasNetwork, game::Window_NoHasNetworkVM>(std::string("Please check your connection and try again!"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Components()->Dec()->text(), "Please check your connection and try again!");
  w->ClosePanel();
  Step();
  EXPECT_EQ(mainUi->Get<game::Window_NoHasNetwork>(), nullptr);
  EXPECT_EQ(noticesOpened, 0) << "the event waits 200 ms";
  // 200 ms are 12 frames at 60 a second. One frame had passed at the check above; with these 14 it
  // is 15, or 250 ms, so the event has gone out once.
  Steps(14);
  EXPECT_EQ(noticesOpened, 1);
  ASSERT_TRUE(StepsUntil([&] { return mainUi->Get<game::Window_NoHasNetwork>() != nullptr; }, 60));
  // Changed before the second notice is closed, because the handler reads the flag only when the
  // delayed event arrives.
  offline = false;
  Steps(20);
  Press(mainUi->Get<game::Window_NoHasNetwork>()->Components()->CloseBtn());
  // 30 frames are half a second, well past the 200 ms delay, so a third notice would have been
  // counted by now.
  Steps(30);
  EXPECT_EQ(mainUi->Get<game::Window_NoHasNetwork>(), nullptr);
  EXPECT_EQ(noticesOpened, 1);
}

TEST_F(NoticeTest, TheAdsManagerOpensTheAdvertNoticeOnTheRootSceneAndTipsStack) {
  noticesOpened = 0;
  game::GoogleAdsManager::ShowNoNetwork("Ads not ready, please try later.");
  // The ads manager opens its notice on the root scene's own UI, so looking through mainUi would
  // not find it.
  auto* rootUi = RootScene().GetComponent<fw::UIComponent>();
  ASSERT_TRUE(StepsUntil([&] { return rootUi->Get<game::Window_NoHasNetwork>() != nullptr; }, 60));
  EXPECT_EQ(rootUi->Get<game::Window_NoHasNetwork>()->Components()->Dec()->text(), "Ads not ready, please try later.");
  rootUi->Get<game::Window_NoHasNetwork>()->ClosePanel();
  // About 333 ms, enough for the delayed event of the closed notice to have been published.
  Steps(20);
  EXPECT_EQ(noticesOpened, 0) << "a publish on the root scene reaches no game handler";
  // Two tips are two pop-ups, each closed by its own button.
  auto* a = Open<game::Window_Tips, game::Window_TipsVM>(std::string("Complete level 3 to unlock"));
  auto* b = Open<game::Window_Tips, game::Window_TipsVM>(std::string("Complete level 5 to unlock"));
  (void)a;
  (void)b;
  auto tips = mainUi->ShowedViews(fw::UILevel::Pop);
  ASSERT_EQ(tips.size(), 2u);
  // Opening the same window type twice must give two separate windows; otherwise the second text
  // would replace the first.
  EXPECT_NE(tips[0], tips[1]);
  // The second tip is closed through its own handler, and exactly one pop-up must remain, so a
  // close that went by window type and took both would fail.
  dynamic_cast<game::Window_Tips*>(tips[1])->ClickClose();
  Steps(20);
  EXPECT_EQ(mainUi->ShowedViews(fw::UILevel::Pop).size(), 1u);
}

}  // namespace
}  // namespace windows_test
