#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PlayerPrefs.h"
#include "tests/common/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using host::PlayerPrefs;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    PlayerPrefs::SetStorePath((dir_ / "store" / "prefs.sqlite").string());
  }
  void TearDown() override {
    PlayerPrefs::Close();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopen) {
  PlayerPrefs::SetString("name", "画画 \"quoted\" | , text");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetInt("level", -42);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetInt("replaced", 1);
  PlayerPrefs::SetString("replaced", "now text");
  PlayerPrefs::Close();

  EXPECT_EQ(PlayerPrefs::GetString("name"), "画画 \"quoted\" | , text");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "dflt"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exact: no text round trip
  EXPECT_EQ(PlayerPrefs::GetString("replaced"), "now text");
}

// Closing leaves the journal beside the file; the next session reads it, and Save folds every
// session's writes into the main file (a copy of that file alone holds them all).
TEST_F(PrefsTest, SaveFoldsEarlierSessionsIntoTheMainFile) {
  PlayerPrefs::SetInt("first", 1);
  PlayerPrefs::Close();
  PlayerPrefs::SetInt("second", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("first"), 1);
  PlayerPrefs::Save();
  PlayerPrefs::Close();

  fs::copy_file(dir_ / "store" / "prefs.sqlite", dir_ / "copy.sqlite");
  PlayerPrefs::SetStorePath((dir_ / "copy.sqlite").string());
  EXPECT_EQ(PlayerPrefs::GetInt("first"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("second"), 2);
}

TEST_F(PrefsTest, MissingOrOtherKindGivesDefault) {
  PlayerPrefs::SetString("s", "12");
  PlayerPrefs::SetInt("i", 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
  EXPECT_EQ(PlayerPrefs::GetString("absent", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("s", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("i", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, EmptyKeyIsOneKeyHoweverItIsSpelt) {
  PlayerPrefs::SetString(std::string_view{}, "view");
  EXPECT_EQ(PlayerPrefs::GetString(std::string()), "view");
  PlayerPrefs::SetInt(std::string(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(std::string_view{}), 3);
  EXPECT_TRUE(PlayerPrefs::HasKey(std::string_view{}));
  PlayerPrefs::DeleteKey(std::string_view{});
  EXPECT_FALSE(PlayerPrefs::HasKey(std::string()));
}

// Opened ahead or on first use, the error comes from the first use, names the file and says it
// may pass (nothing there is damaged).
TEST_F(PrefsTest, UnopenableStoreNamesTheFile) {
  fs::create_directories(dir_);
  // A file where the store's folder should be: SQLite cannot open the store.
  { std::ofstream(dir_ / "blocked") << "x"; }
  for (bool ahead : {false, true}) {
    PlayerPrefs::SetStorePath((dir_ / "blocked" / "prefs.sqlite").string());
    if (ahead) PlayerPrefs::OpenAhead();
    try {
      PlayerPrefs::SetInt("x", 1);
      ADD_FAILURE() << "expected PrefsError (ahead " << ahead << ")";
    } catch (const host::PrefsError& e) {
      EXPECT_NE(std::string(e.what()).find("blocked/prefs.sqlite"), std::string::npos) << e.what();
      EXPECT_EQ(e.kind(), host::PrefsError::Kind::Unavailable);
      EXPECT_EQ(e.file(), (dir_ / "blocked" / "prefs.sqlite").string());
    }
  }
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whatever stands where the store should be and is no store is kept under a new name, byte for
// byte, and a fresh store is made; a second damage never overwrites the first copy.
TEST_F(PrefsTest, ADamagedStoreIsKeptAsideAndAFreshOneMade) {
  const fs::path file = dir_ / "store" / "prefs.sqlite";
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  std::string pageOfGood = ReadAll(file);
  // A page that is not a b-tree page: the header is fine, the look at open finds it.
  std::string brokenPage = pageOfGood;
  for (std::size_t i = 4096; i < brokenPage.size() && i < 4200; ++i) brokenPage[i] = '\x5a';

  struct Case {
    const char* name;
    std::function<void()> damage;
    std::function<void(const fs::path&)> checkKept;
  };
  const std::vector<Case> cases = {
      {"garbage", [&] { std::ofstream(file, std::ios::binary) << "not a store at all, just some text"; },
       [](const fs::path& kept) { EXPECT_EQ(ReadAll(kept), "not a store at all, just some text"); }},
      {"garbage again, same second", [&] { std::ofstream(file, std::ios::binary) << "other text"; },
       [](const fs::path& kept) { EXPECT_EQ(ReadAll(kept), "other text"); }},
      {"broken page", [&] { std::ofstream(file, std::ios::binary) << brokenPage; },
       [&](const fs::path& kept) { EXPECT_EQ(ReadAll(kept), brokenPage); }},
      {"folder", [&] {
         fs::create_directories(file / "inside");
       }, [](const fs::path& kept) { EXPECT_TRUE(fs::is_directory(kept / "inside")); }},
  };
  std::vector<std::string> keptSoFar;
  for (const Case& c : cases) {
    PlayerPrefs::Close();
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    fs::remove_all(file);
    c.damage();
    PlayerPrefs::SetStorePath(file.string());
    PlayerPrefs::CheckWritable();
    const std::string kept = PlayerPrefs::MovedAside();
    ASSERT_FALSE(kept.empty()) << c.name;
    EXPECT_EQ(kept.rfind(file.string() + ".damaged-", 0), 0u) << kept;
    c.checkKept(kept);
    for (const auto& earlier : keptSoFar) EXPECT_NE(kept, earlier) << c.name;
    keptSoFar.push_back(kept);
    EXPECT_FALSE(PlayerPrefs::HasKey("level")) << c.name;
    PlayerPrefs::SetInt("after", 1);
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1) << c.name;
  }
  // A sound store is never moved.
  PlayerPrefs::SetStorePath(file.string());
  PlayerPrefs::CheckWritable();
  EXPECT_EQ(PlayerPrefs::MovedAside(), "");
}

// A full disk: the write is refused with the file's name, what was stored stays readable, and
// the store takes writes again once there is room.
TEST_F(PrefsTest, AFullDiskRefusesWritesUntilThereIsRoomAndLosesNothing) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  const auto walSize = [&] {
    std::error_code ec;
    const auto n = fs::file_size(dir_ / "store" / "prefs.sqlite-wal", ec);
    return ec ? std::uintmax_t{0} : n;
  };
  // Filled while the game runs: the store is open, its index file made.
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  {
    test_support::FileSizeLimit full(static_cast<std::size_t>(walSize()) + 16);
    for (auto write : std::vector<std::function<void()>>{[] { PlayerPrefs::CheckWritable(); },
                                                         [] { PlayerPrefs::SetInt("level", 13); }}) {
      try {
        write();
        ADD_FAILURE() << "a write past the limit succeeded";
      } catch (const host::PrefsError& e) {
        EXPECT_EQ(e.kind(), host::PrefsError::Kind::Unavailable) << e.what();
        EXPECT_NE(std::string(e.what()).find("prefs.sqlite"), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  }
  PlayerPrefs::CheckWritable();
  PlayerPrefs::SetInt("level", 13);
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 13);
  EXPECT_EQ(PlayerPrefs::MovedAside(), "");
}

// The store opened ahead reads what earlier sessions wrote; Close waits for the opener, so the
// files can be replaced after it.
TEST_F(PrefsTest, AStoreOpenedAheadReadsEarlierSessionsAndClosesForGood) {
  PlayerPrefs::SetInt("level", 7);
  PlayerPrefs::Close();
  PlayerPrefs::OpenAhead();
  PlayerPrefs::OpenAhead();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
  for (int i = 0; i < 20; ++i) {
    PlayerPrefs::OpenAhead();
    PlayerPrefs::Close();
  }
  fs::remove_all(dir_ / "store");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

// A child writes a stream of values and confirms each over a pipe once Set returned; it is
// killed mid-stream. Every confirmed write must be there when the store is opened again.
TEST_F(PrefsTest, ConfirmedWritesSurviveAKill) {
  PlayerPrefs::Close();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    for (int i = 0;; ++i) {
      PlayerPrefs::SetString("k" + std::to_string(i), "value-" + std::to_string(i));
      if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
  }
  ::close(fds[1]);
  std::vector<int> confirmed;
  int value = 0;
  while (confirmed.size() < 200 &&
         ::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
    confirmed.push_back(value);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Confirmations already in the pipe when the kill landed count too.
  while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    confirmed.push_back(value);
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(confirmed.size(), 200u);

  for (int i : confirmed) {
    std::string key = "k" + std::to_string(i);
    ASSERT_EQ(PlayerPrefs::GetString(key), "value-" + std::to_string(i)) << key;
  }
}

}  // namespace
