/*
 * Loads the shipped tables through the game's own configuration layer and checks that they are
 * complete and agree with each other and with the descriptions. The fixture starts the game in
 * group A and waits for the tables; only then do the factories hold the data the checks read.
 * Group B's level order is parsed separately from the same packed file, so a single start covers
 * both groups.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "tests/game/data/GameDataFixture.h"
#include "tools/gen/Desc.h"
#include "tools/gen/Limits.h"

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
  // front() is evaluated only when the check fails, as googletest builds the message on failure
  // alone, so an empty list is never asked for its first entry.
  EXPECT_TRUE(log.Of(fw::LogLevel::Error).empty()) << log.Of(fw::LogLevel::Error).front();
  const auto* images = game::ImageDataFactory::Instance();
  EXPECT_TRUE(images->Messages().empty());
  // Collects the picture ids that both level orders are compared with below.
  std::set<int> ids;
  for (const auto& [id, picture] : images->GetAll()) {
    ids.insert(id);
    EXPECT_EQ(picture.RandomPaintColors.size(), picture.PaintColors.size()) << id;
    EXPECT_GE(picture.DotLinePaths.size(), 1u) << id;
    EXPECT_GE(picture.PaintPaths.size(), 1u) << id;
    EXPECT_LE(picture.PaintPaths.size(), static_cast<std::size_t>(content_tools::kMaxRegions)) << id;
  }
  EXPECT_GE(ids.size(), 20u);
  std::vector<int> a = game::ImageLevelDataFactory::Instance()->LevelList;
  // A local factory reads the order for group B, leaving the game's own instance on group A.
  game::ImageLevelDataFactory other;
  other.LoadText(std::string(host::AssetSystem::GetDefaultPackage()->LoadAssetSync("Assets/Res/Config/CustomConfig/ImageLevelData.json")->AssetObject()->Text()), "B");
  for (const std::vector<int>& order : {a, other.LevelList}) {
    // Both checks are needed. An order of 1, 2, 2 has the same set as the ids 1 and 2, and only
    // its length of 3 gives the duplicate away.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), ids);
    EXPECT_EQ(order.size(), ids.size());
  }
  EXPECT_NE(a, other.LevelList);

  const auto* fills = game::FillColorDataFactory::Instance();
  std::set<game::FillColorUnlockType> kinds;
  int sets = 0;
  for (const auto& [id, picture] : fills->GetAll()) {
    kinds.insert(picture.UnlockType);
    EXPECT_GE(picture.StepImgSettings.size(), 1u) << id;
    EXPECT_LE(picture.StepImgSettings.size(), static_cast<std::size_t>(content_tools::kMaxSteps)) << id;
    if (picture.UnlockType == game::FillColorUnlockType::Royal) ++sets;
  }
  EXPECT_GE(fills->GetAll().size(), 6u);
  // Holds only if the shipped pictures use four different unlock types between them, so dropping
  // the last picture of one type fails here.
  EXPECT_EQ(kinds.size(), 4u);
  EXPECT_GE(sets, 1);

  EXPECT_GE(game::BrushDataFactory::Instance()->GetAll().size(), 6u);
  EXPECT_EQ(game::BrushDataFactory::Instance()->Get(1)->UnlockType, game::UnlockType::Free);
  EXPECT_EQ(game::BrushDataFactory::Instance()->Get(4)->UnlockType, game::UnlockType::Ad);
  EXPECT_GE(game::SkinDataFactory::Instance()->GetAll().size(), 4u);
  EXPECT_EQ(game::SkinDataFactory::Instance()->Get(1)->UnlockType, game::UnlockType::Free);
  EXPECT_EQ(game::SkinDataFactory::Instance()->Get(2)->UnlockType, game::UnlockType::Ad);
  // Heads and names are numbered 1..n, n as many as the descriptions hold.
  const std::string heads = std::string(DRAWGAME_CONTENT_DIR) + "/items/heads.json";
  // doc must outlive items, which keeps a pointer to it.
  fw::JsonValue doc = content_tools::Desc::ReadFile(heads);
  const content_tools::Desc items(&doc, heads, "");
  EXPECT_EQ(game::HeadConfigFactory::Instance()->GetAll().size(), items["heads"].Size());
  EXPECT_EQ(game::HeadNameConfigFactory::Instance()->GetAll().size(), items["names"].Size());
  // Together with the equal counts above, finding each id from 1 to n leaves no room for a gap or
  // for an id beyond n.
  for (int id = 1; id <= static_cast<int>(items["heads"].Size()); ++id) {
    EXPECT_NE(game::HeadConfigFactory::Instance()->Get(id), nullptr) << id;
  }
  for (int id = 1; id <= static_cast<int>(items["names"].Size()); ++id) {
    EXPECT_NE(game::HeadNameConfigFactory::Instance()->Get(id), nullptr) << id;
  }
}

}  // namespace
