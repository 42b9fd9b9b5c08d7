#pragma once

// The desktop analytics store: each event becomes one JSON line in a file of the data folder,
// and, when a collector address is set, is posted to it over HTTP in batches with retry.
//
// The caller's thread only formats the line and queues it; a worker thread appends to the file
// and posts. Posting reads from the file, so an event the file holds is never lost: how far the
// collector has acknowledged is kept beside the file ("<file>.posted") and a later run posts the
// rest. The file is rotated to "<file>.1" once it passes the size limit and everything in it has
// been posted; while the collector refuses, the file grows past the limit rather than lose events.
// Each line carries an id unique to the run and the event, so a collector can drop a repeat sent
// again after an acknowledgement was lost.
//
// Lifetime: the destructor writes every queued line to the file and stops the worker; what is
// not yet posted waits in the file for the next run.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/Http.h"
#include "platform/services/ServiceTypes.h"

namespace host {

struct EventRecorderOptions {
  std::string folder;                      // created when missing
  std::string fileName = "analytics.jsonl";
  std::uint64_t rotateBytes = 4u << 20;
  std::string collectorUrl;                // empty: file only
  std::size_t batchLines = 100;
  std::chrono::milliseconds retryFirst{500};
  std::chrono::milliseconds retryMax{30000};
  std::chrono::milliseconds writeInterval{50};  // how long a line may wait in memory
  HttpOptions http = CollectorHttp();

  // Short time-outs, no redirects: a stuck collector only delays the next retry.
  static HttpOptions CollectorHttp();
};

class EventRecorder {
 public:
  explicit EventRecorder(EventRecorderOptions options);
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Never throws; a failure to store is reported once on the host console.
  void Record(std::string_view service, std::string_view name, const ServiceParams& params) noexcept;

  // Waits until every line recorded so far is in the file.
  void Flush();
  // Waits until the collector has acknowledged everything the file holds; false on timeout.
  bool WaitPosted(std::chrono::milliseconds timeout);

  std::string FilePath() const;
  const EventRecorderOptions& options() const { return options_; }

 private:
  struct Pending;
  void Run();
  // Writes the taken lines oldest first and hands them back for reuse; returns how many there were.
  std::size_t WriteLines(Pending* newestFirst);
  // One batch from the acknowledged offset; true when something was acknowledged.
  bool PostBatch();
  void MaybeRotate();
  void SaveCursor();
  void ReportOnce(const std::string& what);

  EventRecorderOptions options_;
  std::string path_;
  std::string runId_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable progress_;
  // Lines waiting for the worker, newest first. A lock-free push: a caller never waits for the
  // worker, not even when the worker is descheduled at a bad moment (a mutex was the alternative).
  struct Pending {
    std::string line;
    Pending* next = nullptr;
  };
  std::atomic<Pending*> pending_{nullptr};
  // Written lines come back for reuse, so that callers neither allocate in the steady state nor
  // free what the worker allocated (or the other way round), which would make them share the
  // allocator's locks with the worker.
  std::atomic<Pending*> free_{nullptr};
  std::mutex producerMutex_;  // callers only; guards cache_
  Pending* cache_ = nullptr;
  std::atomic<std::uint64_t> recorded_{0};  // lines queued so far
  std::uint64_t written_ = 0;               // lines in the file so far (this run)
  std::atomic<std::uint64_t> sequence_{0};
  bool flushRequested_ = false;
  bool stop_ = false;
  bool allPosted_ = false;
  bool reported_ = false;
  std::mutex reportMutex_;

  // Worker-only state.
  std::FILE* file_ = nullptr;
  std::uint64_t fileSize_ = 0;
  std::uint64_t posted_ = 0;  // bytes of the file the collector has acknowledged
  std::chrono::steady_clock::time_point nextPost_{};
  std::chrono::milliseconds backoff_{0};

  std::thread worker_;
};

}  // namespace host
