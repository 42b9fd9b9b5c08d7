/*
 * Checks that the pen and the artboard wear the skin the player has chosen, and that skins move
 * cleanly between holder and pool. SetUp registers two brushes and two boards and wraps the holder
 * node in a unit; adding DrawPen or ArtboardBg to that unit starts an asynchronous load whose
 * result becomes a child of the holder. A changed player value gives up the current skin at once
 * and loads the next, so tests wait for penSr() or artboard() to be set again. The player and the
 * tables have to be in place before either component is added.
 */
#include <gtest/gtest.h>

#include "framework/res/PrefabPool.h"
#include "game/data/SkinConfig.h"
#include "game/paint/PenAndArtboard.h"
#include "platform/tween/Tween.h"
#include "tests/game/paint/PaintFixture.h"

namespace {

using paint_test::fs::path;

// A pen skin: the holder's child "Pen" takes the colour; "Tip" is a second sprite.
std::string PenSkin(const char* name) {
  // The two sprites have different sorting orders, 3 and 1, so a test can tell an added offset
  // from one fixed value.
  return std::string(R"({"name": ")") + name + R"(", "layer": "Paint",
    "components": [{"kind": "ReferenceCollector", "fields": {"data": [{"key": "Pen", "gameObject": {"node": "Pen"}}]}}],
    "children": [
      {"name": "Pen", "components": [{"kind": "SpriteRenderer", "fields": {"sortingOrder": 3}}]},
      {"name": "Tip", "components": [{"kind": "SpriteRenderer", "fields": {"sortingOrder": 1}}]}]})";
}

class PenAndArtboard : public paint_test::PaintTest {
 protected:
  void ExtraContent(const path& res) override {
    PaintTest::ExtraContent(res);
    ui_test::WriteFile(res / "Tests" / "PenA.prefab", PenSkin("PenA"));
    ui_test::WriteFile(res / "Tests" / "PenB.prefab", PenSkin("PenB"));
    ui_test::WriteFile(res / "Tests" / "BoardA.prefab", R"({"name": "BoardA"})");
    ui_test::WriteFile(res / "Tests" / "BoardB.prefab", R"({"name": "BoardB"})");
  }
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    player = std::make_unique<paint_test::PlayerScope>();
    const char* icon = R"("IconPath": "Assets/Res/Tests/PatternA.png", "ProgressPath": "Assets/Res/Tests/PatternA.png")";
    // A fresh player has brush 1 and board 1 selected, so PenA and BoardA load first and id 2 is
    // the change.
    brushes = std::make_shared<game::BrushDataFactory>();
    brushes->LoadText(std::string("{") +
                          R"("1": {"ID": 1, "UnlockType": 0, "UnlockLevel": 0, )" + icon + R"(, "GamePath": "Assets/Res/Tests/PenA.prefab"},)" +
                          R"("2": {"ID": 2, "UnlockType": 0, "UnlockLevel": 0, )" + icon + R"(, "GamePath": "Assets/Res/Tests/PenB.prefab"}})",
                      {});
    brushes->Register();
    skins = std::make_shared<game::SkinDataFactory>();
    skins->LoadText(
        R"({"1": {"ID": 1, "UnlockType": 0, "IconPath": "Assets/Res/Tests/PatternA.png", "GamePath": "Assets/Res/Tests/BoardA.prefab", "GameIconPath": "Assets/Res/Tests/PatternA.png"},
            "2": {"ID": 2, "UnlockType": 0, "IconPath": "Assets/Res/Tests/PatternA.png", "GamePath": "Assets/Res/Tests/BoardB.prefab", "GameIconPath": "Assets/Res/Tests/PatternA.png"}})",
        {});
    skins->Register();
    holder = scene->GetComponent<fw::ResComponent>()->InstantiateSync("Assets/Res/LoadArt/Game/Brush/huabi.prefab");
    // The unit sits on the holder's own transform, so the skins its components load appear as the
    // holder's children.
    penUnit = scene->AddChild<fw::Unit>(holder->transform());
  }
  void TearDown() override {
    // The tables are empty pointers when SetUp stopped early on a fatal failure.
    if (brushes) brushes->Destroy();
    if (skins) skins->Destroy();
    PaintTest::TearDown();
  }
  // The skins under the holder (the pool's cached nodes live elsewhere).
  int SkinsUnder(host::Node& node) const { return static_cast<int>(node.transform()->childCount()); }
  // Needs at least one skin under the holder, so wait for the load before calling it.
  host::Node* Skin(host::Node& node) const { return node.transform()->GetChild(0)->node(); }
  game::UserManager& user() { return player->user(); }

  std::shared_ptr<game::BrushDataFactory> brushes;
  std::shared_ptr<game::SkinDataFactory> skins;
  std::shared_ptr<host::Node> holder;
  std::shared_ptr<fw::Unit> penUnit;
};

