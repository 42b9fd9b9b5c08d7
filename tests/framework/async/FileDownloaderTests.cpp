/*
 * Downloads files from a loopback server and checks what is left on disk, which progress was
 * reported and how failures end. The transfers advance with the frames of the game, so Await runs
 * frames until a result is done or its time is up. Data is collected in a ".tmp" file next to the
 * target, and the tests look at both paths: a failure must leave the old target as it was and no
 * temporary file behind. The last two tests need no server and work directly on ProgressInfo, the
 * task limit and DownloadFileHandler.
 */
#include "framework/async/DownloadFileHandler.h"
#include "framework/async/FileDownloader.h"
#include "framework/kernel/Game.h"

#include "tests/common/LogCapture.h"
#include "tests/framework/async/HostFixture.h"
#include "tests/platform/net/LoopbackFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using fw::ProgressInfo;

class DownloaderTest : public async_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fw::Game::Close();
    // The process id and the test name keep runs at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("dg-download-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    HostTest::TearDown();
  }

  // One frame of the game: the downloads poll at the end of each.
  static void GameFrame() {
    Frame();
    // Leaves the server a moment to send instead of spinning through frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Returns false at the deadline, so a stuck download fails the test instead of hanging it. A
  // result that is done already returns true without running a frame.
  template <typename R>
  static bool Await(const std::shared_ptr<R>& result, double seconds = 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!result->IsDone()) {
      if (std::chrono::steady_clock::now() > until) return false;
      GameFrame();
    }
    return true;
  }

  // A file that cannot be opened reads as an empty string, so the content checks fail without an
  // exception.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Compares the size, then one byte in every 4093 and the last one. For 64 MiB that is 16397
  // bytes plus the last, and the step falls at shifting offsets within blocks of 4096 (0, 4093,
  // then 4090).
  static bool IsServedContent(const std::string& body, std::size_t size) {
    if (body.size() != size) return false;
    for (std::size_t i = 0; i < size; i += 4093) {
      if (body[i] != loopback::ByteAt(i)) return false;
    }
    // Size 0 is settled first, since size - 1 would wrap around.
    return size == 0 || body[size - 1] == loopback::ByteAt(size - 1);
  }
  // Appends to the whole name: one.bin becomes one.bin.tmp, the extension is not replaced.
  static fs::path Tmp(const fs::path& target) { return fs::path(target.string() + ".tmp"); }

  loopback::FileServer server_;
  fs::path dir_;
};

TEST_F(DownloaderTest, SingleFileWithAndWithoutLength) {
  for (const std::string path : {"/file/700000", "/chunked/500000"}) {
    fw::WebRequestFileDownloader downloader;
    const auto target = dir_ / "sub" / "one.bin";
    const std::size_t size = path.find("chunked") != std::string::npos ? 500000 : 700000;
    Write(target, std::string(900000, 'x'));  // a longer file it replaces leaves nothing behind
    auto result = downloader.DownloadFileAsync(server_.Url(path), target, 30.0f);
    std::vector<ProgressInfo> reports;
    result->Callbackable()->OnProgressCallback([&](const ProgressInfo& p) { reports.push_back(p); });
    ASSERT_TRUE(Await(result)) << path;
    ASSERT_EQ(result->Exception(), nullptr) << path << ": " << fw::ErrorMessage(result->Exception());
    EXPECT_EQ(fs::absolute(result->Result()), fs::absolute(target)) << path;
    EXPECT_TRUE(IsServedContent(Read(target), size)) << path;
    EXPECT_FALSE(fs::exists(Tmp(target))) << path;
    ASSERT_FALSE(reports.empty()) << path;
    EXPECT_EQ(reports.back().CompletedSize(), static_cast<std::int64_t>(size)) << path;
    // Holds for the chunked file too: the final report gives the received size as the total,
    // though no length was announced.
    EXPECT_EQ(reports.back().TotalSize(), static_cast<std::int64_t>(size)) << path;
    EXPECT_EQ(reports.back().CompletedCount, 1) << path;
    fs::remove(target);
  }
}

