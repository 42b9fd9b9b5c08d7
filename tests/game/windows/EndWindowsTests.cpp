// The level-end and reward windows through the real window manager on a live line level, with
// the scripted ads, analytics and review fakes.

#include <fstream>
#include <sstream>

#include "game/data/GamePassProgressRwd.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"
#include "platform/core/Template.h"
#include "tests/game/windows/EndWindowsFixture.h"
#include "tests/game/windows/TemplatePaths.h"

namespace endwin_test {
namespace {

using game::Window_Evaluate;
using game::Window_FillColorPushPass;
using game::Window_NewPen;
using game::Window_Settlement;

// Every node the windows reach is in its template, of its kind and in its starting state, and
// every button is big enough to touch.
TEST_F(EndWindowsTest, TemplatesHoldEveryNodeTheWindowsReach) {
  using windows_test::Kind;
  const std::vector<std::pair<const char*, std::vector<windows_test::PathCase>>> templates = {
      {"Window_Settlement",
       {{"ani/Bg", Kind::Image, true}, {"ani/GameObject/NormalSkinBg", Kind::Image, true},
        {"ani/GameObject/SkinBg", Kind::Image, false}, {"ani/GameObject/HeadImage", Kind::Image, true},
        {"ani/GameObject/Name", Kind::Text, true}, {"ani/Image/ScrollBar", Kind::Image, true},
        {"ani/Image/ScrollBarDec", Kind::Text, true}, {"ani/HeadIcon", Kind::Image, true},
        {"ani/ReplayBtn", Kind::Button, false}, {"ani/NextBtn", Kind::Button, false},
        {"ani/NextBtn/ani/nect/NextLevelIcon", Kind::Image, true}, {"ani/NextBtn/ani/nect/NextLevelDec", Kind::Text, false},
        {"ani/CollectionBtn", Kind::Button, false}, {"ani/GameObject/RawImage", Kind::RawImage, true}}},
      {"Window_NewPen",
       {{"Bg", Kind::Image, true}, {"Image (1)/ScrollBar", Kind::Image, true}, {"Image (1)/ScrollBarDec", Kind::Text, true},
        {"BrushParent", Kind::Rect, true}, {"BrushParent/BrushBg", Kind::Image, true},
        {"BrushParent/BrushImage", Kind::Image, true}, {"SkinParent", Kind::Rect, false},
        {"SkinParent/SkinBg", Kind::Image, true}, {"SkinParent/SkinImage", Kind::Image, true},
        {"ConfettiFullscreen", Kind::Particles, false}, {"layout/AdGetBtn", Kind::Button, false},
        {"layout/NextBtn", Kind::Button, false}, {"layout/GetBtn", Kind::Button, false}}},
      {"Window_Evaluate",
       {{"CloseBtn", Kind::Button, true}, {"Star1", Kind::PlainToggle, true}, {"Star2", Kind::PlainToggle, true},
        {"Star3", Kind::PlainToggle, true}, {"Star4", Kind::PlainToggle, true}, {"Star5", Kind::PlainToggle, true},
        {"CantClick", Kind::Image, false}}},
      {"Window_FillColorPushPass",
       {{"CloseBtn", Kind::Button, true}, {"Window_FillColorRoyalItem/ImgIcon", Kind::RawImage, true},
        {"Window_FillColorRoyalItem/LevelName", Kind::Text, true},
        {"Window_FillColorRoyalItem/TxtUnlockLevel", Kind::Text, true},
        {"Window_FillColorRoyalItem/NewRed", Kind::Image, true}, {"ReplayBtn", Kind::Button, true}}},
      {"Window_BrushSkin",
       {{"CloseBtn", Kind::Button, true}, {"ani/BrushScroll", Kind::Scroll, true},
        {"ani/BrushScroll/Viewport/BrushContent", Kind::Rect, true}, {"ani/ArtboardScroll", Kind::Scroll, false},
        {"ani/ArtboardScroll/Viewport/ArtboardContent", Kind::Rect, true}, {"ani/ToogleGroup/BrushBtn", Kind::Toggle, true},
        {"ani/ToogleGroup/BrushBtn/Background/BrushToogleDecUp", Kind::Node, true},
        {"ani/ToogleGroup/BrushBtn/Background/BrushToogleDecDown", Kind::Node, false},
        {"ani/ToogleGroup/ArtboardBtn", Kind::Toggle, true},
        {"ani/ToogleGroup/ArtboardBtn/Background/ArtboardToogleDecUp", Kind::Node, false},
        {"ani/ToogleGroup/ArtboardBtn/Background/ArtboardDecDown", Kind::Node, true}, {"ani/top/Name", Kind::Text, true}}},
  };
  for (const auto& [name, cases] : templates) windows_test::ExpectTemplatePaths(*rootRes, name, cases);
  const std::vector<windows_test::PathCase> cell = {
      {"BrushImage", Kind::Image, true}, {"Select", Kind::Node, false}, {"Selec2", Kind::Node, false},
      {"SelectBtn", Kind::Button, true}, {"GetBtn", Kind::Button, false}, {"LevelLock", Kind::Image, false},
      {"BrushBg", Kind::Image, true}};
  windows_test::ExpectTemplatePaths(*rootRes, "Window_ArtboardSkinItem", cell);
  auto pen = cell;
  pen.push_back({"LevelLock/SkinDec", Kind::Text, true});
  windows_test::ExpectTemplatePaths(*rootRes, "Window_BrushSkinItem", pen);

  for (const char* name : {"Window_Settlement", "Window_NewPen", "Window_Evaluate", "Window_FillColorPushPass",
                           "Window_BrushSkin", "Window_BrushSkinItem", "Window_ArtboardSkinItem"}) {
    auto r = rootRes->InstantiateSync(std::string("Assets/Res/UI/") + name + ".prefab");
    r->SetParent(global->PopUIRoot() ? global->PopUIRoot()->node() : uiRoot.get(), false);
    r->SetActive(true);
    Step();
    windows_test::ExpectTouchTargets(*r, name);
    host::Destroy(r.get());
    Step();
  }
}

// A level end opens the settlement with the score of its band; after the pause the next button
// carries the next picture's difficulty, and nothing can close the window before that.
TEST_F(EndWindowsTest, SettlementShowsTheScoreThenTheWayOn) {
  struct Band {
    float progress;
    const char* text;
  };
  const Band bands[] = {{1.0f, "100.0%"}, {1.3f, "100.0%"}, {0.875f, "87.5%"}, {0.5f, "50.0%"}, {-0.2f, "0.0%"}};
  for (const Band& band : bands) {
    SCOPED_TRACE(band.text);
    user->CurrentPaintGameType().SetValue(1);
    user->GameLevel().SetValue(3);
    user->CurrentGameLevel().SetValue(3);
    Publish(game::PaintFinishEvent{2, band.progress, 1, 1});
    auto* w = WaitOpen<Window_Settlement>();
    ASSERT_NE(w, nullptr) << Errors();
    auto* c = w->Components();
    EXPECT_EQ(c->ScrollBarDec()->text(), band.text);
    EXPECT_FLOAT_EQ(c->ScrollBar()->fillAmount(), std::clamp(band.progress, 0.0f, 1.0f));
    EXPECT_EQ(w->Vm()->ReplayId, 2);
    EXPECT_FALSE(Shown(c->NextBtn()) || Shown(c->ReplayBtn()) || Shown(c->CollectionBtn()));
    Wait(3100);
    EXPECT_TRUE(Shown(c->NextBtn()));
    EXPECT_TRUE(Shown(c->ReplayBtn()));
    EXPECT_FALSE(Shown(c->CollectionBtn()));
    const auto* next = game::ImageDataFactory::Instance()->GetByLevel(3);
    ASSERT_NE(next, nullptr);
    const std::size_t n = next->PaintPaths.size();
    EXPECT_EQ(Shown(c->NextLevelDec()), n != 3);
    if (n != 3) {
      EXPECT_EQ(c->NextLevelDec()->text(), n >= 4 ? "Hard" : "Easy");
    }
    EXPECT_EQ(EventCount("Show_end"), 1);
    kit->analytics->ClearEvents();
    w->Close();
    Steps(2);
  }
}

// Next without a reward due starts the next level at once (level 0 has no interstitial); replay
// puts the counters back on the finished level.
TEST_F(EndWindowsTest, SettlementNextAndReplay) {
  user->CurrentPaintGameType().SetValue(1);
  user->GameLevel().SetValue(1);
  user->CurrentGameLevel().SetValue(1);
  // Every pen and skin owned: no reward can be due.
  for (const auto& [id, b] : game::BrushDataFactory::Instance()->GetAll())
    if (!user->BrushIds().Contains(id)) user->BrushIds().Add(id);
  for (const auto& [id, s] : game::SkinDataFactory::Instance()->GetAll())
    if (!user->ArtboardSkinList().Contains(id)) user->ArtboardSkinList().Add(id);

  Publish(game::PaintFinishEvent{0, 0.9f, 1, 1});
  auto* w = WaitOpen<Window_Settlement>();
  ASSERT_NE(w, nullptr) << Errors();
  Wait(3100);
  Tap(w->Components()->NextBtn());
  ASSERT_TRUE(StepsUntil([&] { return Open<Window_Settlement>() == nullptr; }, 300));
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(user->CurrentGameLevel().Value(), 1);

  user->GameLevel().SetValue(2);
  user->CurrentGameLevel().SetValue(2);
  Publish(game::PaintFinishEvent{1, 0.9f, 1, 1});
  w = WaitOpen<Window_Settlement>();
  ASSERT_NE(w, nullptr);
  Wait(3100);
  Tap(w->Components()->ReplayBtn());
  ASSERT_TRUE(StepsUntil([&] { return Open<Window_Settlement>() == nullptr; }, 600));
  EXPECT_EQ(user->GameLevel().Value(), 1);
  EXPECT_EQ(user->CurrentGameLevel().Value(), 1);
  EXPECT_EQ(Starts(), 2);
}

// A picture replayed from the book offers the book, never next; with no book window behind the
// level the button still returns to the player's own road and closes, and the HUD stays.
TEST_F(EndWindowsTest, SettlementOfABookReplayLeadsBackToTheRoad) {
  auto* hud = WindowsTest::Open<game::Window_Main, game::Window_MainVM>();
  ASSERT_NE(hud, nullptr) << Errors();
  user->CurrentPaintGameType().SetValue(2);
  user->GameLevel().SetValue(6);
  user->CurrentGameLevel().SetValue(4);
  Publish(game::PaintFinishEvent{4, 0.7f, 1, 1});
  auto* w = WaitOpen<Window_Settlement>();
  ASSERT_NE(w, nullptr) << Errors();
  EXPECT_EQ(Open<Window_Evaluate>(), nullptr);  // never in a replay from the book
  Wait(3100);
  auto* c = w->Components();
  EXPECT_TRUE(Shown(c->CollectionBtn()));
  EXPECT_FALSE(Shown(c->NextBtn()));
  Tap(c->CollectionBtn());
  ASSERT_TRUE(StepsUntil([&] { return Open<Window_Settlement>() == nullptr; }, 300));
  EXPECT_EQ(user->CurrentPaintGameType().Value(), 1);
  EXPECT_EQ(user->CurrentGameLevel().Value(), 6);
  EXPECT_EQ(Starts(), 1);
  EXPECT_TRUE(hud->Visibility()) << "the HUD hidden under a missing book";
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}

// The settlement after the fourth level offers the rating once; one tap on the fifth star lights
// the lower ones, sends one rating, asks for one review and closes 1.5 s later.
TEST_F(EndWindowsTest, RatingOfferedOnceAndOneTapRatesOnce) {
  user->CurrentPaintGameType().SetValue(1);
  user->GameLevel().SetValue(4);
  user->CurrentGameLevel().SetValue(4);
  Publish(game::PaintFinishEvent{3, 1.0f, 1, 1});
  auto* rate = WaitOpen<Window_Evaluate>();
  ASSERT_NE(rate, nullptr) << Errors();
  auto* settlement = Open<Window_Settlement>();
  ASSERT_NE(settlement, nullptr);
  EXPECT_TRUE(settlement->IsPop);
  EXPECT_FALSE(settlement->GoogleEvaluate());
  EXPECT_EQ(EventCount("Rate_page"), 1);

  auto* c = rate->Components();
  EXPECT_FALSE(Shown(c->CantClick()));
  c->Star(5)->SetIsOn(true);
  for (int n = 1; n <= 5; ++n) EXPECT_TRUE(c->Star(n)->isOn()) << n;
  EXPECT_EQ(EventCount("Click_rate"), 1);
  const auto rates = kit->analytics->EventsOf(host::FakeAnalytics::Service::First);
  for (const auto& e : rates) {
    if (e.name == "Click_rate") {
      EXPECT_EQ(host::ValueText(*e.Find("star")), "5");
    }
  }
  EXPECT_TRUE(Shown(c->CantClick()));
  c->Star(2)->SetIsOn(false);  // a late tap reaches nothing
  EXPECT_EQ(EventCount("Click_rate"), 1);
  Steps(5);
  EXPECT_EQ(ReviewRequests(), 1);
  Wait(1000);
  EXPECT_NE(Open<Window_Evaluate>(), nullptr);
  Wait(600);
  EXPECT_EQ(Open<Window_Evaluate>(), nullptr);
  EXPECT_NE(Open<Window_Settlement>(), nullptr);
}

TEST_F(EndWindowsTest, RatingCloseButtonNeverAsksForAReview) {
  game::OpenWindowWith<Window_Evaluate, game::Window_EvaluateVM>(*scene);
  auto* rate = WaitOpen<Window_Evaluate>();
  ASSERT_NE(rate, nullptr) << Errors();
  Tap(rate->Components()->CloseBtn());
  Steps(5);
  EXPECT_EQ(Open<Window_Evaluate>(), nullptr);
  EXPECT_EQ(EventCount("Click_rate_close"), 1);
  EXPECT_EQ(EventCount("Click_rate"), 0);
  EXPECT_EQ(ReviewRequests(), 0);
}

// From the settlement's next button to the new pen window: the pending pen fills to its
// progress; granted by a watched rewarded ad (reward-earned), not granted when declined with the
// next button.
TEST_F(EndWindowsTest, PassRewardGrantedByAdAndDeclined) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "declined");
    user->CurrentPaintGameType().SetValue(1);
    user->GameLevel().SetValue(5);
    user->CurrentGameLevel().SetValue(5);
    user->CurrentBrushId().SetValue(1);
    user->BrushIds().Clear();
    user->BrushIds().AddRange(std::vector<int>{1, 2});
    // A pen pending and its levels all played: the offer is full.
    auto* pass = game::GamePassProgressRwd::Instance();
    pass->RefreshCanRandomList();
    ASSERT_FALSE(pass->CanRandomBrushIds.empty());
    user->RandomAdBrushId().SetValue(pass->CanRandomBrushIds.front());
    user->RandomAdSkinId().SetValue(-1);
    user->CurrentClearanceCount().SetValue(4);
    Publish(game::PaintFinishEvent{4, 1.0f, 1, 1});
    auto* s = WaitOpen<Window_Settlement>();
    ASSERT_NE(s, nullptr) << Errors();
    Wait(3100);
    Tap(s->Components()->NextBtn());
    auto* pen = WaitOpen<Window_NewPen>();
    ASSERT_NE(pen, nullptr) << Errors();
    StepsUntil([&] { return Open<Window_Settlement>() == nullptr; }, 60);
    EXPECT_EQ(Open<Window_Settlement>(), nullptr);
    auto vm = pen->Vm();
    ASSERT_EQ(vm->PassLevelData.RwdType, 1);
    const int id = vm->PassLevelData.RwdId;
    EXPECT_FALSE(vm->FreeGetRwd);
    EXPECT_FLOAT_EQ(vm->ProGress, 1.0f);
    auto* c = pen->Components();
    EXPECT_EQ(c->ScrollBarDec()->text(), "100%");
    EXPECT_FALSE(Shown(c->GetBtn()) || Shown(c->AdGetBtn()) || Shown(c->NextBtn()));
    Wait(1600);
    EXPECT_TRUE(Shown(c->AdGetBtn()));
    EXPECT_TRUE(Shown(c->NextBtn()));
    EXPECT_FALSE(Shown(c->GetBtn()));
    EXPECT_FLOAT_EQ(c->NextBtn()->node()->transform()->localPosition().x, 130.0f);
    const int starts = Starts();
    Tap(watch ? c->AdGetBtn() : c->NextBtn());
    StepsUntil([&] { return Open<Window_NewPen>() == nullptr; }, 240);
    if (watch) {
      EXPECT_EQ(Open<Window_NewPen>(), nullptr);
      EXPECT_TRUE(user->BrushIds().Contains(id));
      EXPECT_EQ(user->CurrentBrushId().Value(), id);
      EXPECT_EQ(Starts(), starts + 1);
    } else {
      EXPECT_EQ(Open<Window_NewPen>(), nullptr);
      EXPECT_FALSE(user->BrushIds().Contains(id));
      EXPECT_EQ(user->CurrentBrushId().Value(), 1);
      EXPECT_EQ(Starts(), starts + 1);
    }
  }
}

