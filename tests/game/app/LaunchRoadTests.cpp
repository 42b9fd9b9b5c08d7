#include <sqlite3.h>

#include <map>
#include <set>

#include "framework/ui/UIComponent.h"
#include "game/data/UserManager.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Settlement.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/RoadPlayer.h"

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

// Every saved holder as the store keeps it (ciphered or not, equal text means equal value).
std::map<std::string, std::string> StoredHolders(const fs::path& store) {
  std::map<std::string, std::string> holders;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, CAST(value AS TEXT) FROM prefs", -1, &rows, nullptr);
    while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
      const auto* value = sqlite3_column_text(rows, 2);
      holders[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
          std::to_string(sqlite3_column_int(rows, 1)) + ":" + (value ? reinterpret_cast<const char*>(value) : "");
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return holders;
}

TEST_F(AppTest, FirstRunPlaysLevelOneThroughToLevelTwoAndTheNextLaunchResumesThere) {
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  auto& user = *game::UserManager::Instance();
  EXPECT_EQ(user.GameLevel().Value(), 0);
  EXPECT_EQ(user.CurrentGuideId().Value(), 1);  // the first-run tutorial is on

  app_test::RoadPlayer player([] { Frame(); }, [] { return CurrentScene(); }, 1.0f / 60.0f);
  ASSERT_TRUE(player.TraceAll()) << testing::PrintToString(log.Errors());
  Screenshot("app_road_traced.png");
  ASSERT_TRUE(player.PaintAll()) << player.problem << testing::PrintToString(log.Errors());
  Screenshot("app_road_painted.png");

  // The settlement shows the score; its Next button leads on to level 2.
  game::Window_Settlement* settlement = nullptr;
  auto nextShown = [&] {
    auto* ui = CurrentScene() ? CurrentScene()->GetComponent<fw::UIComponent>() : nullptr;
    settlement = ui ? ui->Get<game::Window_Settlement>() : nullptr;
    auto* next = settlement ? settlement->Components()->NextBtn() : nullptr;
    return next != nullptr && next->node()->activeInHierarchy();
  };
  ASSERT_TRUE(FramesUntil(nextShown, 2400)) << testing::PrintToString(log.Errors());
  Screenshot("app_road_settlement.png");
  // The tutorial ended with the first region painted: its guide is gone, not over the settlement.
  EXPECT_EQ(CurrentScene()->GetComponent<fw::UIComponent>()->Get<game::Window_Guide>(), nullptr);
  EXPECT_EQ(user.CurrentGuideId().Value(), 5);
  // The frame shows the finished picture as the snapshot camera still draws it.
  ASSERT_NE(player.Finished(), nullptr);
  ASSERT_NE(player.Finished()->snapShotCamera(), nullptr);
  EXPECT_EQ(settlement->Components()->Picture()->texture(), player.Finished()->snapShotCamera()->targetTexture);
  host::Vector3 corners[4];
  settlement->Components()->NextBtn()->node()->rectTransform()->GetWorldCorners(corners);
  player.Press({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
  Frame();
  player.Release();

  // Level 2 starts once the level has ended.
  ASSERT_TRUE(FramesUntil([&] { return user.GameLevel().Value() == 1 && player.Line() && player.Line()->Loaded(); }, 2400))
      << "level " << user.GameLevel().Value() << " " << testing::PrintToString(log.Errors());
  Shutdown();
  const auto saved = StoredHolders(data / "prefs.sqlite");

  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  // What every start rewrites by its rules: the tutorial point, the login counters, the level's
  // drawn head and the list of keys (which only grows).
  const std::set<std::string> rewritten = {"CurrentGuideId", "CurrentLevelHeadAndHeadNameDic", "CurrentLevelHeadNameId",
                                           "CurrentLevelHeadId", "CurrentLoginPlayCount", "LoginGameCount",
                                           "LastLoginTimer", "LoginDays", "_KEYS_"};
  const auto again = StoredHolders(data / "prefs.sqlite");
  for (const auto& [key, value] : saved) {
    ASSERT_TRUE(again.count(key)) << key << " is gone";
    if (!rewritten.count(key.substr(key.find('.') + 1))) {
      EXPECT_EQ(again.at(key), value) << key;
    }
  }
  EXPECT_GT(saved.size(), 10u);
  EXPECT_EQ(game::UserManager::Instance()->CurrentGameLevel().Value(), 1);
  ASSERT_TRUE(player.Until([&] { return player.Line() && player.Line()->Loaded(); }));
}

}  // namespace