TEST_F(PenAndArtboard, ThePenWearsTheChosenSkinInItsColourAboveThePicture) {
  auto pen = penUnit->AddComponent<game::DrawPen>();
  // The pen has to remember this colour and apply it when the sprite arrives.
  pen->ChangeColor({10, 200, 30, 255});  // before the skin has loaded
  ASSERT_TRUE(FramesUntil([&] { return pen->penSr() != nullptr; }));
  ASSERT_EQ(SkinsUnder(*holder), 1);
  // rfind with position 0 tests for a prefix, which leaves room for a suffix on the instance's
  // name.
  EXPECT_EQ(Skin(*holder)->name().rfind("PenA", 0), 0u) << Skin(*holder)->name();
  EXPECT_EQ(pen->penSr()->color, host::Color(host::Color32{10, 200, 30, 255}));
  // The pen adds 200 to the order of both sprites, 3 to 203 and 1 to 201, so they keep their order
  // between themselves.
  EXPECT_EQ(pen->penSr()->sortingOrder(), 203);
  EXPECT_EQ(Skin(*holder)->transform()->Find("Tip")->node()->GetComponent<host::SpriteRenderer>()->sortingOrder(), 201);
}

TEST_F(PenAndArtboard, SkinChangesLeaveOneSkinAndGiveTheOldOneBackToThePoolOnce) {
  auto pen = penUnit->AddComponent<game::DrawPen>();
  pen->ChangeColor({255, 0, 0, 255});
  ASSERT_TRUE(FramesUntil([&] { return pen->penSr() != nullptr; }));
  // A NodeRef notices when its node is destroyed, so the later comparison proves that the same
  // node survived in the pool.
  host::NodeRef first(Skin(*holder));
  user().CurrentBrushId().SetValue(2);
  EXPECT_EQ(pen->penSr(), nullptr) << "cleared with its skin";
  // No frame runs between the two changes, so the load of skin B is still open when brush 1
  // returns.
  user().CurrentBrushId().SetValue(1);  // quickly back: the pending B load is given up
  ASSERT_TRUE(FramesUntil([&] { return pen->penSr() != nullptr; }));
  // The extra frames give the abandoned load time to land; if it were still placed, the holder
  // would have two skins.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(SkinsUnder(*holder), 1) << "exactly one skin";
  EXPECT_EQ(Skin(*holder), first.Get()) << "the pooled node came back alive and was reused";
  // A reused node still carries the raised order, and adding 200 to that again would give 403.
  EXPECT_EQ(pen->penSr()->sortingOrder(), 203) << "from the template's value, not raised again";
  EXPECT_EQ(pen->penSr()->color, host::Color::red()) << "the colour survives the change";
  EXPECT_TRUE(logs.errors.empty()) << testing::PrintToString(logs.errors);
}

TEST_F(PenAndArtboard, TiltTweensAndTheirRestart) {
  auto pen = penUnit->AddComponent<game::DrawPen>();
  pen->ChangeRotToDraw();
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_NEAR(holder->transform()->eulerAngles().z, 5.0f, 0.01f);
  pen->ChangeRotToNotDraw();
  // Six frames leave the way down unfinished, so the restart happens in mid-tween.
  for (int i = 0; i < 6; ++i) Frame();
  pen->ChangeRotToDraw();  // stops the way down and turns back from where it is
  // Read before another frame runs: a value below 5 shows that the restart continues from the
  // current angle and does not jump to the end.
  const float from = holder->transform()->eulerAngles().z;
  EXPECT_LT(from, 5.0f);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_NEAR(holder->transform()->eulerAngles().z, 5.0f, 0.01f);
}

TEST_F(PenAndArtboard, DestroyReturnsTheSkinAndStopsListening) {
  auto pen = penUnit->AddComponent<game::DrawPen>();
  ASSERT_TRUE(FramesUntil([&] { return pen->penSr() != nullptr; }));
  host::NodeRef skin(Skin(*holder));
  // Leaves a tilt running when the unit is disposed, so the frames below would expose a tween that
  // still works on the pen.
  pen->ChangeRotToDraw();
  penUnit->Dispose();
  Frame();
  EXPECT_TRUE(skin.IsAlive()) << "back in the pool, not destroyed";
  EXPECT_EQ(scene->GetComponent<fw::PrefabPool>()->CachedCount("Assets/Res/Tests/PenA.prefab"), 1u);
  // Nobody should react to this change any more; a listener left behind would load PenB for a pen
  // that is gone.
  user().CurrentBrushId().SetValue(2);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_TRUE(logs.errors.empty()) << testing::PrintToString(logs.errors);
}

TEST_F(PenAndArtboard, ASkinThatArrivesAfterItsPenWentIsNotPlaced) {
  penUnit->AddComponent<game::DrawPen>();
  // Disposed before any frame has run, so the skin's load finishes, if at all, without its pen.
  penUnit->Dispose();
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(SkinsUnder(*holder), 0);
  EXPECT_TRUE(logs.errors.empty()) << testing::PrintToString(logs.errors);
}

TEST_F(PenAndArtboard, TheArtboardFollowsTheChosenSkin) {
  auto board = penUnit->AddComponent<game::ArtboardBg>();
  ASSERT_TRUE(FramesUntil([&] { return board->artboard() != nullptr; })) << testing::PrintToString(logs.errors);
  EXPECT_EQ(board->artboard()->name().rfind("BoardA", 0), 0u);
  user().CurrentArtboardSkinId().SetValue(2);
  // This wait works only because artboard() turns null as soon as the id changes; otherwise it
  // would end at once with BoardA.
  ASSERT_TRUE(FramesUntil([&] { return board->artboard() != nullptr; }));
  EXPECT_EQ(board->artboard()->name().rfind("BoardB", 0), 0u);
  EXPECT_EQ(SkinsUnder(*holder), 1);
  EXPECT_EQ(board->artboard()->transform()->localPosition(), host::Vector3(0, 0, 0));
}

}  // namespace
