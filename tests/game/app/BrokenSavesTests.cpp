// Saves that cannot be written or read, as a player meets them: at start-up (a damaged store, a
// full disk, a read-only folder) and during play (a disk that fills). In this process with the
// file-size limit standing in for a full disk, and through the built game with a small tmpfs
// (where this machine lets the test mount one).

#include <sqlite3.h>
#include <sys/mount.h>

#include <cstdlib>
#include <fstream>

#include "framework/ui/UIComponent.h"
#include "game/app/CrashHandler.h"
#include "game/data/UserManager.h"
#include "game/windows/Window_Settlement.h"
#include "game/windows/Window_Tips.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/GameProcess.h"
#include "tests/game/app/RoadPlayer.h"

namespace {

using app_test::AppTest;
using app_test::Clock;
using app_test::GameProcess;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Tap() {
  host::Input::FeedPointerButton(0, true, {360, 640});
  host::Application::RunFrame(1.0f / 60.0f);
  host::Input::FeedPointerButton(0, false, {360, 640});
}

// The stored WAL's size: a limit at it lets no write of the store through.
std::size_t JournalSize(const fs::path& data) {
  std::error_code ec;
  const auto n = fs::file_size(data / "prefs.sqlite-wal", ec);
  return ec ? 0 : static_cast<std::size_t>(n);
}

class BrokenSavesTest : public AppTest {
 protected:
  // A player who reached `level`, as a previous run left the store.
  void PlayedBefore(int level) {
    Launch();
    ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
    game::UserManager::Instance()->GameLevel().SetValue(level);
    Shutdown();
  }
  std::string LoadingText() const {
    auto* text = Driver() != nullptr ? Driver()->LoadingText.Get() : nullptr;
    return text != nullptr ? text->text() : std::string();
  }
  static int TipsOpen() {
    auto* ui = CurrentScene() != nullptr ? CurrentScene()->GetComponent<fw::UIComponent>() : nullptr;
    if (ui == nullptr) return 0;
    for (auto* view : ui->ShowedViews(fw::UILevel::Pop)) {
      if (auto* tip = dynamic_cast<game::Window_Tips*>(view)) {
        return tip->Components()->Dec()->text().starts_with("Could not save yet.") ? 1 : 0;
      }
    }
    return 0;
  }
};

TEST_F(BrokenSavesTest, AStoreThatCannotBeWrittenAtStartIsNamedAndATapRetriesOnceThereIsRoom) {
  PlayedBefore(7);
  {
    test_support::FileSizeLimit full(JournalSize(data));
    Launch();
    ASSERT_TRUE(FramesUntil([] { return Driver() && Driver()->phase() == game::Init::Phase::StoreFailed; }))
        << testing::PrintToString(log.Errors());
    EXPECT_NE(LoadingText().find((data / "prefs.sqlite").string()), std::string::npos) << LoadingText();
    EXPECT_NE(LoadingText().find("Tap to try again."), std::string::npos) << LoadingText();
    Tap();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Driver()->phase(), game::Init::Phase::StoreFailed);
  }
  Screenshot("app_store_unwritable.png");
  Tap();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(game::UserManager::Instance()->GameLevel().Value(), 7);
  EXPECT_TRUE(Driver()->failure().empty());
}

TEST_F(BrokenSavesTest, ADamagedStoreIsKeptAsideThePlayerIsToldAndAFreshGameStarts) {
  std::ofstream(data / "prefs.sqlite", std::ios::binary) << "this is not a preferences store";
  Launch();
  ASSERT_TRUE(FramesUntil([] { return Driver() && Driver()->phase() == game::Init::Phase::StoreNotice; }))
      << testing::PrintToString(log.Errors());
  const std::string kept = host::PlayerPrefs::MovedAside();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(ReadAll(kept), "this is not a preferences store");
  EXPECT_NE(LoadingText().find(kept), std::string::npos) << LoadingText();
  EXPECT_NE(LoadingText().find("Tap to continue."), std::string::npos) << LoadingText();
  Screenshot("app_store_damaged.png");
  Tap();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(game::UserManager::Instance()->GameLevel().Value(), 0);
  // Told once: the next start is an ordinary one.
  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(ReadAll(kept), "this is not a preferences store");
}

// The level in play is taken from the stored level at every start: a stored level that cannot be
// read must not turn a readable 12 into 0.
TEST_F(BrokenSavesTest, AnUnreadableLevelDoesNotOverwriteTheLevelInPlay) {
  PlayedBefore(12);  // the level in play follows it on the next start
  Launch();
  ASSERT_TRUE(UntilMainScene());
  EXPECT_EQ(game::UserManager::Instance()->CurrentGameLevel().Value(), 12);
  Shutdown();
  host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
  host::PlayerPrefs::SetString("_GLOBAL_.GameLevel", "not the cipher of a number");
  host::PlayerPrefs::Close();
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(game::UserManager::Instance()->CurrentGameLevel().Value(), 12);
  EXPECT_EQ(game::UserManager::Instance()->GameLevel().Value(), 12);
}

