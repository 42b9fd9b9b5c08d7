// The skin window through the real window manager with the shipped pen and artboard tables:
// each cell's state, buying by a rewarded advert, equipping, the pen and the artboard following,
// and the tabs.

#include <filesystem>
#include <map>

#include "framework/res/Unit.h"
#include "game/paint/PenAndArtboard.h"
#include "game/windows/Window_BrushSkin.h"
#include "platform/render/RenderKinds.h"
#include "tests/game/windows/EndWindowsFixture.h"

namespace endwin_test {
namespace {

using game::SkinItemCell;
using game::Window_BrushSkin;

class SkinWindowTest : public EndWindowsTest {
 protected:
  void SetUp() override {
    EndWindowsTest::SetUp();
    host::RegisterRenderKinds();  // the pen and artboard skins are sprite templates
  }
  Window_BrushSkin* OpenSkins() {
    game::OpenWindowWith<Window_BrushSkin, game::Window_BrushSkinVM>(*scene);
    Window_BrushSkin* w = WaitOpen<Window_BrushSkin>();
    if (w == nullptr) return nullptr;
    const std::size_t cells = game::BrushDataFactory::Instance()->GetAll().size() + game::SkinDataFactory::Instance()->GetAll().size();
    StepsUntil([&] { return Cells(*w, true).size() + Cells(*w, false).size() == cells; });
    return w;
  }
  // The window's cells of one kind by item id.
  static std::map<int, SkinItemCell*> Cells(Window_BrushSkin& w, bool pens) {
    std::map<int, SkinItemCell*> out;
    for (const auto& view : w.SubViews()) {
      auto* cell = dynamic_cast<SkinItemCell*>(view.get());
      if (cell == nullptr || cell->IsDisposed() || !cell->Vm()) continue;
      if ((dynamic_cast<game::Window_BrushSkinItem*>(cell) != nullptr) == pens) out[cell->Vm()->ItemId()] = cell;
    }
    return out;
  }
  struct Look {
    bool inUse, select, get, lock;
  };
  static Look LookOf(SkinItemCell& cell) {
    auto* c = cell.Components();
    // Own state only: the cells of the hidden tab count too.
    auto on = [](auto* part) { return part != nullptr && part->node()->activeSelf(); };
    EXPECT_EQ(on(c->Select()->transform()), on(c->Selec2()->transform()));
    return {on(c->Select()->transform()), on(c->SelectBtn()), on(c->GetBtn()), on(c->LevelLock())};
  }
  static std::string Text(const Look& l) {
    return std::string(l.inUse ? "in use" : "-") + (l.select ? " select" : "") + (l.get ? " get" : "") + (l.lock ? " lock" : "");
  }
};

// Pens: 1 free, 2 from level 3, 3 from level 6, 4 by advert, 5 from level 10, 6 by advert.
TEST_F(SkinWindowTest, EveryItemShowsItsState) {
  user->GameLevel().SetValue(3);
  user->BrushIds().Add(3);  // owned before its level: ownership wins over the lock
  Window_BrushSkin* w = OpenSkins();
  ASSERT_NE(w, nullptr) << Errors();
  const auto& brushes = game::BrushDataFactory::Instance()->GetAll();
  EXPECT_EQ(w->Vm()->BrushSkinItemVMs.Count(), static_cast<int>(brushes.size()));
  EXPECT_EQ(w->Vm()->ArtboardSkinItemVMs.Count(), static_cast<int>(game::SkinDataFactory::Instance()->GetAll().size()));
  std::map<int, Look> pens = {{1, {true, false, false, false}}, {2, {false, false, true, false}},
                              {3, {false, true, false, false}}, {4, {false, false, true, false}},
                              {5, {false, false, false, true}},  {6, {false, false, true, false}}};
  // A pen an author adds is locked until its level, else to be had.
  for (const auto& [id, pen] : brushes) {
    const bool locked = pen.UnlockType == game::UnlockType::Level && pen.UnlockLevel > 3;
    pens.emplace(id, Look{false, false, !locked, locked});
  }
  auto cells = Cells(*w, true);
  ASSERT_EQ(cells.size(), pens.size());
  for (const auto& [id, want] : pens) {
    const Look got = LookOf(*cells.at(id));
    EXPECT_EQ(Text(got), Text(want)) << "pen " << id;
  }
  EXPECT_EQ(cells.at(5)->Components()->SkinDec()->text(), "Level 10");
  EXPECT_EQ(cells.at(1)->Components()->SkinDec()->text(), "Level 0");
  for (const auto& [id, cell] : Cells(*w, false)) {
    EXPECT_EQ(Text(LookOf(*cell)), Text(id == 1 ? Look{true, false, false, false} : Look{false, false, true, false})) << "board " << id;
  }
  // The pen tab first, as the view model says.
  auto* c = w->Components();
  EXPECT_TRUE(Shown(c->BrushScroll()));
  EXPECT_FALSE(Shown(c->ArtboardScroll()));
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}

// Bought by a watched advert, a pen and a board become owned and current; the pen and the
// artboard then wear them, and selecting the old pen again moves the in-use marks back.
TEST_F(SkinWindowTest, BuyingAndEquippingReachThePenAndTheArtboard) {
  auto holder = scene->GetComponent<fw::ResComponent>()->InstantiateSync("Assets/Res/LoadArt/Game/Brush/huabi.prefab");
  ASSERT_NE(holder, nullptr);
  auto unit = scene->AddChild<fw::Unit>(holder->transform());
  auto pen = unit->AddComponent<game::DrawPen>();
  auto boardHolder = scene->GetComponent<fw::ResComponent>()->InstantiateSync("Assets/Res/LoadArt/Game/Brush/huabi.prefab");
  auto boardUnit = scene->AddChild<fw::Unit>(boardHolder->transform());
  auto board = boardUnit->AddComponent<game::ArtboardBg>();
  auto wears = [](host::Node* skin, const std::string& gamePath) {
    return skin != nullptr && skin->name().rfind(std::filesystem::path(gamePath).stem().string(), 0) == 0;
  };
  auto* brushes = game::BrushDataFactory::Instance();
  auto* skins = game::SkinDataFactory::Instance();
  ASSERT_TRUE(StepsUntil([&] { return wears(pen->pen(), brushes->Get(1)->GamePath) && wears(board->artboard(), skins->Get(1)->GamePath); }))
      << Errors();

  Window_BrushSkin* w = OpenSkins();
  ASSERT_NE(w, nullptr) << Errors();
  Press(Cells(*w, true).at(4)->Components()->GetBtn());
  ASSERT_TRUE(StepsUntil([&] { return user->CurrentBrushId().Value() == 4; })) << Errors();
  EXPECT_TRUE(user->BrushIds().Contains(4));
  EXPECT_EQ(Text(LookOf(*Cells(*w, true).at(4))), "in use");
  EXPECT_EQ(Text(LookOf(*Cells(*w, true).at(1))), "- select");
  EXPECT_TRUE(StepsUntil([&] { return wears(pen->pen(), brushes->Get(4)->GamePath); })) << Errors();

  auto* closeImage = w->Components()->CloseBtn()->node()->GetComponent<host::Image>();
  StepsUntil([&] { return closeImage->sprite() != nullptr; });
  const host::SpritePtr skin1Close = closeImage->sprite();
  Press(w->Components()->ArtboardBtn());
  Press(Cells(*w, false).at(3)->Components()->GetBtn());
  ASSERT_TRUE(StepsUntil([&] { return user->CurrentArtboardSkinId().Value() == 3; })) << Errors();
  EXPECT_TRUE(user->ArtboardSkinList().Contains(3));
  EXPECT_TRUE(StepsUntil([&] { return wears(board->artboard(), skins->Get(3)->GamePath); })) << Errors();
  // The close button takes the new skin's sprites.
  EXPECT_TRUE(StepsUntil([&] { return closeImage->sprite() != nullptr && closeImage->sprite() != skin1Close; }));

  Press(w->Components()->BrushBtn());
  Press(Cells(*w, true).at(1)->Components()->SelectBtn());
  EXPECT_EQ(user->CurrentBrushId().Value(), 1);
  EXPECT_EQ(Text(LookOf(*Cells(*w, true).at(1))), "in use");
  EXPECT_EQ(Text(LookOf(*Cells(*w, true).at(4))), "- select");
  EXPECT_TRUE(StepsUntil([&] { return wears(pen->pen(), brushes->Get(1)->GamePath); }));
  Press(w->Components()->CloseBtn());
  EXPECT_EQ(Open<Window_BrushSkin>(), nullptr);
  unit->Dispose();
  boardUnit->Dispose();
  EXPECT_TRUE(logs.errors.empty()) << Errors();
}

class SkinWindowAdDeclined : public SkinWindowTest {
 protected:
  void Prepare(game::UserManager&) override {
    kit->ads->onShow[host::FullScreenKind::Rewarded] = {host::FakeAdEvent::Impression, host::FakeAdEvent::Closed};
  }
};

TEST_F(SkinWindowAdDeclined, AnAdvertNotWatchedToItsRewardChangesNothing) {
  Window_BrushSkin* w = OpenSkins();
  ASSERT_NE(w, nullptr) << Errors();
  Press(Cells(*w, true).at(6)->Components()->GetBtn());
  Steps(30);
  EXPECT_FALSE(user->BrushIds().Contains(6));
  EXPECT_EQ(user->CurrentBrushId().Value(), 1);
  EXPECT_EQ(Text(LookOf(*Cells(*w, true).at(6))), "- get");
}

// The tab is the one whose toggle is on, whatever order the two toggles report their change in.
TEST_F(SkinWindowTest, TheTabFollowsTheToggleThatIsOn) {
  Window_BrushSkin* w = OpenSkins();
  ASSERT_NE(w, nullptr) << Errors();
  auto* c = w->Components();
  auto pensShown = [&] {
    EXPECT_NE(Shown(c->BrushToogleDecUp()), Shown(c->BrushToogleDecDown()));
    EXPECT_NE(Shown(c->ArtboardToogleDecUp()), Shown(c->ArtboardDecDown()));
    EXPECT_NE(Shown(c->BrushScroll()), Shown(c->ArtboardScroll()));
    return Shown(c->BrushScroll()) && Shown(c->BrushToogleDecUp()) && Shown(c->ArtboardDecDown());
  };
  c->ArtboardBtn()->SetIsOn(true);
  EXPECT_FALSE(pensShown());
  EXPECT_EQ(w->Vm()->SelectType, 2);
  c->BrushBtn()->SetIsOn(true);
  EXPECT_TRUE(pensShown());
  // The switched-on toggle reports first, the switched-off one after it.
  c->ArtboardBtn()->SetIsOnWithoutNotify(true);
  c->BrushBtn()->SetIsOnWithoutNotify(false);
  c->ArtboardBtn()->onValueChanged().Invoke(true);
  c->BrushBtn()->onValueChanged().Invoke(false);
  EXPECT_FALSE(pensShown());
  EXPECT_EQ(w->Vm()->SelectType, 2);
}

// A pooled window reopened with a new model shows fresh cells, and the old cells' models went
// with their cells.
TEST_F(SkinWindowTest, ReopeningBuildsFreshCells) {
  Window_BrushSkin* w = OpenSkins();
  ASSERT_NE(w, nullptr) << Errors();
  auto old = Cells(*w, true).at(1)->Vm();
  Press(w->Components()->CloseBtn());
  Steps(10);
  w = OpenSkins();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(old->IsDisposed());
  const std::size_t pens = game::BrushDataFactory::Instance()->GetAll().size();
  EXPECT_EQ(Cells(*w, true).size(), pens);
  EXPECT_EQ(w->Components()->BrushContent()->transform()->childCount(), static_cast<int>(pens));
}

}  // namespace
}  // namespace endwin_test
