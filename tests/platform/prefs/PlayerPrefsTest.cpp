#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PlayerPrefs.h"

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

// Opened ahead or on first use, the error comes from the first use.
TEST_F(PrefsTest, UnopenableStoreNamesTheFile) {
  fs::create_directories(dir_);
  // A folder where the file should be: SQLite cannot open it.
  fs::create_directories(dir_ / "blocked.sqlite");
  for (bool ahead : {false, true}) {
    PlayerPrefs::SetStorePath((dir_ / "blocked.sqlite").string());
    if (ahead) PlayerPrefs::OpenAhead();
    try {
      PlayerPrefs::SetInt("x", 1);
      ADD_FAILURE() << "expected PrefsError (ahead " << ahead << ")";
    } catch (const host::PrefsError& e) {
      EXPECT_NE(std::string(e.what()).find("blocked.sqlite"), std::string::npos) << e.what();
    }
  }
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
