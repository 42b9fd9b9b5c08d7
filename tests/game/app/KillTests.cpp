#include <random>

#include "framework/kernel/Game.h"
#include "game/data/UserManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/GameProcess.h"

namespace {

using app_test::AppTest;
using app_test::Clock;
using app_test::GameProcess;
namespace fs = std::filesystem;

class KillTest : public AppTest {
 protected:
  // The saved level, read by a fresh player state over the same store.
  int StoredLevel() {
    host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
    fw::Preferences::ResetForTests();
    const int level = fw::Game::AddSingleton<game::UserManager>().GameLevel().Value();
    fw::Game::Close();
    host::PlayerPrefs::Close();
    fw::Preferences::ResetForTests();
    return level;
  }
};

TEST_F(KillTest, KilledAtRandomMomentsItAlwaysStartsAgainAndKeepsWhatItConfirmed) {
  const fs::path xdg = base / "xdg";
  data = xdg / "drawgame";
  fs::create_directories(data);
  // A tester's device: the console, and with it the level jump, exists from the next start.
  Launch();
  ASSERT_TRUE(UntilMainScene());
  game::UserManager::Instance()->IsGM().SetValue(true);
  Shutdown();

  // How long a start takes to its first confirmed jump on this machine, so that the kills fall
  // before, during and after start-up in any build.
  const std::string confirmedPrefix = "console: JumpLevel: on to level ";
  // Runs the game, typing one jump after another, until `until`; answers the last confirmed jump.
  auto play = [&](GameProcess& game, int& sent, Clock::time_point until, bool stopAtFirst) {
    int confirmed = -1;
    game.Send("JumpLevel " + std::to_string(sent));
    while (Clock::now() < until) {
      auto line = game.ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
      if (!line) continue;
      // Typed before the main scene was up: the player types it again.
      if (line->starts_with("console: JumpLevel: no scene")) game.Send("JumpLevel " + std::to_string(sent));
      if (!line->starts_with(confirmedPrefix)) continue;
      confirmed = std::stoi(line->substr(confirmedPrefix.size()));
      if (stopAtFirst) break;
      sent = confirmed + 1;
      game.Send("JumpLevel " + std::to_string(sent));
    }
    return confirmed;
  };
  // Measured on the second start: the first one still runs the tutorial, which starts sooner.
  int next = 2;
  auto started = Clock::now();
  for (int calibration = 0; calibration < 2; ++calibration, next += 1) {
    started = Clock::now();
    GameProcess game(xdg);
    ASSERT_EQ(play(game, next, started + std::chrono::seconds(120), true), next) << "the game never reached its console";
  }
  const auto startUp = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  int stored = StoredLevel(), confirmedRuns = 0;
  next = stored + 2;

  std::mt19937 random(20);
  for (int run = 0; run < 50; ++run) {
    GameProcess game(xdg);
    const auto killAt = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<long>(0, 2 * startUp)(random));
    int sent = next;
    const int confirmed = play(game, sent, killAt, false);
    game.Kill();
    if (confirmed > 0) ++confirmedRuns;
    // Jumping to level n leaves the player on index n - 1; a command in flight may have landed.
    const int level = StoredLevel();
    const int before = confirmed > 0 ? confirmed - 1 : stored;
    EXPECT_TRUE(level == before || level == sent - 1)
        << "run " << run << ": stored " << level << ", confirmed " << before << ", in flight " << sent - 1;
    stored = level;
    next = stored + 2;
  }
  EXPECT_GE(confirmedRuns, 5) << "the game rarely got as far as its console";
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(game::UserManager::Instance()->GameLevel().Value(), stored);
}

}  // namespace