// A disk that fills during play: the level is traced, painted and finished as ever, the player is
// told once, and what was confirmed reaches the disk once there is room again.
TEST_F(BrokenSavesTest, ADiskThatFillsDuringPlayIsToldOnceAndTheLevelIsFinishedAndSavedLater) {
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  auto& user = *game::UserManager::Instance();
  int toldTimes = 0, wasOpen = 0, openFrames = 0;
  auto countTips = [&] {
    const int open = TipsOpen();
    if (open && !wasOpen) ++toldTimes;
    // Once its opening has played.
    if (open && toldTimes == 1 && ++openFrames == 30) {
      host::SavePng(*session.render->Screenshot(), testing_support::ScreenshotPath("app_save_failed_notice.png"));
    }
    wasOpen = open;
  };
  // The notice's full-screen close catcher takes the player's next press, as it would a finger's.
  app_test::RoadPlayer player(
      [&] {
        Frame();
        countTips();
      },
      [] { return CurrentScene(); }, 1.0f / 60.0f);
  {
    test_support::FileSizeLimit full(JournalSize(data));
    ASSERT_TRUE(player.TraceAll()) << testing::PrintToString(log.Errors());
    countTips();
    ASSERT_TRUE(player.PaintAll()) << player.problem << testing::PrintToString(log.Errors());
    ASSERT_TRUE(FramesUntil(
        [&] {
          countTips();
          auto* ui = CurrentScene() ? CurrentScene()->GetComponent<fw::UIComponent>() : nullptr;
          auto* settlement = ui ? ui->Get<game::Window_Settlement>() : nullptr;
          auto* next = settlement ? settlement->Components()->NextBtn() : nullptr;
          return next != nullptr && next->node()->activeInHierarchy();
        },
        2400))
        << testing::PrintToString(log.Errors());
    EXPECT_EQ(user.GameLevel().Value(), 1);
    EXPECT_TRUE(fw::Preferences::AnyPendingWrites());
    for (int i = 0; i < 120; ++i) {
      Frame();
      countTips();
    }
  }
  EXPECT_EQ(toldTimes, 1) << testing::PrintToString(log.Errors());
  EXPECT_GE(openFrames, 30) << "the notice closed before the player could read it";
  Screenshot("app_save_failed_in_play.png");
  ASSERT_TRUE(FramesUntil([] { return !fw::Preferences::AnyPendingWrites(); }, 180));
  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(game::UserManager::Instance()->GameLevel().Value(), 1);
}

// An exception nobody catches, on a worker thread: the handler logs it with the state and folds
// the store's journal in before the process ends.
TEST(UnhandledException, IsLoggedWithTheStateAndTheSavesAreKept) {
  const fs::path dir = testing_support::TestDir() / "crash";
  fs::create_directories(dir);
  host::PlayerPrefs::SetStorePath((dir / "prefs.sqlite").string());
  EXPECT_DEATH(
      {
        game::InstallUnhandledExceptionHandler([] { return std::string("the state: level 4"); });
        host::PlayerPrefs::SetInt("level", 4);
        std::thread([] { throw std::runtime_error("boom on a worker"); }).join();
      },
      "unhandled exception: .*boom on a worker.*the state: level 4");
  host::PlayerPrefs::Close();
  // Folded in: the main file alone holds the value.
  fs::remove(dir / "prefs.sqlite-wal");
  fs::remove(dir / "prefs.sqlite-shm");
  EXPECT_EQ(host::PlayerPrefs::GetInt("level"), 4);
  host::PlayerPrefs::Close();
}

// ------------------------------------------------------------------------- the built game
struct GameRun {
  int rc = -1;
  std::string output;
};

GameRun RunGame(const fs::path& xdg, const fs::path& shot, int frames = 90) {
  const fs::path out = shot.string() + ".log";
  const std::string command = "env XDG_DATA_HOME='" + xdg.string() + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                              std::string(DRAWGAME_EXECUTABLE) + "' --headless --frames " + std::to_string(frames) +
                              " --screenshot '" + shot.string() + "' > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out)};
}

