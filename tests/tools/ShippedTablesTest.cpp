#include <gtest/gtest.h>

#include <set>

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "tests/game/data/GameDataFixture.h"

namespace {

class ShippedContent : public game_test::GameDataTest {
 protected:
  bool ShippedTables() const override { return true; }
};

// What ships: both level orders complete and different, every picture loading whole, every kind
// of unlock, the pens and skins the windows and rewards name, heads and names numbered 1..n.
TEST_F(ShippedContent, LoadWholeThroughTheGamesConfigurationLayerInBothGroups) {
  StartGame("A");
  ASSERT_TRUE(WaitForTables());
  ASSERT_FALSE(fw::ConfigComponent::Instance()->LoadProgress()->Exception());
  EXPECT_TRUE(log.Of(fw::LogLevel::Error).empty()) << log.Of(fw::LogLevel::Error).front();
  const auto* images = game::ImageDataFactory::Instance();
  EXPECT_TRUE(images->Messages().empty());
  std::set<int> ids;
  for (const auto& [id, picture] : images->GetAll()) {
    ids.insert(id);
    EXPECT_EQ(picture.RandomPaintColors.size(), picture.PaintColors.size()) << id;
    EXPECT_GE(picture.DotLinePaths.size(), 2u) << id;
    EXPECT_LE(picture.DotLinePaths.size(), 8u) << id;
    EXPECT_LE(picture.PaintPaths.size(), 6u) << id;
  }
  EXPECT_GE(ids.size(), 20u);
  std::vector<int> a = game::ImageLevelDataFactory::Instance()->LevelList;
  game::ImageLevelDataFactory other;
  other.LoadText(std::string(host::AssetSystem::GetDefaultPackage()->LoadAssetSync("Assets/Res/Config/CustomConfig/ImageLevelData.json")->AssetObject()->Text()), "B");
  for (const std::vector<int>& order : {a, other.LevelList}) {
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), ids);
    EXPECT_EQ(order.size(), ids.size());
  }
  EXPECT_NE(a, other.LevelList);

  const auto* fills = game::FillColorDataFactory::Instance();
  std::set<game::FillColorUnlockType> kinds;
  int sets = 0;
  for (const auto& [id, picture] : fills->GetAll()) {
    kinds.insert(picture.UnlockType);
    EXPECT_GE(picture.StepImgSettings.size(), 4u) << id;
    EXPECT_LE(picture.StepImgSettings.size(), 12u) << id;
    if (picture.UnlockType == game::FillColorUnlockType::Royal) ++sets;
  }
  EXPECT_GE(fills->GetAll().size(), 6u);
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_EQ(sets, 2);

  EXPECT_GE(game::BrushDataFactory::Instance()->GetAll().size(), 6u);
  EXPECT_EQ(game::BrushDataFactory::Instance()->Get(1)->UnlockType, game::UnlockType::Free);
  EXPECT_EQ(game::BrushDataFactory::Instance()->Get(4)->UnlockType, game::UnlockType::Ad);
  EXPECT_GE(game::SkinDataFactory::Instance()->GetAll().size(), 4u);
  EXPECT_EQ(game::SkinDataFactory::Instance()->Get(1)->UnlockType, game::UnlockType::Free);
  EXPECT_EQ(game::SkinDataFactory::Instance()->Get(2)->UnlockType, game::UnlockType::Ad);
  EXPECT_EQ(game::HeadConfigFactory::Instance()->GetAll().size(), 8u);
  EXPECT_EQ(game::HeadNameConfigFactory::Instance()->GetAll().size(), 8u);
  for (int id = 1; id <= 8; ++id) {
    EXPECT_NE(game::HeadConfigFactory::Instance()->Get(id), nullptr) << id;
    EXPECT_NE(game::HeadNameConfigFactory::Instance()->Get(id), nullptr) << id;
  }
}

}  // namespace
