/*
 * Runs downloads against a local file server and checks how each one ends: complete, HTTP error,
 * broken connection, stall, cancellation or resumed transfer. A request is started with a
 * receiver, which gets the announced length, the data and a completion call; the test waits for
 * the request and then compares its error kind, status and counters with what the receiver
 * collected. Served bytes follow a pattern computed from their position, so content can be checked
 * without keeping a copy.
 */
#include "platform/net/Download.h"

#include "tests/platform/net/LoopbackFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

namespace {

using host::DownloadErrorKind;
using host::DownloadRequest;

// Collects a body in memory. The tests read body without taking the lock, and do so only after
// Wait has returned. It does not override Restart, which makes it the receiver that cannot start
// over.
class MemoryReceiver : public host::DownloadReceiver {
 public:
  bool ReceiveData(const char* data, std::size_t length) override {
    std::lock_guard guard(mutex);
    body.append(data, length);
    return true;
  }
  void ReceiveContentLengthHeader(std::uint64_t length) override { announced = static_cast<std::int64_t>(length); }
  void CompleteContent() override { completed = true; }

  std::mutex mutex;
  std::string body;
  // Stays at -1 until a length is announced, which keeps "no length" apart from an empty file's 0.
  std::atomic<std::int64_t> announced{-1};
  std::atomic<bool> completed{false};
};

// The expected byte depends on its index, so a lost, repeated or shifted block shows up even when
// the total size is right.
bool Matches(const std::string& body, std::size_t size) {
  if (body.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (body[i] != loopback::ByteAt(i)) return false;
  }
  return true;
}

TEST(Download, OutcomesAgainstALoopbackServer) {
  loopback::FileServer server;
  struct Case {
    std::string path;
    DownloadErrorKind kind;
    std::int64_t announced;
    std::size_t bodySize;  // checked on success
  };
  // A dropped transfer must not pass for a complete one. With /drop the announced 100000 bytes
  // never all arrive; /dropchunked has no length, so only the missing end of the chunked stream
  // gives it away. The 404 reply has a body too, but its length must not reach the receiver.
  const std::vector<Case> cases = {
      {"/file/300000", DownloadErrorKind::None, 300000, 300000},
      {"/chunked/200000", DownloadErrorKind::None, -1, 200000},
      {"/file/0", DownloadErrorKind::None, 0, 0},
      {"/missing", DownloadErrorKind::Http, -1, 0},
      {"/drop", DownloadErrorKind::Network, 100000, 0},
      {"/dropchunked", DownloadErrorKind::Network, -1, 0},
  };
  for (const auto& c : cases) {
    auto receiver = std::make_shared<MemoryReceiver>();
    auto request = DownloadRequest::Start(server.Url(c.path), receiver);
    request->Wait();
    ASSERT_TRUE(request->IsDone()) << c.path;
    EXPECT_EQ(request->ErrorKind(), c.kind) << c.path << ": " << request->Error();
    // Completion may be reported only on success, so a receiver can take it as the sign that the
    // body is whole.
    EXPECT_EQ(receiver->completed, c.kind == DownloadErrorKind::None) << c.path;
    EXPECT_EQ(receiver->announced, c.announced) << c.path;
    if (c.kind == DownloadErrorKind::None) {
      EXPECT_TRUE(request->Error().empty()) << c.path;
      EXPECT_TRUE(Matches(receiver->body, c.bodySize)) << c.path;
      EXPECT_EQ(request->DownloadedBytes(), static_cast<std::int64_t>(c.bodySize)) << c.path;
    } else {
      EXPECT_FALSE(request->Error().empty()) << c.path;
    }
  }
}

TEST(Download, HttpErrorNamesTheStatusAndDeliversNoBody) {
  loopback::FileServer server;
  auto receiver = std::make_shared<MemoryReceiver>();
  auto request = DownloadRequest::Start(server.Url("/missing"), receiver);
  request->Wait();
  EXPECT_EQ(request->Error(), "HTTP error 404");
  EXPECT_EQ(request->Status(), 404);
  // The server does send a short text with the 404; it must not end up in the receiver as if it
  // were file content.
  EXPECT_TRUE(receiver->body.empty());
}

TEST(Download, StallTimeoutAndCancellation) {
  loopback::FileServer server;
  host::DownloadOptions options;
  options.stallTimeout = std::chrono::milliseconds(1000);
  auto stalled = DownloadRequest::Start(server.Url("/stall"), std::make_shared<MemoryReceiver>(), options);
  stalled->Wait();
  EXPECT_EQ(stalled->ErrorKind(), DownloadErrorKind::Timeout) << stalled->Error();

  // Uses the default options, whose stall limit is 30 seconds, so that limit cannot be what ends
  // this request. Waiting for the first 100 bytes makes sure the cancel hits a transfer in
  // progress.
  auto cancelled = DownloadRequest::Start(server.Url("/stall"), std::make_shared<MemoryReceiver>());
  while (cancelled->DownloadedBytes() < 100) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto start = std::chrono::steady_clock::now();
  cancelled->Cancel();
  cancelled->Wait();
  // The server sends nothing more, so ending this quickly shows that a cancel interrupts a waiting
  // transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(cancelled->ErrorKind(), DownloadErrorKind::Cancelled);
}

TEST(Download, RefusedConnectionIsANetworkError) {
  int port = 0;
  {
    loopback::FileServer server;  // take a free port, then close it
    // With an empty path the URL is just the origin; cutting its fixed prefix leaves the port
    // digits. The number is kept outside the block because the server closes at its end.
    port = std::stoi(server.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  auto request = DownloadRequest::Start("http://127.0.0.1:" + std::to_string(port) + "/file/10",
                                        std::make_shared<MemoryReceiver>());
  request->Wait();
  EXPECT_EQ(request->ErrorKind(), DownloadErrorKind::Network) << request->Error();
}

TEST(Download, HeadReportsTheLength) {
  loopback::FileServer server;
  auto head = host::HttpHead(server.Url("/file/12345"));
  EXPECT_TRUE(head.Ok()) << head.error;
  EXPECT_EQ(head.contentLength, 12345);
}

TEST(Download, AGzipBodySentUnaskedArrivesDecoded) {
  loopback::FileServer server;
  auto receiver = std::make_shared<MemoryReceiver>();
  auto request = DownloadRequest::Start(server.Url("/gzipped/70000"), receiver);
  request->Wait();
  ASSERT_TRUE(request->Ok()) << request->Error();
  EXPECT_TRUE(Matches(receiver->body, 70000));
  // The header's length is of the compressed bytes: reporting it would put progress past 100 %.
  EXPECT_EQ(request->ContentLength(), -1);
  EXPECT_EQ(receiver->announced, -1);
}

TEST(Download, AServerThatNeverAnswersTimesOut) {
  EXPECT_EQ(host::DownloadOptions{}.stallTimeout, std::chrono::seconds(30));  // on unless turned off
  loopback::FileServer server;
  host::DownloadOptions options;
  options.stallTimeout = std::chrono::milliseconds(1000);
  // Unlike /stall, no response arrives at all here, so the limit has to cover the wait for the
  // answer as well.
  auto request = DownloadRequest::Start(server.Url("/silent"), std::make_shared<MemoryReceiver>(), options);
  request->Wait();
  EXPECT_EQ(request->ErrorKind(), DownloadErrorKind::Timeout) << request->Error();
}

// Takes the rest of a body after `have`, and the whole of it when the server will not resume.
class ResumingReceiver : public MemoryReceiver {
 public:
  // Called when the server sends the body from its start in spite of the requested offset. Bytes
  // already held must go, or the full body would be appended to them.
  bool Restart() override {
    ++restarts;
    body.clear();
    return true;
  }
  int restarts = 0;
};

TEST(Download, ResumingAsksForTheRestAndFallsBackToTheWholeBody) {
  loopback::FileServer server;
  host::DownloadOptions options;
  options.resumeFrom = 100000;
  auto rest = std::make_shared<ResumingReceiver>();
  auto resumed = DownloadRequest::Start(server.Url("/file/300000"), rest, options);
  resumed->Wait();
  ASSERT_TRUE(resumed->Ok()) << resumed->Error();
  EXPECT_EQ(resumed->Status(), 206);
  EXPECT_EQ(resumed->ContentLength(), 300000) << "the whole resource's length";
  // 300000 - 100000 = 200000 bytes remain, and the first one received is byte 100000 of the file.
  ASSERT_EQ(rest->body.size(), 200000u);
  EXPECT_EQ(rest->body[0], loopback::ByteAt(100000));
  EXPECT_EQ(rest->body.back(), loopback::ByteAt(299999));
  EXPECT_EQ(rest->restarts, 0);

  // Chunked bodies have no ranges: the server sends it all and the receiver starts over.
  auto whole = std::make_shared<ResumingReceiver>();
  auto restarted = DownloadRequest::Start(server.Url("/chunked/50000"), whole, options);
  restarted->Wait();
  ASSERT_TRUE(restarted->Ok()) << restarted->Error();
  EXPECT_EQ(whole->restarts, 1);
  EXPECT_TRUE(Matches(whole->body, 50000));

  // The plain receiver cannot start over, so the same reply ends as an error instead of mixing a
  // full body into a partial one.
  auto refuses = DownloadRequest::Start(server.Url("/chunked/50000"), std::make_shared<MemoryReceiver>(), options);
  refuses->Wait();
  EXPECT_EQ(refuses->ErrorKind(), DownloadErrorKind::Network) << refuses->Error();
}

}  // namespace