// Every stored entry, as text.
std::string Rows(const std::string& store) {
  std::string rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs ORDER BY key", -1, &s, nullptr);
    while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < 2; ++i) {
        const auto* text = sqlite3_column_text(s, i);
        rows += (text != nullptr ? reinterpret_cast<const char*>(text) : "") + std::string(i == 0 ? "=" : "\n");
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

// Dark text on the light loading picture: the middle band holds it.
int DarkPixelsInTheMiddle(const fs::path& shot) {
  auto texture = host::LoadImageFile(shot.string());
  int dark = 0;
  for (int y = texture->height() / 3; y < texture->height() * 2 / 3; ++y) {
    for (int x = 0; x < texture->width(); x += 2) {
      const host::Color32 c = texture->GetPixel32(x, y);
      dark += c.r < 100 && c.g < 100 && c.b < 100 ? 1 : 0;
    }
  }
  return dark;
}

// A small tmpfs as the data home; unmounted at the end. Empty when this machine refuses.
class SmallDisk {
 public:
  explicit SmallDisk(fs::path at) : at_(std::move(at)) {
    fs::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=2m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool ReadOnly(bool on) {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), "size=2m") == 0;
  }
  // Writes until the disk is full; removing the file makes room again.
  void Fill() {
    std::ofstream f(at_ / "filler", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
    }
  }
  void MakeRoom() { fs::remove(at_ / "filler"); }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(BrokenSavesTest, TheBuiltGameShowsADamagedStoreKeepsItAndStarts) {
  const fs::path xdg = base / "xdg";
  fs::create_directories(xdg / "drawgame");
  std::ofstream(xdg / "drawgame" / "prefs.sqlite", std::ios::binary) << "damaged beyond reading";
  const GameRun run = RunGame(xdg, base / "damaged.png");
  EXPECT_EQ(run.rc, 0) << run.output;
  EXPECT_NE(run.output.find("damaged store was kept as " + (xdg / "drawgame" / "prefs.sqlite.damaged-").string()),
            std::string::npos)
      << run.output;
  EXPECT_GT(DarkPixelsInTheMiddle(base / "damaged.png"), 500) << "no message on the loading picture";
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(xdg / "drawgame")) {
    if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
      ++kept;
      EXPECT_EQ(ReadAll(entry.path()), "damaged beyond reading");
    }
  }
  EXPECT_EQ(kept, 1);
}

TEST_F(BrokenSavesTest, TheBuiltGameOnAFullOrReadOnlyDiskSaysSoEndsWithAnErrorAndKeepsTheSave) {
  const fs::path xdg = base / "disk";
  SmallDisk disk(xdg);
  if (!disk.mounted()) GTEST_SKIP() << "this machine lets no test mount a tmpfs: the full disk is shown in process only";
  const GameRun first = RunGame(xdg, base / "first.png", 30);
  ASSERT_EQ(first.rc, 0) << first.output;
  const std::string store = (xdg / "drawgame" / "prefs.sqlite").string();
  const std::string before = Rows(store);

  struct Case {
    const char* name;
    std::function<void()> breakIt, mendIt;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"full", [&] { disk.Fill(); }, [&] { disk.MakeRoom(); }, "database or disk is full"},
      {"read-only", [&] { ASSERT_TRUE(disk.ReadOnly(true)); }, [&] { ASSERT_TRUE(disk.ReadOnly(false)); },
       "readonly database"},
  };
  for (const Case& c : cases) {
    c.breakIt();
    const fs::path shot = base / (std::string(c.name) + ".png");
    const GameRun run = RunGame(xdg, shot);
    EXPECT_EQ(run.rc, 1) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find("the game could not start: your progress cannot be saved"), std::string::npos)
        << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(store), std::string::npos) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << ": " << run.output;
    EXPECT_GT(DarkPixelsInTheMiddle(shot), 500) << c.name << ": no message on the loading picture";
    c.mendIt();
    EXPECT_TRUE(Rows(store) == before) << c.name << ": the save changed";
  }
  const GameRun mended = RunGame(xdg, base / "mended.png", 30);
  EXPECT_EQ(mended.rc, 0) << mended.output;
}

// The terminal console on a disk that fills while the game runs: the jump is confirmed and the
// game goes on (it used to end with exit code 1); with room again the level reaches the disk.
TEST_F(BrokenSavesTest, TheBuiltGameGoesOnWhenTheDiskFillsDuringPlayAndSavesOnceThereIsRoom) {
  const fs::path xdg = base / "disk";
  SmallDisk disk(xdg);
  if (!disk.mounted()) GTEST_SKIP() << "this machine lets no test mount a tmpfs: the full disk is shown in process only";
  data = xdg / "drawgame";
  PlayedBefore(3);
  Launch();
  ASSERT_TRUE(UntilMainScene());
  game::UserManager::Instance()->IsGM().SetValue(true);  // the console on the terminal
  Shutdown();

  GameProcess game(xdg);
  const std::string confirmed = "console: JumpLevel: on to level ";
  auto jump = [&](int level) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    game.Send("JumpLevel " + std::to_string(level));
    while (Clock::now() < until) {
      auto line = game.ReadLine(std::chrono::milliseconds(500));
      if (!line) continue;
      if (line->starts_with("console: JumpLevel: no scene")) game.Send("JumpLevel " + std::to_string(level));
      if (*line == confirmed + std::to_string(level)) return true;
    }
    return false;
  };
  ASSERT_TRUE(jump(10));
  disk.Fill();
  ASSERT_TRUE(jump(20)) << "the game did not go on with a full disk";
  ASSERT_TRUE(jump(30));
  disk.MakeRoom();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the retry runs about once a second
  game.Kill();
  host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
  fw::Preferences::ResetForTests();
  EXPECT_EQ(fw::Game::AddSingleton<game::UserManager>().GameLevel().Value(), 29);  // jumping to level n leaves the player on index n - 1
  fw::Game::Close();
  host::PlayerPrefs::Close();
  fw::Preferences::ResetForTests();
}

}  // namespace