// The first pen earned is free: it belongs to the player from the moment the window wakes, and
// the free button equips it. A reward naming no record is never free and leaves at once.
TEST_F(EndWindowsTest, FreePenAndUnknownRewards) {
  user->CurrentGameLevel().SetValue(0);
  const int id = LastBrushId();
  game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{1, id, 1.0f}, 2);
  auto* pen = WaitOpen<Window_NewPen>();
  ASSERT_NE(pen, nullptr) << Errors();
  EXPECT_TRUE(pen->Vm()->FreeGetRwd);
  EXPECT_TRUE(user->BrushIds().Contains(id));
  Wait(1600);
  auto* c = pen->Components();
  EXPECT_TRUE(Shown(c->GetBtn()));
  EXPECT_TRUE(Shown(c->ConfettiFullscreen()));
  EXPECT_FALSE(Shown(c->AdGetBtn()) || Shown(c->NextBtn()));
  Tap(c->GetBtn());
  ASSERT_TRUE(StepsUntil([&] { return Open<Window_NewPen>() == nullptr; }, 120));
  EXPECT_EQ(user->CurrentBrushId().Value(), id);
  EXPECT_EQ(Starts(), 1);

  const game::PassLevelPropressData unknown[] = {{3, 2, 1.0f}, {1, 9999, 1.0f}, {2, 9999, 0.5f}};
  for (const auto& reward : unknown) {
    SCOPED_TRACE(reward.RwdType * 10000 + reward.RwdId);
    const auto owned = user->BrushIds().Count();
    const int before = Starts();
    game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, reward, 1);
    StepsUntil([&] { return Starts() > before && Open<Window_NewPen>() == nullptr; }, 240);
    EXPECT_EQ(Open<Window_NewPen>(), nullptr);
    EXPECT_EQ(Starts(), before + 1);
    EXPECT_EQ(user->BrushIds().Count(), owned);
    EXPECT_EQ(user->CurrentBrushId().Value(), id);
  }
  logs.errors.clear();
}

