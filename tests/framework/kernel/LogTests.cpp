/*
 * Checks what the log writes to the console and to files, and how switches such as EnableTime and
 * EnableStack change the text. Console entries are read from a capture object, file entries from a
 * folder under the temp directory that the fixture sets as the data path. Settings are static and
 * shared by the whole process, so a test sets the ones it depends on before its first log call.
 * The file tests rely on the folder starting out empty, which SetUp ensures.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/Log.h"
#include "tests/common/LogCapture.h"

namespace {

using fw::Log;
using fw::LogLevel;
namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the folders of different tests apart.
    dir = fs::temp_directory_path() /
          ("kcore_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, because several tests count files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::PersistentDataPath = dir.string();
  }
  void TearDown() override {
    // Capturing ends before the path is cleared and the folder deleted.
    capture.reset();
    Log::PersistentDataPath.clear();
    fs::remove_all(dir);
  }
  // Joins the lines of all files in the log folder, or returns nothing if the folder does not
  // exist. Directory order is unspecified, so line order can be relied on only while there is a
  // single file.
  std::vector<std::string> FileLines() {
    std::vector<std::string> lines;
    const fs::path logDir = dir / "DebugerLog";
    if (!fs::exists(logDir)) {
      return lines;
    }
    for (const auto& file : fs::directory_iterator(logDir)) {
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  fs::path dir;
  std::unique_ptr<testing_support::LogCapture> capture = std::make_unique<testing_support::LogCapture>();
};

TEST_F(LogTest, DefaultMessageGoesOnlyToTheConsoleWithPrefixTimeAndTabbedItems) {
  Log::Msg("loaded", 3, true, nullptr);
  ASSERT_EQ(capture->entries.size(), 1u);
  EXPECT_EQ(capture->entries[0].level, LogLevel::Message);
  // The whole text has to match. nullptr adds no text of its own, so the entry ends with the tab
  // after True.
  EXPECT_TRUE(std::regex_match(capture->entries[0].text,
                               std::regex(R"(> \d\d:\d\d:\d\d\.\d{3} loaded\t3\tTrue\t)")))
      << capture->entries[0].text;
  EXPECT_FALSE(fs::exists(dir / "DebugerLog"));
}

TEST_F(LogTest, DisabledLogDropsMessagesAndWarningsButNotErrors) {
  Log::EnableLog = false;
  Log::EnableTime = false;
  Log::Msg("m");
  Log::Warning("w");
  Log::Error(std::runtime_error("boom"));
  ASSERT_EQ(capture->entries.size(), 1u);
  EXPECT_EQ(capture->entries[0].level, LogLevel::Error);
  // An exception passed to Error is logged by its what() text.
  EXPECT_EQ(capture->entries[0].text, "> boom");
}

TEST_F(LogTest, TagPartNeedsBothTagAndMethod) {
  Log::EnableTime = false;
  struct Case {
    std::string tag, method, expected;
  } cases[] = {
      {"Res", "Load", "Res::Load()--->x\t"},
      {"Res", "", "x\t"},
      {"", "Load", "x\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Log::GetLogText(c.tag, c.method, "x"), c.expected) << "tag=" << c.tag << " method=" << c.method;
  }
}

TEST_F(LogTest, AssertWritesOnlyToTheFileAndOnlyWhenFalse) {
  // File saving has not been switched on yet, so a failed assert leaves no trace on the console or
  // on disk.
  Log::Assert(false, "off");
  EXPECT_TRUE(capture->entries.empty());
  EXPECT_FALSE(fs::exists(dir / "DebugerLog"));

  Log::EnableSaveToFile = true;
  // With the stack on, more lines would follow the entry and the exact list below would not match.
  Log::EnableStack = false;
  Log::Assert(true, "fine");
  Log::Assert(false, "bad state");
  EXPECT_TRUE(capture->entries.empty());
  EXPECT_THAT(FileLines(), ::testing::ElementsAre("[A]bad state"));
}

TEST_F(LogTest, FileLoggingUsesOneFilePerRunWithLevelMarksAndStackLines) {
  Log::EnableSaveToFile = true;
  Log::EnableStack = false;
  Log::EnableTime = false;
  Log::Msg("a");
  Log::Warning("b");
  Log::Error("c");

  const fs::path logDir = dir / "DebugerLog";
  ASSERT_TRUE(fs::is_directory(logDir));
  // The braces on the end iterator matter: with parentheses the line could be read as a function
  // declaration.
  std::vector<fs::path> files(fs::directory_iterator(logDir), fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(files[0].filename().string(), std::regex(R"(\d{4}_\d\d_\d\dT\d\d_\d\d_\d\d\.log)")))
      << files[0];
  EXPECT_EQ(files[0].filename().string(), Log::LogFileName);
  EXPECT_THAT(FileLines(), ::testing::ElementsAre("[M]a\t", "[W]b\t", "[E]c\t"));

  // Only errors carry a stack.
  Log::EnableStack = true;
  Log::Msg("d");
  Log::Warning("e");
  Log::Error("f");
  const auto lines = FileLines();
  // Three lines from before, three new entries and at least one stack line make seven.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[3], "[M]d\t");
  EXPECT_EQ(lines[4], "[W]e\t");
  EXPECT_EQ(lines[5], "[E]f\t");
  EXPECT_THAT(lines[6], ::testing::StartsWith("  at "));
}

TEST_F(LogTest, FilesRotateAtTheSizeLimitAndOnlyTheNewestAreKept) {
  const fs::path logDir = dir / "DebugerLog";
  fs::create_directories(logDir);
  // Logs of earlier runs, oldest first, and a file that is not a log.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  for (int i = 0; i < 4; ++i) {
    const fs::path p = logDir / ("2020_01_0" + std::to_string(i + 1) + "T00_00_00.log");
    std::ofstream(p) << "old\n";
    // The time is set after the temporary stream has closed, since writing would set it to now.
    // The files then age in the same order as their names, an hour apart.
    fs::last_write_time(p, old + std::chrono::hours(i));
  }
  std::ofstream(logDir / "notes.txt") << "keep me";
  Log::EnableSaveToFile = true;
  Log::EnableTime = false;
  Log::MaxFileBytes = 100;
  // Four old logs exist already, so the limit has to clear them as well as the first files of this
  // run.
  Log::KeepFiles = 3;
  for (int i = 0; i < 40; ++i) {
    Log::Msg("entry ", i);  // 12 bytes a line: 9 lines fill a file
  }
  std::vector<std::string> logs;
  for (const auto& f : fs::directory_iterator(logDir)) {
    if (f.path().extension() == ".log") {
      logs.push_back(f.path().filename().string());
      EXPECT_LE(fs::file_size(f.path()), 100u + 12u) << f.path();
    }
  }
  EXPECT_EQ(logs.size(), 3u) << ::testing::PrintToString(logs);
  // A file without the .log extension is neither counted nor removed.
  EXPECT_TRUE(fs::exists(logDir / "notes.txt"));
  for (const auto& name : logs) {
    EXPECT_FALSE(name.starts_with("2020_")) << "older runs go first: " << name;
  }
  // LogFileName names the file being written, so the last entry must be at its end: rotation may
  // not drop the current file.
  std::ifstream current(logDir / Log::LogFileName);
  std::string last, line;
  while (std::getline(current, line)) {
    last = line;
  }
  EXPECT_EQ(last, "[M]entry \t39\t");
}

TEST_F(LogTest, WithoutADataPathFilesGoToTheUsersDataFolder) {
  Log::PersistentDataPath.clear();
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards xdg is only
  // compared with null, to tell an unset variable from an empty one.
  const std::string saved = xdg != nullptr ? xdg : "";
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  Log::EnableSaveToFile = true;
  Log::Msg("here");
  // The file is closed before the variable goes back to its earlier state, which other code in the
  // process may depend on.
  Log::CloseFile();
  if (xdg != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(Log::LogFileDir, (dir / "drawgame" / "DebugerLog").string() + "/");
  EXPECT_TRUE(fs::exists(dir / "drawgame" / "DebugerLog" / Log::LogFileName));
}

TEST_F(LogTest, UnusableFolderIsReportedOnTheConsoleAndTheEntryIsLost) {
  const fs::path blocker = dir / "file";
  std::ofstream(blocker) << "x";
  // The parent of this path is a regular file, so the folder cannot be created.
  Log::LogFileDir = (blocker / "sub").string() + "/";
  Log::EnableSaveToFile = true;
  Log::EnableTime = false;
  Log::Msg("lost");
  ASSERT_EQ(capture->entries.size(), 2u);
  EXPECT_EQ(capture->entries[0].text, "> lost");
  EXPECT_EQ(capture->entries[1].level, LogLevel::Error);
  EXPECT_THAT(capture->entries[1].text, ::testing::StartsWith("Debugger::CheckLogFileDir() "));
  // The failed folder is forgotten and does not stay set for later entries.
  EXPECT_EQ(Log::LogFileDir, "");
}

struct Tagged {
  static constexpr const char* LOG_TAG = "Painter";
  void Run() const { fw::LogOf(*this).Msg("go"); }
};
// Has no LOG_TAG, so the type name serves as the tag, without its namespace.
struct Plain {
  void Work() const { fw::LogOf(*this).Warning("w"); }
};

TEST_F(LogTest, ObjectLogTagsWithLogTagOrTypeNameAndTheCallingMethod) {
  Log::EnableTime = false;
  Tagged().Run();
  Plain().Work();
  // The name of the calling method depends on EnableStack. Without it the whole tag part is left
  // out, as the third entry shows.
  Log::EnableStack = false;
  Plain().Work();
  ASSERT_EQ(capture->entries.size(), 3u);
  EXPECT_EQ(capture->entries[0].text, "> Painter::Run()--->go");
  EXPECT_EQ(capture->entries[1].text, "> Plain::Work()--->w");
  EXPECT_EQ(capture->entries[2].text, "> w");
}

}  // namespace