TEST_F(DownloaderTest, FailuresKeepTheTargetAndRemoveTheTemporaryFile) {
  // `budget` is the time limit in seconds. `messageStart` is not looked at for a timeout, which is
  // recognised by its type.
  struct Case {
    std::string path;
    float budget;
    std::string messageStart;
    bool timeout;
  };
  const std::vector<Case> cases = {
      {"/missing", 30.0f, "HTTP error 404", false},
      {"/drop", 30.0f, "Network error", false},
      {"/dropchunked", 30.0f, "Network error", false},
      {"/stall", 0.5f, "", true},
  };
  for (const auto& c : cases) {
    const auto target = dir_ / "kept.txt";
    // A target with known content shows whether a failed download has touched it.
    Write(target, "old content");
    fw::WebRequestFileDownloader downloader;
    auto result = downloader.DownloadFileAsync(server_.Url(c.path), target, c.budget);
    ASSERT_TRUE(Await(result)) << c.path;
    ASSERT_NE(result->Exception(), nullptr) << c.path;
    if (c.timeout) {
      EXPECT_THROW(std::rethrow_exception(result->Exception()), fw::TimeoutError) << c.path;
    } else {
      EXPECT_THROW(std::rethrow_exception(result->Exception()), fw::AsyncError) << c.path;
      // rfind with position 0 can match only at the start, so this is a prefix check.
      EXPECT_EQ(fw::ErrorMessage(result->Exception()).rfind(c.messageStart, 0), 0u)
          << c.path << ": " << fw::ErrorMessage(result->Exception());
    }
    EXPECT_EQ(Read(target), "old content") << c.path;
    EXPECT_FALSE(fs::exists(Tmp(target))) << c.path;
  }
}

TEST_F(DownloaderTest, CancellingStopsTheTransfer) {
  const auto target = dir_ / "cancelled.bin";
  fw::WebRequestFileDownloader downloader;
  auto result = downloader.DownloadFileAsync(server_.Url("/stall"), target, 30.0f);
  GameFrame();
  EXPECT_TRUE(result->Cancel());
  // The frames after the cancel let the downloader notice it and clear away the temporary file.
  for (int i = 0; i < 5; ++i) GameFrame();
  EXPECT_TRUE(result->IsCancelled());
  EXPECT_FALSE(fs::exists(Tmp(target)));
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloaderTest, LargeFile) {
  const std::size_t size = 64u * 1024u * 1024u;
  const auto target = dir_ / "large.bin";
  fw::WebRequestFileDownloader downloader;
  auto result = downloader.DownloadFileAsync(server_.Url("/file/" + std::to_string(size)), target, 120.0f);
  // Await's own limit is raised to that of the download; its default of 30 s could give up first.
  ASSERT_TRUE(Await(result, 120.0));
  ASSERT_EQ(result->Exception(), nullptr) << fw::ErrorMessage(result->Exception());
  EXPECT_EQ(fs::file_size(target), size);
  EXPECT_TRUE(IsServedContent(Read(target), size));
  EXPECT_EQ(result->Progress().TotalSize(), static_cast<std::int64_t>(size));
}

TEST_F(DownloaderTest, ManyFilesUnderTheParallelLimitSkippingExistingOnes) {
  // At most two transfers at a time; the server's own count is checked against this below.
  fw::WebRequestFileDownloader downloader(2);
  std::vector<fw::ResourceInfo> infos;
  for (int i = 0; i < 6; ++i) {
    const int size = 200000 + i * 1000;
    infos.emplace_back(server_.Url("/file/" + std::to_string(size)), dir_ / "many" / (std::to_string(i) + ".bin"),
                       i % 2 == 0 ? size : -1);
  }
  // File 5 exists beforehand, so it is neither fetched nor asked for its size.
  Write(infos[5].FileInfo, "present");
  auto result = downloader.DownloadFileAsync(infos);
  ASSERT_TRUE(Await(result));
  ASSERT_EQ(result->Exception(), nullptr) << fw::ErrorMessage(result->Exception());
  const auto got = result->Result();
  ASSERT_EQ(got.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    const std::size_t size = 200000 + static_cast<std::size_t>(i) * 1000;
    EXPECT_TRUE(IsServedContent(Read(infos[i].FileInfo), size)) << i;
    EXPECT_EQ(got[i].FileSize, static_cast<std::int64_t>(size)) << i;
  }
  EXPECT_EQ(Read(infos[5].FileInfo), "present");
  // The size is that of the file on disk, the 7 bytes of "present", not the 205000 the server
  // would send.
  EXPECT_EQ(got[5].FileSize, 7);
  EXPECT_EQ(server_.Requests(), 5);
  EXPECT_EQ(server_.Heads(), 2);  // the unknown sizes of files 1 and 3
  EXPECT_LE(server_.MaxActive(), 2);
  // The skipped file counts as completed: five fetched and one present make 6.
  EXPECT_EQ(result->Progress().CompletedCount, 6);
  EXPECT_EQ(result->Progress().TotalCount, 6);
}

