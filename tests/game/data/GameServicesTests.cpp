/*
 * Exercises the player's services on real tables and a real preferences store: login days, the
 * head shown for a level, collection progress, rewards for clearing levels, and vibration.
 * UserManager holds the player state that these services read and change, so many steps set one of
 * its values and then ask the service. StartGame only begins the table load, so a test that needs
 * records must see WaitForTables return true first.
 */
#include <gtest/gtest.h>

#include "game/data/FillColorData.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/ShakeManager.h"
#include "platform/services/Vibration.h"
#include "tests/game/data/GameDataFixture.h"

namespace {

using game_test::GameDataTest;

TEST_F(GameDataTest, LoginDaysCountDistinctDaysAndInterstitialsWaitForTheSecondLevel) {
  auto& user = StartGame();
  auto context = RootScene().AddComponent<game::GameContext>();
  EXPECT_EQ(user.LoginDays().Value(), 1);  // the zero date of a first launch is another day
  EXPECT_TRUE(context->SameDayLog);
  EXPECT_TRUE(game::GameContext::AreSameDay(user.LastLoginTimer().Value(), fw::TimeInfo::Instance()->LocalNow()));

  // GameContext does its day check when it is added, so a later login is played by removing it and
  // adding it again. One hour on, the day is still the same: the count stays 1, and SameDayLog,
  // true after the counted login, is false.
  clock->Advance(60 * 60 * 1000);
  RootScene().RemoveComponent<game::GameContext>();
  context = RootScene().AddComponent<game::GameContext>();
  EXPECT_EQ(user.LoginDays().Value(), 1);
  EXPECT_FALSE(context->SameDayLog);
  clock->Advance(24 * 60 * 60 * 1000);
  RootScene().RemoveComponent<game::GameContext>();
  context = RootScene().AddComponent<game::GameContext>();
  EXPECT_EQ(user.LoginDays().Value(), 2);

  for (auto [level, can] : {std::pair{0, false}, std::pair{-1, false}, std::pair{1, true}}) {
    user.CurrentGameLevel().SetValue(level);
    EXPECT_EQ(context->CanPlayAd(), can) << level;
  }
  // The first update gives 0.5 - 1.0 = -0.5. The second leaves that value alone, so a timer
  // already below zero is not counted down further.
  context->FallbackStepTimer = 0.5f;
  context->RenderUpdate(1.0f);
  context->RenderUpdate(1.0f);
  EXPECT_FLOAT_EQ(context->FallbackStepTimer, -0.5f);
}

TEST_F(GameDataTest, ALevelKeepsItsHeadAndAStoredEmptyPairIsReplaced) {
  auto& user = StartGame();
  ASSERT_TRUE(WaitForTables());
  auto context = RootScene().AddComponent<game::GameContext>();
  user.CurrentGameLevel().SetValue(3);
  // A stored pair of zeros counts as no choice: the call must pick valid ids and write them back
  // under level 3, not only into the two current values.
  user.CurrentLevelHeadAndHeadNameDic().Add(3, {0, 0});
  context->ChangeHeadIdAndHeadNameId();
  const int head = user.CurrentLevelHeadId().Value();
  const int name = user.CurrentLevelHeadNameId().Value();
  EXPECT_GE(head, 1);
  EXPECT_LE(head, 3);
  EXPECT_GE(name, 1);
  EXPECT_LE(name, 3);
  EXPECT_EQ(user.CurrentLevelHeadAndHeadNameDic()[3], (game::HeadAndHeadName{head, name}));

  user.CurrentGameLevel().SetValue(4);
  context->ChangeHeadIdAndHeadNameId();
  user.CurrentLevelHeadAndHeadNameDic().Set(4, {3, 2});
  user.CurrentGameLevel().SetValue(4);
  context->ChangeHeadIdAndHeadNameId();  // a replay shows the pair stored for the level
  EXPECT_EQ(user.CurrentLevelHeadId().Value(), 3);
  EXPECT_EQ(user.CurrentLevelHeadNameId().Value(), 2);
}

TEST_F(GameDataTest, CollectionsAreCountedFromTheTablesAndTheSavedCards) {
  // The progress is written straight to the store and read back after Restart, so PassLevelList
  // below has to come from saved data. Two of the three cards are earned, which is why no set is
  // complete yet.
  fw::Preferences::GetGlobalPreferences()->SetObject("FillColorRoyalTypeProgress",
                                                     std::unordered_map<int, std::vector<int>>{{2, {2, 5}}});
  Restart();
  auto& user = StartGame();
  auto& collections = fw::Game::AddSingleton<game::GameCollectionManager>();
  ASSERT_TRUE(WaitForTables());
  EXPECT_EQ(collections.TotalSets, 1);
  EXPECT_EQ(collections.CurrentSets, 0);
  EXPECT_EQ(collections.TotalCards, 3);
  EXPECT_EQ(collections.PassLevelList, (std::vector<int>{2, 5}));
  EXPECT_EQ(collections.CurrentCards, 2);
  // The argument is not the record's own ID: 2 gives the record with ID 203, and 0 gives none.
  ASSERT_NE(collections.GetJsonData(2), nullptr);
  EXPECT_EQ(collections.GetJsonData(2)->ID, 203);
  EXPECT_EQ(collections.GetJsonData(0), nullptr);
  EXPECT_TRUE(collections.IsCollectionSuccess.Value());
  EXPECT_TRUE(collections.GetIsCollectionSuccessById(2));
  for (int level : {0, 3, 9, -1}) EXPECT_FALSE(collections.GetIsCollectionSuccessById(level)) << level;

  std::vector<bool> seen;
  // Registration makes no call, so both entries in seen come from the one check below. It drops
  // the value to false and raises it again, which notifies listeners even though the value was
  // already true before.
  auto token = collections.IsCollectionSuccess.AddListenerWithoutCall([&](const bool& v) { seen.push_back(v); });
  EXPECT_TRUE(collections.CheckIsCanGetFillColor(false));
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  user.UnlockFillColorId().Add(2);
  EXPECT_FALSE(collections.CheckIsCanGetFillColor(true));
  token.Invoke();

  EXPECT_EQ(game::GameCollectionManager::GetBgPath("3"), "Assets/Res/LoadArt/UI/Window_Collection/bg_3.png");
  EXPECT_EQ(game::GameCollectionManager::GetBottomPath("3"), "Assets/Res/LoadArt/UI/Window_Collection/bottom_3.png");
  EXPECT_EQ(game::GameCollectionManager::GetRoyalBgPath("3"), "Assets/Res/LoadArt/UI/Window_FillColorRoyal/title_3.png");
  EXPECT_EQ(game::GameCollectionManager::GetRoyalTitlePath("3"), "Assets/Res/LoadArt/UI/Window_FillColorRoyal/bg_3.png");
  EXPECT_EQ(game::GameCollectionManager::GetRoyalTitleColor("6"), "#DF4D40");
  EXPECT_EQ(game::GameCollectionManager::GetRoyalBgColor("6"), "#E67263");
  // Keys 0, 8 and the empty one have no colours of their own and get the same pair as key 1.
  for (const char* key : {"1", "0", "8", ""}) {
    EXPECT_EQ(game::GameCollectionManager::GetRoyalTitleColor(key), "#47AC82") << key;
    EXPECT_EQ(game::GameCollectionManager::GetRoyalBgColor(key), "#6AC19F") << key;
  }
}

TEST_F(GameDataTest, PassProgressOffersPenFourFirstThenSkinTwoAndAlternatesInCyclesOfThreeOrFour) {
  auto& user = StartGame();
  auto& rewards = fw::Game::AddSingleton<game::GamePassProgressRwd>();
  ASSERT_TRUE(WaitForTables());
  EXPECT_EQ(rewards.CanRandomBrushIds, (std::vector<int>{3, 4}));
  EXPECT_EQ(rewards.CanRandomArtboardIds, (std::vector<int>{2, 3}));

  struct Step {
    int type, id;
    float progress;
  };
  auto level = [&] {
    rewards.ClearanceCount();
    return rewards.GetPassProgressRwdAd();
  };
  // RwdType 1 is a pen and 2 is a skin. Three cleared levels fill pen 4 in thirds; the fourth
  // opens skin 2 at 1/3, so the full bar is shown once before the offer changes.
  const Step newPlayer[] = {{1, 4, 1 / 3.f}, {1, 4, 2 / 3.f}, {1, 4, 3 / 3.f}, {2, 2, 1 / 3.f}, {2, 2, 2 / 3.f}};
  for (const Step& s : newPlayer) {
    const auto got = level();
    EXPECT_EQ(got.RwdType, s.type);
    EXPECT_EQ(got.RwdId, s.id);
    EXPECT_FLOAT_EQ(got.Progress, s.progress);
  }
  // Only one offer is pending at a time; -1 marks the kind that is not being offered.
  EXPECT_EQ(user.RandomAdSkinId().Value(), 2);
  EXPECT_EQ(user.RandomAdBrushId().Value(), -1);

  // Taking the pending skin early starts the next cycle at once: a pen, counted in fours once
  // two pens are owned.
  user.ArtboardSkinList().Add(2);
  user.BrushIds().Add(4);
  auto got = rewards.GetPassProgressRwdAd();
  EXPECT_EQ(got.RwdType, 1);
  EXPECT_EQ(got.RwdId, 3);
  EXPECT_FLOAT_EQ(got.Progress, 1 / 4.f);
  EXPECT_EQ(rewards.NeedCompleCount, 4);
  // The cycle stands at 1/4, so three more levels reach 4/4 and the next one starts the skin
  // cycle, with skin 3 because 2 is already owned.
  for (int i = 0; i < 3; ++i) level();
  got = level();
  EXPECT_EQ(got.RwdType, 2);
  EXPECT_EQ(got.RwdId, 3);

  // Everything owned: no offer and no progress.
  user.BrushIds().Add(3);
  user.ArtboardSkinList().Add(3);
  got = level();
  EXPECT_EQ(got.RwdId, -1);
  EXPECT_EQ(got.Progress, 0.0f);

  // The state is the player's: a restart goes on from it.
  EXPECT_EQ(Stored("RandomAdSkinId"), "3");
}

TEST_F(GameDataTest, VibrationHonoursThePlayersSwitch) {
  auto fake = std::make_shared<host::RecordingVibration>();
  // The recorder goes in before ShakeManager is added, since the start-up call is counted on
  // whichever vibration is current at that moment. The previous one is put back at the end because
  // the setting is shared by the whole process.
  auto before = host::Vibration::SetCurrent(fake);
  auto& shake = fw::Game::AddSingleton<game::ShakeManager>();
  EXPECT_EQ(fake->InitCount(), 1);
  shake.ShakeVibrate(100);  // no player state yet
  auto& user = StartGame();
  shake.ShakeVibrate(100);
  user.ShakeSet().SetValue(false);
  shake.ShakeVibrate(100);
  // Of three calls only the middle one gets through: the first comes before UserManager exists and
  // the last after the switch is turned off.
  EXPECT_EQ(fake->Requests(), std::vector<std::int64_t>{100});
  host::Vibration::SetCurrent(before);
}

}  // namespace
