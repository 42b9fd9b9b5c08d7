// The HUD through the real window manager and its template: the phases of a line level, the
// navigation gates, the tutorial road of a first run, the skin sprites and the replay hand-over.

#include "framework/kernel/EventSystem.h"
#include "framework/res/PackageRes.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "tests/game/windows/WindowsFixture.h"

namespace windows_test {
namespace {

using game::Window_Main;
using game::Window_MainVM;

// Drives the HUD window frame by frame through published events, player-state writes and button
// presses, then checks what its components show. Prepare copies `gameLevel` and `guide` into the
// player's state during set-up, so a derived fixture must change those members before it calls the
// base SetUp. Tests open the window with OpenHud, feed it through Publish, and take their expected
// values from Picture and Offer. The tutorial, slow-load and replay fixtures reuse all this and
// change only the seeds or the asset loader.
class WindowMainTest : public WindowsTest {
 protected:
  void Prepare(game::UserManager& u) override {
    u.GameLevel().SetValue(gameLevel);
    u.CurrentGameLevel().SetValue(gameLevel);
    u.CurrentGuideId().SetValue(guide);
    // Value 1 is the state in which BtnNext is offered; ReplayTest overrides it with 2 and expects
    // the HUD to write 1 back when the player returns.
    u.CurrentPaintGameType().SetValue(1);
  }
  // A function that returns a value cannot use ASSERT, so a failed open is only recorded here and
  // null is still returned; a test that goes on to dereference the pointer needs its own
  // ASSERT_NE.
  Window_Main* OpenHud() {
    Window_Main* hud = Open<Window_Main, Window_MainVM>();
    EXPECT_NE(hud, nullptr);
    return hud;
  }
  // Publishes on the game scene and then runs one frame, so the checks after a call see the HUD
  // once it has had a frame to react.
  template <typename E>
  void Publish(E e) {
    fw::EventSystem::Instance()->Publish(*scene, e);
    Step();
  }
  // Both lookups are dereferenced unchecked, so this may be called only while CurrentGameLevel
  // names a level that has picture data. The -1 test therefore writes the real level back before
  // it asks for the picture.
  const game::ImageData& Picture() const {
    return *game::ImageDataFactory::Instance()->Get(game::ImageLevelDataFactory::Instance()->GetLevel(user->CurrentGameLevel().Value()));
  }
  // The picture's right colour on button `right`, two others elsewhere.
  game::StartChooseColorEvent Offer(int right) const {
    const auto& colors = Picture().PaintColors;
    game::FillImageColor good = colors.at(0), other = colors.at(colors.size() > 1 ? 1 : 0);
    // Flipping one bit always gives a different value and never leaves the byte: red 0x20 becomes
    // 0x60 and 0x60 becomes 0x20. The cast is needed because the XOR is computed as int.
    other.FillColor.r = static_cast<std::uint8_t>(other.FillColor.r ^ 0x40);
    game::FillImageColor third = other;
    third.FillColor.g = static_cast<std::uint8_t>(third.FillColor.g ^ 0x40);
    game::FillImageColor slots[3] = {other, third, other};
    // `right` must be 0 to 2. Offer(0) gives {good, third, other} and Offer(2) gives {other,
    // third, good}, but Offer(1) overwrites `third`, so buttons 1 and 3 then carry the same
    // colour.
    slots[right] = good;
    return {slots[0], slots[1], slots[2]};
  }
  // Levels are stored from zero while the HUD counts from one, so 5 is shown as "LEVEL 6".
  int gameLevel = 5;
  // Step 5 means the tutorial is over; lower values make the HUD gate its buttons.
  int guide = 5;
};

TEST_F(WindowMainTest, HudOfALineLevelFromTracingToAfterClose) {
  // Taken before the HUD exists, so the comparison after closing measures only what the HUD itself
  // added, whatever other listeners the state already has.
  const std::size_t levelListeners = user->CurrentGameLevel().ListenerCount();
  const std::size_t skinListeners = user->CurrentArtboardSkinId().ListenerCount();
  const std::size_t unlockListeners = user->UnlockFillColorId().ListListenerCount();
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  auto* c = hud->Components();
  // Tracing: level text, home buttons, nothing to choose or finish yet.
  EXPECT_EQ(c->TxtLevel()->text(), "LEVEL 6");
  EXPECT_FALSE(Active(c->ColorContent()));
  EXPECT_FALSE(Active(c->BtnFinish()));
  EXPECT_TRUE(Active(c->BtnNext()) && Active(c->BtnGallery()) && Active(c->BtnHandbook()));
  EXPECT_FALSE(Active(c->BtnReturn()));
  // LockCantClick is the lock on the handbook button; at stored level 5 the book is already open
  // to the player.
  EXPECT_FALSE(Active(c->LockCantClick()));
  EXPECT_EQ(c->PlayerDec()->text(), Picture().LevelDec);
  EXPECT_NE(c->LevelIcon()->sprite(), nullptr);
  Publish(game::ChangeRaiseFingerAni{true});
  EXPECT_TRUE(Active(c->RaiseFingerAni()));
  Publish(game::ChangeRaiseFingerAni{false});
  EXPECT_FALSE(Active(c->RaiseFingerAni()));

  // Colours offered, one chosen.
  const auto offer = Offer(1);
  Publish(offer);
  ASSERT_TRUE(Active(c->ColorContent()));
  ASSERT_EQ(hud->WaitingColors().size(), 3u);
  EXPECT_EQ(host::Color32(c->Color2()->node()->GetComponent<host::Image>()->color()), offer.C2.FillColor);
  // The right colour is on button 2, so this press picks a wrong one on purpose. After the
  // tutorial the HUD passes on whichever colour was pressed; only the tutorial insists on the
  // right one.
  Press(c->Color3());
  ASSERT_EQ(Published::Colors().size(), 1u);
  EXPECT_EQ(Published::Colors()[0], offer.C3) << "the colour on the pressed button";
  EXPECT_FALSE(Active(c->ColorContent()));
  EXPECT_TRUE(Playing("Assets/Res/Audio/ChooseColor.mp3"));
  EXPECT_TRUE(Tracked("click_color"));

  // Finish button: shown with its first-time hint, a second event restarts the shake.
  Publish(game::LevelCanFinishEvent{});
  EXPECT_TRUE(Active(c->BtnFinish()));
  EXPECT_TRUE(Active(c->FirstPaintGuide()) && Active(c->FirstPaintGuide2()));
  // The hint also leaves a mark in the player's state, not just on the screen.
  EXPECT_TRUE(user->CurrentFirstPaintGuide().Value());
  EXPECT_TRUE(hud->FinishShakeRunning());
  // Twenty frames put the second event in the middle of the running shake, the moment at which a
  // restart could leave it stopped.
  Steps(20);
  Publish(game::LevelCanFinishEvent{});
  EXPECT_TRUE(hud->FinishShakeRunning());
  Press(c->BtnFinish());
  EXPECT_FALSE(Active(c->BtnFinish()));
  // Counted over everything published so far: two can-finish events and one press must still add
  // up to a single confirmed finish.
  EXPECT_EQ(std::count(Published::Names().begin(), Published::Names().end(), fw::RuntimeTypeName(typeid(game::LevelSureFinishEvent))), 1);

  // After close: every listener it added to the player's state is gone.
  mainUi->Close<Window_Main>();
  // The frame after Close lets the window go completely before Get and the listener counts are
  // read.
  Step();
  EXPECT_EQ(mainUi->Get<Window_Main>(), nullptr);
  EXPECT_EQ(user->CurrentGameLevel().ListenerCount(), levelListeners);
  EXPECT_EQ(user->CurrentArtboardSkinId().ListenerCount(), skinListeners);
  EXPECT_EQ(user->UnlockFillColorId().ListListenerCount(), unlockListeners);
  // With the window gone, its former inputs are touched once more. A listener or handler left
  // behind would now work on a closed HUD, and the error log checked at the end would show it.
  user->UnlockFillColorId().Add(7);
  user->CurrentArtboardSkinId().SetValue(2);
  Publish(game::LevelCanFinishEvent{});
  Steps(3);
  EXPECT_TRUE(logs.errors.empty()) << ::testing::PrintToString(logs.errors);
}

TEST_F(WindowMainTest, ASecondFinishEventWhileHiddenChangesNothingAndTheHiddenHudStillGetsItsColours) {
  Window_Main* hud = OpenHud();
  // Hiding keeps the window open and its handlers attached; only Visibility changes. The two
  // events that follow are treated differently: the finish button stays away, while offered
  // colours are still laid out.
  hud->HidePanel();
  EXPECT_FALSE(hud->Visibility());
  Publish(game::LevelCanFinishEvent{});
  EXPECT_FALSE(Active(hud->Components()->BtnFinish()));
  // The offer must not be lost while the HUD is hidden, since nothing here publishes it a second
  // time after ShowPanel.
  Publish(Offer(0));
  EXPECT_TRUE(Active(hud->Components()->ColorContent()));
  hud->ShowPanel();
  EXPECT_TRUE(hud->Visibility());
}

TEST_F(WindowMainTest, SettingTheLevelToMinusOneRefreshesNothingAndTheNextWriteRefreshesEvenTheSameValue) {
  Window_Main* hud = OpenHud();
  auto* c = hud->Components();
  // A marker no refresh would write: as long as "stale" is still there, nothing has refreshed the
  // panel.
  c->PlayerDec()->SetText("stale");
  user->CurrentGameLevel().SetValue(-1);
  EXPECT_EQ(c->PlayerDec()->text(), "stale");
  // This is the same level the HUD opened with. It counts as a change only because -1 was written
  // in between, which makes -1 the way to force a refresh of an unchanged level.
  user->CurrentGameLevel().SetValue(gameLevel);
  EXPECT_EQ(c->PlayerDec()->text(), Picture().LevelDec);
}

TEST_F(WindowMainTest, AReopenedHudTakesTheSpareFromThePoolFreshAndWorking) {
  const std::string path = "Assets/Res/UI/Window_Main.prefab";
  Window_Main* hud = OpenHud();
  // The colour panel is left open on purpose, so that a spare which carried over the closed
  // window's state would be caught by the ColorContent check after reopening.
  Publish(Offer(0));
  ASSERT_TRUE(Active(hud->Components()->ColorContent()));
  mainUi->Close<Window_Main>();
  Step();
  fw::PrefabPool* pool = mainUi->GetPrefabPool();
  EXPECT_EQ(pool->CachedCount(path), 1u) << "closing leaves a spare";
  hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(pool->CachedCount(path), 0u) << "the reopened HUD took it";
  EXPECT_TRUE(hud->GameObject()->activeInHierarchy());
  EXPECT_TRUE(hud->Visibility());
  EXPECT_FALSE(Active(hud->Components()->ColorContent())) << "the spare starts as the template does";
  EXPECT_EQ(hud->Components()->TxtLevel()->text(), "LEVEL 6");
  Press(hud->Components()->BtnSetting());
  EXPECT_NE(mainUi->Get<game::Window_Setting>(), nullptr) << "its buttons take presses";
}

// Each row gives the stored level and whether collection 1 is unlocked. The book lock goes at
// stored level 4 and the gallery lock at 2. The hint needs an open gallery and a missing
// collection 1: level 2 without it shows the hint, level 2 with it does not, and level 1 shows
// none because the gallery is still locked.
TEST_F(WindowMainTest, LocksAndTheGalleryHintFollowTheLevelAndTheUnlockedCollections) {
  struct Case {
    int level;
    bool collectionOneUnlocked;
    bool bookLock, galleryLock, hint;
  };
  const Case cases[] = {
      {1, false, true, true, false}, {2, false, true, false, true}, {2, true, true, false, false},
      {3, false, true, false, true},  {4, true, false, false, false}, {5, false, false, false, true},
  };
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  auto* c = hud->Components();
  for (const Case& k : cases) {
    SCOPED_TRACE("level " + std::to_string(k.level) + (k.collectionOneUnlocked ? " with" : " without") + " collection 1");
    // GameLevel and the unlock list are written before CurrentGameLevel, because it is the write
    // of CurrentGameLevel that refreshes the locks; the other way round, the refresh would work
    // from the previous row's values.
    user->GameLevel().SetValue(k.level);
    user->UnlockFillColorId().Clear();
    if (k.collectionOneUnlocked) user->UnlockFillColorId().Add(1);
    // Two neighbouring rows both use level 2, so without the detour through -1 the second write
    // would change nothing and the HUD would keep the first row's result.
    user->CurrentGameLevel().SetValue(-1);
    user->CurrentGameLevel().SetValue(k.level);
    EXPECT_EQ(Active(c->LockCantClick()), k.bookLock);
    EXPECT_EQ(Active(c->LockCantClickGallery()), k.galleryLock);
    EXPECT_EQ(Active(c->GalleryGuideAni()), k.hint);
  }
  // Unlocking the first collection later takes the hint away at once.
  user->UnlockFillColorId().Add(1);
  EXPECT_FALSE(Active(c->GalleryGuideAni()));
}

TEST_F(WindowMainTest, TheGalleryShakesOnlyAfterFiveSecondsOfPendingRewardCountedAcrossPauses) {
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  host::Transform* gallery = hud->Components()->BtnGallery()->node()->transform();
  const host::Vector3 rest = gallery->localPosition();
  // A reference to the manager's own property, so the writes below are the ones the HUD sees; a
  // copy would leave the HUD unaware of them.
  auto& pending = game::GameCollectionManager::Instance()->IsCollectionSuccess;
  // Compares with the resting position and ignores differences up to 0.001 units, so rounding does
  // not count as a shake.
  auto moved = [&] { return (gallery->localPosition() - rest).magnitude() > 1e-3f; };
  pending.SetValue(false);
  // Six seconds at 60 frames a second, longer than the five-second threshold, so a timer that ran
  // without a pending reward would have fired by now.
  Steps(6 * 60);
  EXPECT_FLOAT_EQ(hud->ShakeTimer(), 0.0f) << "no reward pending, no time counted";
  EXPECT_FALSE(moved());
  pending.SetValue(true);
  // Three seconds pending and then two seconds paused: the timer must read 3.0. Had the pause
  // counted it would be 5.0, and had the pause reset it, 0.
  Steps(3 * 60);
  pending.SetValue(false);
  Steps(2 * 60);
  EXPECT_NEAR(hud->ShakeTimer(), 3.0f, 0.05f) << "the timer keeps its value while nothing is pending";
  EXPECT_FALSE(moved());
  pending.SetValue(true);
  bool shook = false;
  // Two more pending seconds complete the five, which is 120 frames; the loop allows 150 for slack
  // and stops at the first movement.
  for (int i = 0; i < 2 * 60 + 30 && !shook; ++i) {
    Step();
    shook = moved();
  }
  EXPECT_TRUE(shook) << "five seconds of pending time in all";
  // A timer that had not been reset would stand above 5. The 0.6 leaves room for the frames
  // between the reset and the first visible movement.
  EXPECT_LT(hud->ShakeTimer(), 0.6f) << "the timer starts again";
}

// One press in one tutorial and level state. `level` is the stored GameLevel, one less than the
// number in the tip: at stored 3 the book still asks for level 5, and at stored 4 it opens.
struct GateCase {
  int guide, level;
  const char* button;  // "setting", "brush", "next", "book", "gallery"
  const char* tip;     // expected tips text, or ""
  const char* track;   // expected analytics event, or ""
};

// The rows also fix the order of the checks. For the book at tutorial step 4, stored level 3 still
// gives the level tip, while stored level 4 gives neither a tip nor an event: the level is checked
// first, and the tutorial then blocks without a word.
TEST_F(WindowMainTest, NavigationGatesFollowTheTutorialAndTheUnlockLevels) {
  // Step 4 keeps the HUD on screen while the tutorial still runs.
  const GateCase cases[] = {
      {4, 5, "setting", "", ""},
      {4, 5, "brush", "", ""},
      {4, 5, "next", "", ""},
      {4, 3, "book", "Complete level 5 to unlock", ""},
      {5, 3, "book", "Complete level 5 to unlock", ""},
      {4, 4, "book", "", ""},
      {5, 4, "book", "", "click_book"},
      {5, 1, "gallery", "Complete level 3 to unlock", ""},
      {5, 2, "gallery", "", "Click_Gallery"},
      {5, 5, "setting", "", "click_setting"},
  };
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  auto* c = hud->Components();
  for (const auto& g : cases) {
    SCOPED_TRACE(std::string(g.button) + " guide " + std::to_string(g.guide) + " level " + std::to_string(g.level));
    // The rows share one HUD and one analytics fake, so the record is cleared to keep an event of
    // an earlier press from satisfying or spoiling this row.
    kit->analytics->ClearEvents();
    user->CurrentGuideId().SetValue(g.guide);
    user->GameLevel().SetValue(g.level);
    const std::string b = g.button;
    // Any name other than the first four falls through to the gallery button, so a misspelt row
    // would silently test the gallery.
    fw::CustomButton* button = b == "setting" ? c->BtnSetting() : b == "brush" ? c->BtnBrush() : b == "next" ? c->BtnNext()
                               : b == "book" ? c->BtnHandbook() : c->BtnGallery();
    Press(button);
    Steps(10);
    auto shown = mainUi->ShowedViews(fw::UILevel::Pop);
    // The cast gives null both when no pop-up is open and when the newest one is another window,
    // so a row without a tip may still have opened something else.
    auto* tip = shown.empty() ? nullptr : dynamic_cast<game::Window_Tips*>(shown.back());
    if (*g.tip) {
      ASSERT_NE(tip, nullptr);
      EXPECT_EQ(tip->Components()->Dec()->text(), g.tip);
    } else {
      EXPECT_EQ(tip, nullptr);
    }
    if (*g.track) {
      EXPECT_TRUE(Tracked(g.track));
    } else {
      EXPECT_TRUE(kit->analytics->EventsOf(host::FakeAnalytics::Service::First).empty());
    }
    if (b == "setting" && *g.track) {
      EXPECT_NE(mainUi->Get<game::Window_Setting>(), nullptr);
    }
    // Pop-ups are closed before the next row, otherwise a tip left from this one would be taken
    // for the next row's answer.
    for (fw::Window* w : mainUi->ShowedViews(fw::UILevel::Pop)) mainUi->Close(*w);
    mainUi->Close<game::Window_FillColor>();  // the gallery covers the HUD
    Steps(20);
  }
}

class TutorialTest : public WindowMainTest {
 protected:
  // The seeds must be in place before the base SetUp, because Prepare reads them from there; set
  // afterwards, they would never reach the player's state.
  void SetUp() override {
    gameLevel = 0;
    guide = 1;
    WindowMainTest::SetUp();
  }
  // Looked up on every call instead of kept, because the guide may not be open yet or may have
  // been replaced between two steps.
  game::Window_Guide* Guide() { return mainUi->Get<game::Window_Guide>(); }
};

// Walks one HUD through CurrentGuideId 1 to 5. The offer moves step 1 to 2 and the right colour
// moves 2 to 3, both through the HUD itself; steps 4 and 5 are written by the test in place of the
// canvas. Each stage depends on the one before, so the order cannot be changed.
TEST_F(TutorialTest, FirstRunRoadStepByStep) {
  Window_Main* hud = OpenHud();
  auto* c = hud->Components();
  // Step 1: the guide's first panel while the lines are traced.
  ASSERT_TRUE(StepsUntil([&] { return Guide() != nullptr; }));
  EXPECT_TRUE(Active(Guide()->Components()->FirstGuide()));
  EXPECT_FALSE(Active(Guide()->Components()->GuideClick()));
  EXPECT_TRUE(Tracked("new_hold_line"));
  Press(c->BtnSetting());
  EXPECT_EQ(mainUi->Get<game::Window_Setting>(), nullptr) << "gated while the tutorial runs";

  // Step 2: colours offered; the hand sits on the right colour's button.
  Publish(Offer(2));
  EXPECT_EQ(user->CurrentGuideId().Value(), 2);
  ASSERT_TRUE(StepsUntil([&] { return Guide() != nullptr && Active(Guide()->Components()->SecondGuide()); }));
  EXPECT_FALSE(Active(Guide()->Components()->FirstGuide()));
  EXPECT_TRUE(Active(c->SceondGuide()));
  ASSERT_NE(c->SceondGuide2(), nullptr);
  // Offer(2) puts the right colour in the third slot, so the hand must have been moved under
  // Color3. The parent is checked because the hand follows the button and has no fixed place.
  EXPECT_EQ(c->SceondGuide2()->parent(), c->Color3()->node());
  EXPECT_TRUE(Active(c->SceondGuide2()));

  // A wrong colour keeps the step and the colours.
  Press(c->Color1());
  EXPECT_EQ(user->CurrentGuideId().Value(), 2);
  EXPECT_TRUE(Active(c->ColorContent()));
  EXPECT_TRUE(Published::Colors().empty());
  // The right one: step 3, HUD hidden, third panel.
  Press(c->Color3());
  EXPECT_EQ(user->CurrentGuideId().Value(), 3);
  ASSERT_EQ(Published::Colors().size(), 1u);
  // In step 3 the whole HUD node is switched off, which goes further than HidePanel and its
  // Visibility flag.
  EXPECT_FALSE(hud->GameObject()->activeSelf());
  ASSERT_TRUE(StepsUntil([&] { return Guide() != nullptr && Active(Guide()->Components()->ThirdGuide()); }));
  EXPECT_TRUE(Tracked("new_clickcolor"));
  // The finger goes down and up on the canvas.
  Publish(game::UIGuideShowHide{false, false});
  // The panel is faded through its CanvasGroup, so what changes is alpha and not the active flag.
  EXPECT_FLOAT_EQ(Guide()->Components()->ThirdGuide()->GetComponent<host::CanvasGroup>()->alpha, 0.0f);
  Publish(game::UIGuideShowHide{true, false});
  EXPECT_FLOAT_EQ(Guide()->Components()->ThirdGuide()->GetComponent<host::CanvasGroup>()->alpha, 1.0f);
  // Step 4: the first stroke brings the HUD back; 5 ends the tutorial.
  user->CurrentGuideId().SetValue(4);
  // No frame is run in between: the HUD must come back within the write itself.
  EXPECT_TRUE(hud->GameObject()->activeSelf());
  user->CurrentGuideId().SetValue(5);
}

TEST_F(TutorialTest, QuickSkinChangesLeaveEveryButtonOnTheLastSkin) {
  Window_Main* hud = OpenHud();
  // A few frames for the HUD to settle before the burst of skin changes.
  Steps(5);
  // Five changes within one frame, so loads for several skins overlap. Skins 2 and 3 both come up
  // twice, and the last write, 3, is the one every button must end on.
  for (int skin : {2, 3, 4, 2, 3}) user->CurrentArtboardSkinId().SetValue(skin);
  Steps(10);
  auto* c = hud->Components();
  const std::pair<fw::CustomButton*, const char*> skinned[] = {
      {c->BtnSetting(), "zhu_shezhi"}, {c->BtnBack(), "zhu_shangyibu"}, {c->BtnNext(), "zhu_tiaoguan"},
      {c->BtnHandbook(), "zhu_tujian"}, {c->BtnBrush(), "zhu_huabi"}, {c->BtnGallery(), "zhu_meishu"},
      {c->BtnReturn(), "zhu_tuichu"}};
  for (const auto& [button, name] : skinned) {
    // Variant 1 is the normal sprite, used for the image and the highlighted state alike; variant
    // 2 is the pressed one.
    auto up = rootRes->LoadAssetSync<host::Sprite>(game::SkinButtons::SpritePath(3, name, 1));
    auto down = rootRes->LoadAssetSync<host::Sprite>(game::SkinButtons::SpritePath(3, name, 2));
    ASSERT_NE(up, nullptr) << name;
    // Textures are compared because the HUD and the test load separately, and two sprite objects
    // can show the same picture.
    EXPECT_EQ(button->node()->GetComponent<host::Image>()->sprite()->texture(), up->texture()) << name;
    ASSERT_NE(button->spriteState.pressedSprite, nullptr) << name;
    EXPECT_EQ(button->spriteState.pressedSprite->texture(), down->texture()) << name;
    EXPECT_EQ(button->spriteState.highlightedSprite->texture(), up->texture()) << name;
  }
}

// The asset facade of the windows, with one chosen asset arriving some frames late.
class SlowRes : public fw::PackageRes {
 public:
  // Static because the instances are made by the default factory, out of the test's reach. It must
  // be set before the load that should be late is triggered, and TearDown clears it for the tests
  // that follow.
  static inline std::string slowKey;
  static constexpr int kLateFrames = 12;