TEST_F(DownloaderTest, ManyFilesAllPresentSendNothing) {
  fw::WebRequestFileDownloader downloader;
  std::vector<fw::ResourceInfo> infos;
  for (int i = 0; i < 3; ++i) {
    infos.emplace_back(server_.Url("/file/10"), dir_ / (std::to_string(i) + ".txt"));
    // The server would send 10 bytes and the file holds 3: being there is enough, the content is
    // not compared.
    Write(infos.back().FileInfo, "abc");
  }
  auto result = downloader.DownloadFileAsync(infos);
  // Nothing is left to transfer, so the result is done without a frame.
  ASSERT_TRUE(result->IsDone());
  EXPECT_EQ(result->Exception(), nullptr);
  EXPECT_EQ(server_.Requests() + server_.Heads(), 0);
  EXPECT_EQ(result->Progress().CompletedCount, result->Progress().TotalCount);
}

TEST_F(DownloaderTest, ManyFilesStopAtTheFirstFailure) {
  testing_support::LogCapture log;
  // The limit is above the number of files, so the stalled transfer can be under way when the
  // missing file fails. Unless that failure stops the others, the result would have to wait for
  // the stall.
  fw::WebRequestFileDownloader downloader(4);
  std::vector<fw::ResourceInfo> infos = {
      {server_.Url("/file/1000"), dir_ / "a.bin", 1000},
      {server_.Url("/missing"), dir_ / "b.bin", 10},
      {server_.Url("/stall"), dir_ / "c.bin", 1000},
  };
  auto result = downloader.DownloadFileAsync(infos);
  ASSERT_TRUE(Await(result));
  EXPECT_EQ(fw::ErrorMessage(result->Exception()), "HTTP error 404");
  // A single entry: the transfer stopped because of the failure is not logged as an error of its
  // own.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Downloads file '"), std::string::npos);
  EXPECT_NE(log.Errors()[0].find("'.Reason:HTTP error 404"), std::string::npos);
  // The stopped transfers get a few more frames to remove their temporary files.
  for (int i = 0; i < 3; ++i) GameFrame();
  EXPECT_FALSE(fs::exists(Tmp(dir_ / "b.bin")));
  EXPECT_FALSE(fs::exists(Tmp(dir_ / "c.bin")));
}

