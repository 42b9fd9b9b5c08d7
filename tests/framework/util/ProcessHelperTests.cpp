/*
 * Runs real child processes through ProcessHelper and checks their arguments, working directory,
 * output, exit codes and start errors. The fixture installs a synchronization context as current
 * and collects log text in lines_. Tests that call WaitForExit block and read the results
 * directly. The asynchronous ones need PumpUntil, because the context runs posted work only when
 * Update is called. The programs used (echo, pwd, head, sh, sleep) must be on the machine's path.
 */
#include "framework/util/ProcessHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/kernel/Log.h"
#include "framework/kernel/ThreadSynchronizationContext.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fw::ProcessHelper;

// Installs a main-thread context and captures log lines for one test.
class ProcessHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = std::make_shared<fw::ThreadSynchronizationContext>();
    fw::ThreadSynchronizationContext::SetCurrent(context_);
    // The sink captures this, so TearDown has to remove it before lines_ is destroyed.
    fw::Log::SetConsoleSink([this](fw::LogLevel, std::string_view text, const void*) { lines_.emplace_back(text); });
  }
  void TearDown() override {
    fw::Log::SetConsoleSink(nullptr);
    fw::ThreadSynchronizationContext::SetCurrent(nullptr);
  }
  // Drains posted work until `done` or a time-out.
  template <typename F>
  bool PumpUntil(F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      // The deadline is tested before each Update, so a condition that never comes true ends as
      // false after about ten seconds instead of hanging the run.
      if (std::chrono::steady_clock::now() > deadline) return false;
      context_->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::shared_ptr<fw::ThreadSynchronizationContext> context_;
  std::vector<std::string> lines_;
};

TEST_F(ProcessHelperTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  auto marker = testing_support::TestDir() / "injected";
  std::vector<std::string> args = {"hello world", "$(id)", "a;b", "; touch " + marker.string()};
  auto p = ProcessHelper::Run("echo", args);
  p->WaitForExit();
  EXPECT_EQ(p->ExitCode(), 0);
  // echo joins its arguments with single spaces and adds a newline. A shell would have expanded
  // $(id) and run the touch, creating the marker file.
  EXPECT_EQ(p->StandardOutput(), "hello world $(id) a;b ; touch " + marker.string() + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ProcessHelperTest, RunsInTheWorkingDirectory) {
  // canonical resolves symbolic links, so the expected text is the physical path.
  auto dir = fs::canonical(fs::temp_directory_path());
  auto p = ProcessHelper::Run("pwd", {}, dir.string());
  p->WaitForExit();
  EXPECT_EQ(p->StandardOutput(), dir.string() + "\n");
}

TEST_F(ProcessHelperTest, StartFailuresNameDirectoryAndCommand) {
  struct Case {
    std::string exe;
    std::string dir;
  };
  const Case cases[] = {{"no-such-program-xyz", "."}, {"echo", "/no/such/dir"}};
  for (const auto& c : cases) {
    try {
      (void)ProcessHelper::Run(c.exe, {"a", "b"}, c.dir);
      ADD_FAILURE() << c.exe;
    } catch (const std::runtime_error& e) {
      std::string full = fs::absolute(c.dir).lexically_normal().string();
      // For "." the normalized absolute path ends in a slash, which the message does not carry.
      // The size check keeps the root "/" intact.
      if (full.size() > 1 && full.back() == '/') full.pop_back();
      EXPECT_EQ(std::string(e.what()), "dir: " + full + ", command: " + c.exe + " a b");
      try {
        std::rethrow_if_nested(e);
        ADD_FAILURE() << "no inner failure";
      } catch (const std::system_error& inner) {
        // A missing program and a missing directory both surface as ENOENT in the nested
        // exception, so only the outer text tells them apart.
        EXPECT_EQ(inner.code().value(), ENOENT) << inner.what();
      }
    }
  }
}

TEST_F(ProcessHelperTest, LargeOutputDoesNotStallTheChild) {
  // Three million bytes are far more than a pipe buffers. If output were read only after the exit,
  // head would block on writing and WaitForExit would never return.
  auto p = ProcessHelper::Run("head", {"-c", "3000000", "/dev/zero"});
  p->WaitForExit();
  EXPECT_EQ(p->StandardOutput().size(), 3000000u);
}

TEST_F(ProcessHelperTest, WaitExitAsyncResumesThroughTheContextAndLogs) {
  auto p = ProcessHelper::Run("sh", {"-c", "sleep 0.1; echo out; echo err >&2; exit 3"});
  auto task = ProcessHelper::WaitExitAsync(p);
  // The child's short sleep keeps it running long enough for the task to be seen incomplete.
  EXPECT_FALSE(task.IsCompleted());
  ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
  task.GetResult();
  ASSERT_FALSE(lines_.empty());
  EXPECT_NE(lines_.back().find("process exit, exitcode: 3 out\n err\n"), std::string::npos) << lines_.back();

  // An already exited process completes at once.
  auto again = ProcessHelper::WaitExitAsync(p);
  EXPECT_TRUE(again.IsCompleted());
  again.GetResult();
}

TEST_F(ProcessHelperTest, WaitExitOptionAndKill) {
  // With true as the last argument the exit is logged although this test never calls
  // WaitExitAsync.
  auto p = ProcessHelper::Run("sleep", {"30"}, ".", true);
  EXPECT_FALSE(p->HasExited());
  p->Kill();
  ASSERT_TRUE(PumpUntil([&] {
    return !lines_.empty() && lines_.back().find("process exit, exitcode: 137") != std::string::npos;
  }));
  // A child ended by a signal reports 128 plus the signal number, and SIGKILL is 9, giving 137.
  EXPECT_EQ(p->ExitCode(), 128 + 9);
}

}  // namespace
