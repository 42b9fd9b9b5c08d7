#pragma once

// HTTP downloads over libcurl on a worker thread: the body streams to a receiver, decoded when the
// server compressed it, with 64-bit byte counts, a connection time-out, an optional whole-transfer
// limit, a stall time-out, resuming, and cancellation that takes effect at once. Also a HEAD
// request for the content length.
//
// Lifetime: a `DownloadRequest` owns its worker thread; destroying it cancels the transfer and
// waits for the thread (a few milliseconds). The receiver is shared with the worker and is
// called only on it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace host {

// Where the body goes; every call happens on the transfer's worker thread.
class DownloadReceiver {
 public:
  virtual ~DownloadReceiver() = default;
  // False stops the transfer (reported as a receiver failure).
  virtual bool ReceiveData(const char* data, std::size_t length) = 0;
  // The announced length of a successful response, when the server sends one for the bytes the
  // receiver gets (not for a compressed body).
  virtual void ReceiveContentLengthHeader(std::uint64_t contentLength) { static_cast<void>(contentLength); }
  // Once, after a complete transfer with a success status; may raise to fail the download.
  virtual void CompleteContent() {}
  // The server ignored a resume request and sends only whole bodies: drop what was received
  // before and take the body again from its first byte. False (the default) fails the transfer.
  virtual bool Restart() { return false; }
};

enum class DownloadErrorKind { None, Network, Http, Timeout, Cancelled, Receiver };

struct DownloadOptions {
  std::chrono::milliseconds connectTimeout{10000};
  // Whole transfer; zero: no limit.
  std::chrono::milliseconds timeout{0};
  // No byte received for this long (whole seconds), from the request on; zero: no limit.
  std::chrono::milliseconds stallTimeout{30000};
  int maxRedirects = 5;
  // Asks for the body from this byte on (a range request), to continue an interrupted transfer;
  // the receiver then gets only the rest, and the announced length is the whole resource's.
  std::int64_t resumeFrom = 0;
  // Called on the worker once the transfer has ended and IsDone() is true, so that a loop
  // waiting for it can look at once instead of at its next poll. Must not throw.
  std::function<void()> onEnd;
};

class DownloadRequest {
 public:
  // Starts the transfer at once on a new worker thread.
  static std::shared_ptr<DownloadRequest> Start(std::string url, std::shared_ptr<DownloadReceiver> receiver,
                                                DownloadOptions options = {});
  ~DownloadRequest();
  DownloadRequest(const DownloadRequest&) = delete;
  DownloadRequest& operator=(const DownloadRequest&) = delete;

  bool IsDone() const { return state_->done.load(std::memory_order_acquire); }
  std::int64_t DownloadedBytes() const { return state_->downloaded.load(std::memory_order_relaxed); }
  // -1 until a length is announced, when none is, and for a compressed body (whose announced
  // length is of the encoded bytes, not of the bytes the receiver gets).
  std::int64_t ContentLength() const { return state_->contentLength.load(std::memory_order_relaxed); }
  // The following are meaningful once IsDone().
  long Status() const { return state_->status.load(); }
  DownloadErrorKind ErrorKind() const;
  // Empty on success; otherwise says what failed ("HTTP error 404", "Network error: ...").
  std::string Error() const;
  bool Ok() const { return IsDone() && ErrorKind() == DownloadErrorKind::None; }

  // Stops the transfer; it ends as Cancelled unless it had already ended.
  void Cancel();
  // Blocks until the transfer has ended.
  void Wait();

  struct State {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> downloaded{0};
    std::atomic<std::int64_t> contentLength{-1};
    std::atomic<long> status{0};
    mutable std::mutex mutex;
    void* multi = nullptr;  // CURLM*, under mutex while the worker lives
    DownloadErrorKind kind = DownloadErrorKind::None;
    std::string error;
    std::string receiverError;
    std::shared_ptr<DownloadReceiver> receiver;
  };

 private:
  DownloadRequest() = default;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

struct HeadResult {
  long status = 0;
  std::int64_t contentLength = -1;  // -1 when the response names none
  std::string error;                // empty on success
  bool Ok() const { return error.empty(); }
};

// Blocking HEAD of `url`; never throws for network or HTTP failures.
HeadResult HttpHead(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds{15000});

}  // namespace host
