#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "framework/kernel/Game.h"
#include "game/data/UserManager.h"
#include "tests/game/app/AppFixture.h"

extern char** environ;

namespace {

using app_test::AppTest;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The game as its own process, headless, on a data folder of the test's: commands go in on
// standard input (the terminal console), what the console prints comes out on standard output.
class GameProcess {
 public:
  explicit GameProcess(const fs::path& xdgData) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    // With the placeholder ads an app-open ad is ready at once, so a start does not wait the
    // login window's full time for one.
    std::vector<std::string> env = {"XDG_DATA_HOME=" + xdgData.string(), "SDL_AUDIODRIVER=dummy",
                                    "SDL_VIDEODRIVER=dummy", "DRAWGAME_DEMO_ADS=1"};
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with("XDG_DATA_HOME=")) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = DRAWGAME_EXECUTABLE;
    std::string a1 = "--headless", a2 = "--frames", a3 = "1000000";
    char* argv[] = {exe.data(), a1.data(), a2.data(), a3.data(), nullptr};
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) throw std::runtime_error("spawn failed");
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~GameProcess() {
    Kill();
    close(in_);
    close(out_);
  }
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(in_, text.data(), text.size());
  }
  // The next complete output line within `timeout`, or nothing.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (true) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
};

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
