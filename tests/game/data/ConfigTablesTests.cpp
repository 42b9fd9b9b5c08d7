/*
 * Checks the configuration tables at two levels. The fixture tests start the game, wait for the
 * shipped tables to load through the configuration layer, and read them back through the
 * factories' instances. The plain tests build colours and level orders by hand, so that wrapping,
 * empty orders, unknown groups and broken text can be tried without the game. Captured log lines
 * show the errors that are reported without an exception.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "game/data/TableValidation.h"
#include "tests/game/data/GameDataFixture.h"

namespace {

using game_test::GameDataTest;
namespace fs = std::filesystem;

TEST_F(GameDataTest, TheShippedTablesLoadWholeThroughTheConfigurationLayer) {
  // The group is fixed to "B" because it selects the level order that the expected ids below
  // depend on.
  StartGame("B");
  ASSERT_TRUE(WaitForTables());
  ASSERT_FALSE(fw::ConfigComponent::Instance()->LoadProgress()->Exception())
      << fw::ErrorMessage(fw::ConfigComponent::Instance()->LoadProgress()->Exception());
  EXPECT_TRUE(log.Of(fw::LogLevel::Error).empty()) << log.Of(fw::LogLevel::Error).front();

  const auto* images = game::ImageDataFactory::Instance();
  const auto* order = game::ImageLevelDataFactory::Instance();
  ASSERT_NE(images, nullptr);
  ASSERT_NE(order, nullptr);
  EXPECT_TRUE(images->Messages().empty());
  // Group B's order, kept in JSON order; levels repeat once the order is exhausted.
  EXPECT_EQ(order->LevelList, (std::vector<int>{102, 101, 103}));
  // Levels index the order modulo its length: with {102, 101, 103}, level 4 is 4 % 3 = 1, so 101.
  // A negative level gives the first entry. GetLevelByImageData goes the other way, from id to
  // index, and gives -1 for an id that is not in the order.
  EXPECT_EQ(images->GetByLevel(0)->ID, 102);
  EXPECT_EQ(images->GetByLevel(4)->ID, 101);
  EXPECT_EQ(order->GetLevel(-1), 102);
  EXPECT_EQ(order->GetLevelByImageData(103), 2);
  EXPECT_EQ(order->GetLevelByImageData(999), -1);
  std::vector<int> ids;
  for (const auto& [id, picture] : images->GetAll()) ids.push_back(id);
  // GetAll goes by ascending id, unlike the level order above.
  EXPECT_EQ(ids, (std::vector<int>{101, 102, 103}));

  const auto* fills = game::FillColorDataFactory::Instance();
  const auto* fillOrder = game::FillColorLevelDataFactory::Instance();
  ASSERT_NE(fills, nullptr);
  EXPECT_EQ(fillOrder->LevelCount, 4);
  // Four levels, so level 4 wraps to index 0.
  EXPECT_EQ(fills->GetByLevel(4)->ID, 201);
  EXPECT_EQ(fills->GetByLevel(2)->UnlockType, game::FillColorUnlockType::Royal);
  EXPECT_EQ(fills->Get(203)->StepImgSettings.at(1).ColorVal, 2);
  EXPECT_EQ(fills->Get(201)->PaintColors.at(1), (host::Color32{70, 130, 230, 255}));
  EXPECT_EQ(fs::path(fills->Get(201)->SavedFinishPath()), data / "FillColorFinish" / "201.png");
  EXPECT_EQ(fs::path(images->Get(101)->SnapShotPath()), data / "SnapShot" / "101.png");

  EXPECT_EQ(game::BrushDataFactory::Instance()->Get(4)->UnlockType, game::UnlockType::Ad);
  EXPECT_EQ(game::SkinDataFactory::Instance()->Get(2)->UnlockType, game::UnlockType::Ad);
  EXPECT_EQ(game::HeadConfigFactory::Instance()->GetAll().size(), 3u);
  EXPECT_EQ(game::HeadNameConfigFactory::Instance()->Get(2)->Name, "涂色达人");

  // A missing id logs the table's record name and gives none.
  for (auto [found, name] : {std::pair{images->Get(5) == nullptr, "ImageData"},
                             std::pair{game::SkinDataFactory::Instance()->Get(9) == nullptr, "SkinData"},
                             std::pair{game::HeadNameConfigFactory::Instance()->Contain(9) == false, "HeadNameConfig"}}) {
    EXPECT_TRUE(found) << name;
  }
  // Only the two Get calls have a line to look for; HeadNameConfig was asked through Contain.
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "配置找不到，配置表名: ImageData，配置id: 5"));
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "配置找不到，配置表名: SkinData，配置id: 9"));
}

TEST_F(GameDataTest, EachGroupOfOfferedColoursIsItsOwnThreeShuffled) {
  StartGame();
  ASSERT_TRUE(WaitForTables());
  const game::ImageData* picture = game::ImageDataFactory::Instance()->Get(103);
  ASSERT_EQ(picture->RandomPaintColors.size(), 9u);
  // The nine colours form three groups of three, and the shuffle must stay inside each group.
  // Every original colour has to be found exactly once among the same three places: 0 would mean
  // that it was lost or moved to another group, 2 or more that it was doubled.
  for (std::size_t off = 0; off < 9; off += 3) {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& c = picture->PaintColors[off + i];
      int seen = 0;
      for (std::size_t j = 0; j < 3; ++j) seen += picture->RandomPaintColors[off + j] == c ? 1 : 0;
      EXPECT_EQ(seen, 1) << "group " << off / 3 << " entry " << i;
    }
  }
  // Each of the six orders comes up when shuffling many times (the draw can never loop).
  std::set<std::string> orders;
  // EndInit shuffles again on each call, so the test works on a copy and leaves the loaded table's
  // record as it was.
  game::ImageData copy = *picture;
  for (int i = 0; i < 200; ++i) {
    copy.EndInit();
    std::string o;
    // An order is told by the image paths of the first group, which works because its three paths
    // differ.
    for (std::size_t j = 0; j < 3; ++j) o += copy.RandomPaintColors[j].FillImagePath + ",";
    orders.insert(o);
  }
  // Three colours have 3! = 6 orders. With even odds, the chance that 200 shuffles miss one of
  // them is below one in a trillion.
  EXPECT_EQ(orders.size(), 6u);
}

TEST(FillImageColor, EqualityIgnoresThePenColourAndOtherTypes) {
  const game::FillImageColor a("Assets/Res/A.png", {1, 2, 3, 255}, {9, 9, 9, 255});
  const game::FillImageColor b("Assets/Res/A.png", {1, 2, 3, 255}, {0, 0, 0, 0});
  EXPECT_EQ(a, b);
  // Equal colours must hash alike, or a hashed container would fail to find one that differs only
  // in its pen colour.
  EXPECT_EQ(std::hash<game::FillImageColor>{}(a), std::hash<game::FillImageColor>{}(b));
  EXPECT_NE(a, game::FillImageColor("Assets/Res/A.png", {1, 2, 3, 254}, {9, 9, 9, 255}));
  EXPECT_NE(a, game::FillImageColor("Assets/Res/B.png", {1, 2, 3, 255}, {9, 9, 9, 255}));
}

TEST(LevelOrders, CycleAndNeverTakeAnIndexModuloZero) {
  game::ImageLevelDataFactory order;
  order.LoadText(R"({"A": [1,2,3,4,5,6,7,8,9,10], "B": [7]})", "A");
  // Ten entries: level 10 wraps to index 0 and gives 1, level 13 to index 3 and gives 4.
  EXPECT_EQ(order.GetLevel(10), 1);
  EXPECT_EQ(order.GetLevel(13), 4);
  EXPECT_EQ(order.GetLevel(-1), 1);

  res_test::LogCapture log;
  game::ImageLevelDataFactory unknownGroup;
  unknownGroup.LoadText(R"({"A": [1], "B": [2]})", "C");
  // An unknown group leaves the order empty. Loading logs that and does not throw, and GetLevel
  // has to return -1 before it takes a remainder by zero.
  EXPECT_EQ(unknownGroup.GetLevel(3), -1);
  game::FillColorLevelDataFactory empty;
  empty.LoadText("[]");
  EXPECT_EQ(empty.LevelCount, 0);
  EXPECT_EQ(empty.GetLevel(0), -1);
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "no level order for group \"C\""));
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "the colour-fill order is empty"));

  // A missing or empty group "B" makes the load throw even though "A" was asked for and is good:
  // the table is checked as a whole, not just the group in use.
  for (const char* text : {R"({"A": [1]})", R"({"A": [1], "B": []})"}) {
    game::ImageLevelDataFactory broken;
    EXPECT_THROW(broken.LoadText(text, "A"), std::runtime_error) << text;
  }
  // The validator returns its findings as messages instead of throwing, and tells a missing order
  // from an empty one.
  EXPECT_EQ(game::ValidateImageLevelDataTable(R"({"B": [1]})"),
            std::vector<std::string>{"ImageLevelData: the level order of group \"A\" is missing"});
  EXPECT_EQ(game::ValidateImageLevelDataTable(R"({"A": [1], "B": []})"),
            std::vector<std::string>{"ImageLevelData: the level order of group \"B\" is empty"});
}

}  // namespace
