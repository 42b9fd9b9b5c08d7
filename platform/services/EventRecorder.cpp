/*
 * Moves events from the calling threads to a file and from there to a collector. Record() pushes
 * formatted lines onto a lock-free list; the worker in Run() takes the whole list at once, writes
 * it, posts batches read back from the file and then rotates the file if it may. fileSize_ and
 * posted_ are byte offsets into that file, used by the worker alone once it has started. mutex_
 * guards the flags and counters through which Flush(), WaitPosted() and the destructor talk to the
 * worker, and is not held during file or network work.
 */
#include "platform/services/EventRecorder.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/core/Application.h"
#include "platform/services/EventJson.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::string MakeRunId() {
  std::random_device device;
  std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  return fmt::format("{:016x}", value);
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A missing or unreadable cursor gives 0, so the whole file is posted again rather than skipped.
std::uint64_t ReadCursor(const std::string& path) {
  std::ifstream in(path);
  std::uint64_t value = 0;
  if (in >> value) {
    return value;
  }
  return 0;
}

}  // namespace

HttpOptions EventRecorderOptions::CollectorHttp() {
  HttpOptions options;
  options.timeout = std::chrono::milliseconds{5000};
  options.connectTimeout = std::chrono::milliseconds{2000};
  options.maxRedirects = 0;
  return options;
}

EventRecorder::EventRecorder(EventRecorderOptions options) : options_(std::move(options)), runId_(MakeRunId()) {
  std::error_code ec;
  fs::create_directories(options_.folder, ec);
  path_ = (fs::path(options_.folder) / options_.fileName).string();
  fileSize_ = fs::exists(path_, ec) ? fs::file_size(path_, ec) : 0;
  posted_ = ReadCursor(path_ + ".posted");
  if (posted_ > fileSize_) {
    posted_ = 0;  // the file was replaced behind our back
  }
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) {
    ReportOnce(fmt::format("analytics file cannot be opened: {}", path_));
  }
  // Started last, because Run() uses the members set above.
  worker_ = std::thread([this] { Run(); });
}