TEST_F(DownloaderTest, AFolderAtATargetPathIsAnErrorNamingIt) {
  fw::WebRequestFileDownloader downloader;
  fs::create_directories(dir_ / "taken");
  // "taken" exists but is a folder, so it must not pass for a file that is already present.
  std::vector<fw::ResourceInfo> infos = {{server_.Url("/file/10"), dir_ / "free.bin"},
                                         {server_.Url("/file/10"), dir_ / "taken"}};
  auto result = downloader.DownloadFileAsync(infos);
  ASSERT_TRUE(Await(result));
  const std::string error = fw::ErrorMessage(result->Exception());
  EXPECT_NE(error.find((dir_ / "taken").string() + "': that path is a folder"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
}

TEST_F(DownloaderTest, AGzipBodySentUnaskedIsSavedDecoded) {
  fw::WebRequestFileDownloader downloader;
  auto result = downloader.DownloadFileAsync(server_.Url("/gzipped/90000"), dir_ / "plain.bin", 30.0f);
  ASSERT_TRUE(Await(result));
  ASSERT_EQ(result->Exception(), nullptr) << fw::ErrorMessage(result->Exception());
  // 90000 is the decoded length, so a body saved still compressed would fail here.
  EXPECT_TRUE(IsServedContent(Read(dir_ / "plain.bin"), 90000));
}

TEST(DownloadParts, ProgressInfoUnitsSpeedAndText) {
  std::int64_t now = 1000000;
  // Replaces the clock with a number of milliseconds set by hand. The function refers to the local
  // `now`, so it has to be taken out again before the test returns.
  ProgressInfo::Now = [&] { return now; };
  ProgressInfo info(2048, 0);
  EXPECT_DOUBLE_EQ(info.GetTotalSize(fw::DownloadUNIT::KB), 2.0);
  info.SetTotalSize(1048576);
  EXPECT_DOUBLE_EQ(info.GetTotalSize(fw::DownloadUNIT::MB), 1.0);
  // A unit outside the enum falls back to plain bytes.
  EXPECT_DOUBLE_EQ(info.GetTotalSize(static_cast<fw::DownloadUNIT>(9)), 1048576.0);
  // No time has passed yet: no division by zero, the speed stays 0.
  info.SetCompletedSize(10);
  EXPECT_DOUBLE_EQ(info.GetSpeed(), 0.0);
  now += 1500;
  info.SetCompletedSize(500000);
  // 1500 ms have passed since the start: 500000 / 1.5 is about 333333 bytes per second. The 10
  // bytes set earlier are not subtracted; that would be off by more than the tolerance of 1.
  EXPECT_NEAR(info.GetSpeed(), 500000.0 / 1.5, 1.0);
  EXPECT_EQ(info.ToString(), "500000 / 1048576 ");
  // Sizes beyond 32 bits stay exact.
  info.SetTotalSize(6LL * 1024 * 1024 * 1024);
  info.SetCompletedSize(3LL * 1024 * 1024 * 1024);
  EXPECT_FLOAT_EQ(info.Progress(), 0.5f);
  EXPECT_FLOAT_EQ(ProgressInfo().Progress(), 0.0f);
  ProgressInfo::Now = nullptr;
}

TEST(DownloadParts, MaxTaskCountAndHandlerProgress) {
  // hardware_concurrency may return 0 when the number is unknown; the max keeps the default at 2
  // or more. With 8 threads it is 16.
  const auto twice = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()) * 2);
  fw::WebRequestFileDownloader downloader;
  EXPECT_EQ(downloader.MaxTaskCount(), twice);
  // Zero and negative limits bring back the default.
  for (int value : {0, -5}) {
    downloader.SetMaxTaskCount(value);
    EXPECT_EQ(downloader.MaxTaskCount(), twice) << value;
  }
  downloader.SetMaxTaskCount(3);
  EXPECT_EQ(downloader.MaxTaskCount(), 3);

  const auto target = testing_support::TestDir() / "handler" / "f.bin";
  {
    fw::DownloadFileHandler handler(target);
    EXPECT_TRUE(fs::exists(handler.TmpFileInfo()));
    std::string block(250, 'x');
    EXPECT_TRUE(handler.ReceiveData(block.data(), block.size()));
    // 250 bytes are in, but without a known length there is no fraction to give.
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.0f);
    handler.ReceiveContentLengthHeader(1000);
    // The bytes received before the header count: 250 / 1000 = 0.25.
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.25f);
    EXPECT_FALSE(handler.ReceiveData(nullptr, 0));
    EXPECT_EQ(handler.GetData(), nullptr);
  }
  // The handler went out of scope without being completed, so its destructor removed the temporary
  // file and no target was made.
  EXPECT_FALSE(fs::exists(fs::path(target.string() + ".tmp")));
  EXPECT_FALSE(fs::exists(target));
  fs::remove_all(target.parent_path());
}

}  // namespace