 protected:
  Routine loadAssetAsync(std::string key, fw::AssetKind kind, std::shared_ptr<fw::IProgressPromise<float>> promise) override {
    // `key` is passed as a copy because it is compared on the next line; the other two arguments
    // are no longer needed and are moved.
    Routine load = PackageRes::loadAssetAsync(key, std::move(kind), std::move(promise));
    if (key != slowKey) return load;
    return Late(std::move(load)).Share();
  }

 private:
  // Lets kLateFrames frames pass and only then yields the wrapped load, so the asset arrives with
  // its normal result, just later. The load is taken by value because the coroutine outlives the
  // call that made it.
  static host::Routine Late(Routine load) {
    for (int i = 0; i < kLateFrames; ++i) co_yield nullptr;
    co_yield load;
  }
};

class SlowLoadTest : public WindowMainTest {
 protected:
  void SetUp() override {
    WindowMainTest::SetUp();
    saved = fw::Res::DefaultResType();
    // Swapped in after the base SetUp and before any test opens the HUD: resource objects made
    // through the default factory from here on are SlowRes.
    fw::Res::DefaultResType() = [] { return std::make_shared<SlowRes>(); };
  }
  void TearDown() override {
    // The default factory is shared by the whole process, so leaving it changed would slow down
    // tests of other fixtures too.
    fw::Res::DefaultResType() = saved;
    SlowRes::slowKey.clear();
    WindowMainTest::TearDown();
  }
  // Gives the expected picture at once through a synchronous load. A path without a sprite gives
  // null, which then fails the comparison with the sprite on screen.
  std::shared_ptr<host::Texture> TextureOf(const std::string& path) {
    auto sprite = rootRes->LoadAssetSync<host::Sprite>(path);
    return sprite ? sprite->texture() : nullptr;
  }
  fw::Res::Factory saved;
};

TEST_F(SlowLoadTest, ALaterHeadOrLevelWinsOverAnEarlierLoadThatEndsLate) {
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  Steps(5);
  // Two heads and two levels whose art differs; the first of each pair loads slowly.
  std::vector<const game::HeadConfig*> heads;
  // Takes the first head and then the first one with another icon; two heads sharing an icon could
  // not show which load won. The binding must be a reference, because the vector keeps the
  // addresses of the entries.
  for (const auto& [id, head] : game::HeadConfigFactory::Instance()->GetAll()) {
    if (heads.empty() || heads[0]->IconPath != head.IconPath) heads.push_back(&head);
    if (heads.size() == 2) break;
  }
  ASSERT_EQ(heads.size(), 2u);
  const auto icon = [](int level) {
    return "Assets/Res/LoadArt/UI/icon/" +
           std::to_string(game::ImageDataFactory::Instance()->Get(game::ImageLevelDataFactory::Instance()->GetLevel(level))->ID) + ".png";
  };
  // If both levels had the same picture, the checks below would pass whichever load came last.
  ASSERT_NE(icon(1), icon(2));
  struct Case {
    const char* what;
    std::string slow, last;
    std::function<void()> change;
    host::Image* image;
  };
  auto* c = hud->Components();
  const Case cases[] = {
      {"head", heads[0]->IconPath, heads[1]->IconPath,
       [&] {
         user->CurrentLevelHeadId().SetValue(heads[0]->ID);
         user->CurrentLevelHeadId().SetValue(heads[1]->ID);
       },
       c->PlayerHead()},
      {"level", icon(1), icon(2),
       [&] {
         user->CurrentGameLevel().SetValue(1);
         user->CurrentGameLevel().SetValue(2);
       },
       c->LevelIcon()},
  };
  // The slow key is set before the change starts the loads. After 3 frames the later asset must be
  // on screen while the earlier one is still held back for 12; after 17 more, 20 in all, the
  // earlier one has arrived too and must not have replaced it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SlowRes::slowKey = k.slow;
    k.change();
    Steps(3);
    ASSERT_NE(k.image->sprite(), nullptr);
    EXPECT_EQ(k.image->sprite()->texture(), TextureOf(k.last)) << "the later request shows first";
    Steps(SlowRes::kLateFrames + 5);
    EXPECT_EQ(k.image->sprite()->texture(), TextureOf(k.last)) << "the earlier load, ending late, does not win";
  }
}

TEST_F(SlowLoadTest, AnEarlierSkinWhoseSpritesArriveLateNeverMixesIntoTheLaterOne) {
  Window_Main* hud = OpenHud();
  ASSERT_NE(hud, nullptr);
  Steps(5);
  auto* button = hud->Components()->BtnSetting();
  // Skin 2's pressed sprite is the slow one: its first sprite arrives in time, its second late.
  SlowRes::slowKey = game::SkinButtons::SpritePath(2, "zhu_shezhi", 2);
  user->CurrentArtboardSkinId().SetValue(2);
  // Written in the same frame, while skin 2 still waits for its second sprite.
  user->CurrentArtboardSkinId().SetValue(3);
  // Twenty frames, past the 12 of the delay, so skin 2's late sprite has arrived by the time of
  // the checks.
  Steps(SlowRes::kLateFrames + 8);
  EXPECT_EQ(button->node()->GetComponent<host::Image>()->sprite()->texture(),
            TextureOf(game::SkinButtons::SpritePath(3, "zhu_shezhi", 1)));
  ASSERT_NE(button->spriteState.pressedSprite, nullptr);
  // The late sprite is a pressed one, so this is where a mix of the two skins would show even with
  // the normal image correct.
  EXPECT_EQ(button->spriteState.pressedSprite->texture(), TextureOf(game::SkinButtons::SpritePath(3, "zhu_shezhi", 2)));
}

class ReplayTest : public WindowMainTest {
 protected:
  void Prepare(game::UserManager& u) override {
    // The base seeds everything first and then only the game type is replaced; in the other order
    // the base would write 1 over it.
    WindowMainTest::Prepare(u);
    u.CurrentPaintGameType().SetValue(2);
  }
};

TEST_F(ReplayTest, ReturningFromAReplayWithNoBookOpenKeepsTheHudVisible) {
  int started = 0;
  // Replaces the start of a level with a counter, so the test can check that one press asks for
  // exactly one new level.
  game::WindowHooks::Current().startNewLevel = [&](fw::Scene&) { ++started; };
  Window_Main* hud = OpenHud();
  auto* c = hud->Components();
  EXPECT_TRUE(Active(c->BtnReturn()));
  EXPECT_FALSE(Active(c->BtnNext()));
  Press(c->BtnReturn());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(user->CurrentPaintGameType().Value(), 1);
  // Returning starts the player's own level again; it does not move on to another.
  EXPECT_EQ(user->CurrentGameLevel().Value(), gameLevel);
  EXPECT_TRUE(hud->Visibility()) << "no book to hand over to";
  EXPECT_TRUE(Active(c->BtnNext()));
}

TEST_F(WindowMainTest, CollectionGuideOpensOnceOnTheGalleryButton) {
  // Set before the HUD opens, because the guide is decided while the HUD binds to the player's
  // state.
  user->LoginDays().SetValue(3);
  Window_Main* hud = OpenHud();
  ASSERT_TRUE(StepsUntil([&] { return mainUi->Get<game::Window_Guide>() != nullptr; }));
  auto* g = mainUi->Get<game::Window_Guide>();
  // This mark in the player's state outlasts the window; the reopened HUD at the end of the test
  // finds it set and shows no guide.
  EXPECT_TRUE(user->FillColorGuide().Value());
  EXPECT_TRUE(Active(g->Components()->GuideClick()));
  EXPECT_EQ(g->Components()->GuideDec()->text(), "Unlock a new Collection!");
  Steps(10);
  host::Node* target = hud->Components()->BtnGallery()->node();
  // The guide gives its target a Canvas with its own sorting, which lifts the button above the
  // guide's mask, and a GraphicRaycaster, without which a button on a nested canvas would take no
  // presses.
  ASSERT_NE(target->GetComponent<host::Canvas>(), nullptr);
  EXPECT_TRUE(target->GetComponent<host::Canvas>()->overrideSorting);
  EXPECT_NE(target->GetComponent<host::GraphicRaycaster>(), nullptr);
  // The text sits 100 units above the button's centre in the guide's own rectangle.
  host::Vector2 local;
  // The button lives in another window, so its screen centre is converted into the guide's own
  // coordinates before comparing. The null camera is the right argument for an overlay canvas.
  host::RectTransformUtility::ScreenPointToLocalPointInRectangle(g->GameObject()->rectTransform(), ScreenCenter(*target), nullptr, local);
  EXPECT_NEAR(g->Components()->GuideDec()->node()->transform()->localPosition().y, local.y + 100, 1.0f);
  EXPECT_NEAR(g->Components()->Hand()->transform()->localPosition().x, local.x, 1.0f);
  SaveShot("Window_Guide_collection_first.png");
  mainUi->Close<game::Window_Guide>();
  // Components may be removed only at the end of a frame, so the target is looked at two frames
  // after the close.
  Steps(2);
  EXPECT_EQ(target->GetComponent<host::Canvas>(), nullptr) << "the target is given back";
  EXPECT_EQ(target->GetComponent<host::GraphicRaycaster>(), nullptr);
  // A later binding does not open it again.
  mainUi->Close<Window_Main>();
  Steps(2);
  OpenHud();
  Steps(10);
  EXPECT_EQ(mainUi->Get<game::Window_Guide>(), nullptr);
}

}  // namespace
}  // namespace windows_test