EventRecorder::~EventRecorder() {
  {
    std::lock_guard guard(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  if (file_ != nullptr) {
    std::fclose(file_);
  }
  for (Pending* list : {free_.exchange(nullptr), cache_, pending_.exchange(nullptr)}) {
    while (list != nullptr) {
      std::unique_ptr<Pending> node(list);
      list = node->next;
    }
  }
}

std::string EventRecorder::FilePath() const { return path_; }

void EventRecorder::Record(std::string_view service, std::string_view name, const ServiceParams& params) noexcept {
  try {
    std::unique_ptr<Pending> reused;
    {
      std::lock_guard guard(producerMutex_);
      // Takes the whole free list in one exchange and then pops from cache_ under the producers'
      // mutex. Popping single nodes from free_ with compare-exchange would run into the ABA
      // problem.
      if (cache_ == nullptr) {
        cache_ = free_.exchange(nullptr, std::memory_order_acquire);
      }
      if (cache_ != nullptr) {
        reused.reset(cache_);
        cache_ = cache_->next;
      }
    }
    if (!reused) {
      reused = std::make_unique<Pending>();
      reused->line.reserve(256);
    }
    std::string& line = reused->line;
    line.clear();
    // Room for 16 hex digits, a dash and at most 20 digits, 37 characters. No terminating null is
    // written, so idEnd gives the length.
    char id[64];
    const auto idEnd = fmt::format_to_n(id, sizeof id, "{}-{}", runId_, ++sequence_).out;
    AppendEventJson(line, std::string_view(id, static_cast<std::size_t>(idEnd - id)), service, NowMs(), name, params);
    line += '\n';
    Pending* node = reused.release();
    node->next = pending_.load(std::memory_order_relaxed);
    // A failed exchange reloads node->next with the current head, so the loop needs no body.
    while (!pending_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
    }
    recorded_.fetch_add(1, std::memory_order_release);
  } catch (...) {
    ReportOnce("analytics event could not be recorded");
  }
}

void EventRecorder::Flush() {
  std::unique_lock lock(mutex_);
  const auto target = recorded_.load(std::memory_order_acquire);
  flushRequested_ = true;
  wake_.notify_one();
  progress_.wait(lock, [&] { return written_ >= target; });
}

bool EventRecorder::WaitPosted(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Wakes the worker but does not cut short a retry delay, so during a long backoff the wait can
  // time out even if the collector is back.
  flushRequested_ = true;
  wake_.notify_one();
  return progress_.wait_for(lock, timeout, [&] { return allPosted_ && written_ >= recorded_.load(std::memory_order_acquire); });
}

void EventRecorder::Run() {
  const bool collector = !options_.collectorUrl.empty();
  std::unique_lock lock(mutex_);
  for (;;) {
    const bool havePending = collector && posted_ < fileSize_;
    auto until = std::chrono::steady_clock::now() + options_.writeInterval;
    if (havePending && nextPost_ < until) {
      until = nextPost_;
    }
    wake_.wait_until(lock, until, [&] { return stop_ || flushRequested_; });
    flushRequested_ = false;
    const bool stopping = stop_;
    lock.unlock();

    const auto count = WriteLines(pending_.exchange(nullptr, std::memory_order_acquire));
    // No posting once stopping, so shutdown does not start new requests to a slow collector; the
    // next run goes on from the saved cursor.
    bool posting = collector && !stopping;
    while (posting && posted_ < fileSize_ && std::chrono::steady_clock::now() >= nextPost_) {
      posting = PostBatch();
    }
    MaybeRotate();

    lock.lock();
    written_ += count;
    allPosted_ = !collector || posted_ >= fileSize_;
    progress_.notify_all();
    // A line pushed after the exchange above gets another pass before the thread ends.
    if (stopping && pending_.load(std::memory_order_acquire) == nullptr) {
      return;
    }
  }
}

std::size_t EventRecorder::WriteLines(Pending* newestFirst) {
  Pending* oldestFirst = nullptr;
  std::size_t count = 0;
  while (newestFirst != nullptr) {
    Pending* next = newestFirst->next;
    newestFirst->next = oldestFirst;
    oldestFirst = newestFirst;
    newestFirst = next;
    ++count;
  }
  if (oldestFirst == nullptr) {
    return 0;
  }
  // After a failed write the remaining lines are skipped but still counted, as Flush() would
  // otherwise wait without end.
  bool failed = file_ == nullptr;
  Pending* last = oldestFirst;
  for (Pending* node = oldestFirst; node != nullptr; node = node->next) {
    last = node;
    if (!failed && std::fwrite(node->line.data(), 1, node->line.size(), file_) != node->line.size()) {
      ReportOnce(fmt::format("analytics file cannot be written: {}", path_));
      failed = true;
    }
    if (!failed) {
      fileSize_ += node->line.size();
    }
  }
  if (file_ != nullptr) {
    std::fflush(file_);
  }
  last->next = free_.load(std::memory_order_relaxed);
  while (!free_.compare_exchange_weak(last->next, oldestFirst, std::memory_order_release, std::memory_order_relaxed)) {
  }
  return count;
}

bool EventRecorder::PostBatch() {
  std::ifstream in(path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(posted_));
  std::string body;
  std::string line;
  std::size_t lines = 0;
  while (lines < options_.batchLines && std::getline(in, line)) {
    if (in.eof()) {
      break;  // a line without its newline is still being written
    }
    body += line;
    body += '\n';
    ++lines;
  }
  if (lines == 0) {
    return false;
  }
  HttpResult result = HttpPostText(options_.collectorUrl, body, "application/x-ndjson", options_.http);
  if (!result.Ok()) {
    // With the defaults the delays run 500, 1000, 2000, 4000, 8000, 16000 and then 30000 ms,
    // because 32000 is capped. posted_ stays put, so the same lines are sent again.
    backoff_ = backoff_.count() == 0 ? options_.retryFirst : std::min(backoff_ * 2, options_.retryMax);
    nextPost_ = std::chrono::steady_clock::now() + backoff_;
    return false;
  }
  backoff_ = std::chrono::milliseconds{0};
  // The body includes the newlines and the file is opened in binary mode, so this stays an exact
  // file offset: two lines of 120 bytes each move it from 0 to 240.
  posted_ += body.size();
  SaveCursor();
  return true;
}

void EventRecorder::MaybeRotate() {
  const bool collector = !options_.collectorUrl.empty();
  if (fileSize_ < options_.rotateBytes || (collector && posted_ < fileSize_) || file_ == nullptr) {
    return;
  }
  // Closed first, since Windows may refuse to rename an open file. An older ".1" is replaced, so
  // one previous file is kept.
  std::fclose(file_);
  std::error_code ec;
  fs::rename(path_, path_ + ".1", ec);
  if (ec) {
    ReportOnce(fmt::format("analytics file cannot be rotated: {}: {}", path_, ec.message()));
  }
  // If the rename failed, the file is still in place and is reopened for append; "wb" would erase
  // it.
  file_ = std::fopen(path_.c_str(), ec ? "ab" : "wb");
  fileSize_ = ec ? fileSize_ : 0;
  if (!ec) {
    posted_ = 0;
    if (collector) {
      SaveCursor();
    }
  }
}

// Writes to a side file and renames it, so a process stopped halfway leaves the previous cursor,
// not half a number.
void EventRecorder::SaveCursor() {
  const std::string tmp = path_ + ".posted.tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << posted_;
  }
  std::error_code ec;
  fs::rename(tmp, path_ + ".posted", ec);
}

// One flag covers all kinds of failure: after the first message later ones stay silent, whatever
// their cause.
void EventRecorder::ReportOnce(const std::string& what) {
  bool first;
  {
    // Record may hold no lock here; the flag is only ever set.
    std::lock_guard guard(reportMutex_);
    first = !reported_;
    reported_ = true;
  }
  if (first) {
    Debug::LogError(what);
  }
}

}  // namespace host