// A pooled new pen window reopened for a paid item below full never keeps the free button.
TEST_F(EndWindowsTest, PooledNewPenNeverOffersAStaleFreeGrant) {
  user->CurrentGameLevel().SetValue(0);
  const int first = LastBrushId();
  game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{1, first, 1.0f}, 1);
  auto* pen = WaitOpen<Window_NewPen>();
  ASSERT_NE(pen, nullptr);
  Wait(1600);
  ASSERT_TRUE(Shown(pen->Components()->GetBtn()));
  pen->Close();
  Steps(3);
  game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{2, 2, 0.5f}, 1);
  pen = WaitOpen<Window_NewPen>();
  ASSERT_NE(pen, nullptr);
  auto* c = pen->Components();
  EXPECT_FALSE(Shown(c->GetBtn()));
  Wait(1600);
  EXPECT_FALSE(Shown(c->GetBtn()));
  EXPECT_FALSE(Shown(c->AdGetBtn()));
  EXPECT_TRUE(Shown(c->NextBtn()));
  EXPECT_EQ(c->ScrollBarDec()->text(), "50%");
}

// Asked to open again while it is open, the single window keeps its view model: a second one
// would grant its reward unseen and stay on the scene until the scene ends.
TEST_F(EndWindowsTest, ReopeningTheOpenNewPenWindowRunsNoSecondSetUp) {
  user->CurrentGameLevel().SetValue(0);
  const int first = LastBrushId();
  game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{1, first, 1.0f}, 1);
  auto* pen = WaitOpen<Window_NewPen>();
  ASSERT_NE(pen, nullptr);
  const auto vm = pen->Vm();
  const std::size_t children = scene->ChildCount();
  const auto skins = user->ArtboardSkinList().Count();
  game::OpenWindowWith<Window_NewPen, game::Window_NewPenVM>(*scene, game::PassLevelPropressData{2, 2, 1.0f}, 1);
  Steps(3);
  EXPECT_EQ(Open<Window_NewPen>(), pen);
  EXPECT_EQ(pen->Vm(), vm);
  EXPECT_EQ(scene->ChildCount(), children) << "a view model nobody shows stays on the scene";
  EXPECT_EQ(user->ArtboardSkinList().Count(), skins) << "a reward was granted that nothing shows";
}

TEST_F(EndWindowsTest, PercentTexts) {
  EXPECT_EQ(Window_NewPen::PercentText(std::floor(1.0f / 3 * 100) / 100), "33%");
  EXPECT_EQ(Window_NewPen::PercentText(std::floor(2.0f / 3 * 100) / 100), "66%");
  EXPECT_EQ(Window_NewPen::PercentText(0.75f), "75%");
  EXPECT_EQ(Window_Settlement::ScoreText(0.8754f), "87.5%");
}

// The push-pass pop-up names the level and replays it outside the level order; a pooled window
// reopened on a level whose snapshot cannot be read shows no picture, not the previous one.
TEST_F(EndWindowsTest, PushPassReplaysTheLevelAndNeverKeepsAStalePicture) {
  user->GameLevel().SetValue(20);
  game::OpenWindowWith<Window_FillColorPushPass, game::Window_FillColorPushPassVM>(*scene, 11,
                                                                                   static_cast<const game::ImageData*>(nullptr), true);
  auto* w = WaitOpen<Window_FillColorPushPass>();
  ASSERT_NE(w, nullptr) << Errors();
  auto* c = w->Components();
  EXPECT_EQ(c->TxtUnlockLevel()->text(), "Lv.12");
  EXPECT_TRUE(Shown(c->NewRed()));
  ASSERT_TRUE(StepsUntil([&] { return c->ImgIcon()->texture() != nullptr; }, 120)) << Errors();
  w->Close();
  Steps(3);

  user->ClearanceLevels().Add(12);  // finished, but its snapshot file is missing
  game::OpenWindowWith<Window_FillColorPushPass, game::Window_FillColorPushPassVM>(*scene, 12,
                                                                                   static_cast<const game::ImageData*>(nullptr), false);
  w = WaitOpen<Window_FillColorPushPass>();
  ASSERT_NE(w, nullptr);
  c = w->Components();
  Steps(10);
  EXPECT_EQ(c->ImgIcon()->texture(), nullptr);
  EXPECT_FALSE(Shown(c->NewRed()));
  EXPECT_TRUE(logs.Error("Error loading texture: "));
  logs.errors.clear();
  Tap(c->ReplayBtn());
  Steps(3);
  EXPECT_EQ(Open<Window_FillColorPushPass>(), nullptr);
  EXPECT_EQ(user->CurrentPaintGameType().Value(), 2);
  EXPECT_EQ(user->CurrentGameLevel().Value(), 12);
  EXPECT_EQ(user->GameLevel().Value(), 20);
  EXPECT_EQ(Starts(), 1);
}

}  // namespace
}  // namespace endwin_test
