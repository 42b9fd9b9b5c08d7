#include "framework/async/FileDownloader.h"

#include "framework/async/AsyncErrors.h"
#include "framework/async/CoroutineAwaiter.h"
#include "framework/async/DownloadFileHandler.h"
#include "framework/async/Executors.h"
#include "framework/async/ThreadPool.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/Log.h"
#include "platform/core/Application.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace fw {

namespace fs = std::filesystem;

namespace {

std::int32_t DefaultTaskCount() {
  return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()) * 2);
}

std::exception_ptr RequestError(const host::DownloadRequest& request) {
  if (request.ErrorKind() == host::DownloadErrorKind::Timeout) {
    return std::make_exception_ptr(TimeoutError(request.Error()));
  }
  return std::make_exception_ptr(AsyncError(request.Error()));
}

// One frame: the end of the host's frame when the executor can run the wait, otherwise the
// kernel's end-of-frame wait. (The kernel completes waits started by continuations of its
// end-of-frame waits in the same frame, so a polling loop on those alone would not advance.)
KTask<> NextFrame() {
  if (Executors::HasExecutor() && Executors::IsMainThread()) {
    co_await CoroutineAwaiterExtensions::GetAwaiter(std::make_shared<host::WaitForEndOfFrame>());
  } else {
    co_await Game::WaitFrameFinish();
  }
}

// The frame loop looks at a transfer that ended at once, not after the rest of its frame's sleep.
host::DownloadOptions WakingTheFrameLoop(host::DownloadOptions options) {
  options.onEnd = [prior = std::move(options.onEnd)] {
    if (prior) prior();
    host::FramePacer::Wake();
  };
  return options;
}

struct HeadJob {
  std::atomic<bool> done{false};
  host::HeadResult result;
};

}  // namespace

// ------------------------------------------------------------------------ FileDownloaderBase
FileDownloaderBase::FileDownloaderBase(std::optional<std::int32_t> maxTaskCount) {
  SetMaxTaskCount(maxTaskCount.value_or(0));
}

void FileDownloaderBase::SetMaxTaskCount(std::int32_t value) {
  maxTaskCount_ = value <= 0 ? DefaultTaskCount() : value;
  if (maxTaskCount_ < 1) {
    maxTaskCount_ = 1;
  }
}

// ------------------------------------------------------------------ WebRequestFileDownloader
std::shared_ptr<FileDownloadResult> WebRequestFileDownloader::DownloadFileAsync(std::string path, fs::path fileInfo,
                                                                                float overtimeTime) {
  auto result = FilePromise::Create("DownloadFileAsync", true, true);
  DoDownloadFileAsync(std::move(path), std::move(fileInfo), result, overtimeTime, Options);
  return result;
}

std::shared_ptr<FilesDownloadResult> WebRequestFileDownloader::DownloadFileAsync(std::vector<ResourceInfo> infos) {
  auto result = FilesPromise::Create("DownloadFileAsync", true, true);
  DoDownloadFileAsync(std::move(infos), result, MaxTaskCount(), Options);
  return result;
}

KVoid WebRequestFileDownloader::DoDownloadFileAsync(std::string path, fs::path fileInfo, std::shared_ptr<FilePromise> promise,
                                                    float overtimeTime, host::DownloadOptions options) {
  std::shared_ptr<host::DownloadRequest> request;
  try {
    ProgressInfo progressInfo(0, 0);
    progressInfo.TotalCount = 1;
    auto handler = std::make_shared<DownloadFileHandler>(fileInfo);
    request = host::DownloadRequest::Start(path, handler, WakingTheFrameLoop(options));
    float timer = 0.0f;
    while (!request->IsDone()) {
      // A cancelled result stops the transfer: the temporary file goes, the target stays.
      if (promise->IsDone()) {
        break;
      }
      if (progressInfo.TotalSize() <= 0 && request->ContentLength() > 0) {
        progressInfo.SetTotalSize(request->ContentLength());
      }
      progressInfo.SetCompletedSize(request->DownloadedBytes());
      promise->UpdateProgress(progressInfo);
      timer += host::Time::deltaTime();
      if (timer > overtimeTime) {
        promise->SetException(std::make_exception_ptr(TimeoutError()));
        break;
      }
      co_await NextFrame();
    }
    if (!promise->IsDone()) {
      if (!request->Ok()) {
        promise->SetException(RequestError(*request));
      } else {
        progressInfo.CompletedCount = 1;
        if (progressInfo.TotalSize() <= 0) {
          progressInfo.SetTotalSize(request->DownloadedBytes());
        }
        progressInfo.SetCompletedSize(progressInfo.TotalSize());
        promise->UpdateProgress(progressInfo);
        promise->SetResult(handler->FileInfo());
      }
    }
  } catch (...) {
    promise->SetException(std::current_exception());
  }
  if (request) {
    request->Cancel();
  }
}

KVoid WebRequestFileDownloader::DoDownloadFileAsync(std::vector<ResourceInfo> infos, std::shared_ptr<FilesPromise> promise,
                                                    std::int32_t maxTaskCount, host::DownloadOptions options) {
  struct Flight {
    ResourceInfo info;
    std::shared_ptr<DownloadFileHandler> handler;
    std::shared_ptr<host::DownloadRequest> request;
  };
  std::vector<Flight> inflight;
  try {
    std::int64_t totalSize = 0;
    std::int64_t downloadedSize = 0;
    std::vector<std::size_t> downloads;
    for (std::size_t i = 0; i < infos.size(); ++i) {
      auto& info = infos[i];
      std::error_code ec;
      // A folder is not a downloaded file; its size would read as -1 and count as done.
      if (fs::is_directory(info.FileInfo, ec)) {
        throw AsyncError("cannot download '" + info.Path + "' to '" + info.FileInfo.string() +
                         "': that path is a folder");
      }
      const bool exists = fs::exists(info.FileInfo, ec);
      if (info.FileSize < 0) {
        if (exists) {
          info.FileSize = static_cast<std::int64_t>(fs::file_size(info.FileInfo, ec));
        } else {
          auto job = std::make_shared<HeadJob>();
          ThreadPool::Default().QueueUserWorkItem([job, url = info.Path] {
            job->result = host::HttpHead(url);
            job->done.store(true, std::memory_order_release);
          });
          while (!job->done.load(std::memory_order_acquire)) {
            co_await NextFrame();
          }
          if (job->result.contentLength >= 0) {
            info.FileSize = job->result.contentLength;
          }
        }
      }
      totalSize += info.FileSize;
      if (exists) {
        downloadedSize += info.FileSize;
      } else {
        downloads.push_back(i);
      }
    }

    ProgressInfo progressInfo;
    progressInfo.TotalCount = static_cast<std::int32_t>(infos.size());
    progressInfo.CompletedCount = static_cast<std::int32_t>(infos.size() - downloads.size());
    progressInfo.SetTotalSize(totalSize);
    progressInfo.SetCompletedSize(downloadedSize);

    for (std::size_t k = 0; k < downloads.size(); ++k) {
      const auto& info = infos[downloads[k]];
      auto handler = std::make_shared<DownloadFileHandler>(info.FileInfo);
      inflight.push_back({info, handler, host::DownloadRequest::Start(info.Path, handler, WakingTheFrameLoop(options))});
      const bool last = k + 1 == downloads.size();
      while (static_cast<std::int32_t>(inflight.size()) >= maxTaskCount || (last && !inflight.empty())) {
        if (promise->IsDone()) {
          break;
        }
        std::int64_t sum = 0;
        for (std::size_t j = inflight.size(); j-- > 0;) {
          auto& flight = inflight[j];
          const bool done = flight.request->IsDone();
          if (done && !flight.request->Ok()) {
            ++progressInfo.CompletedCount;
            promise->SetException(std::make_exception_ptr(AsyncError(flight.request->Error())));
            Log::Error("Downloads file '" + flight.handler->FileInfo().string() + "' failure from the address '" +
                       flight.info.Path + "'.Reason:" + flight.request->Error());
            break;
          }
          if (done && flight.handler->WriteFinish()) {
            ++progressInfo.CompletedCount;
            // An unknown size counts with the bytes that really arrived.
            downloadedSize += flight.info.FileSize >= 0 ? flight.info.FileSize : flight.request->DownloadedBytes();
            inflight.erase(inflight.begin() + static_cast<std::ptrdiff_t>(j));
          } else {
            sum += flight.request->DownloadedBytes();
          }
        }
        if (promise->IsDone()) {
          break;
        }
        progressInfo.SetCompletedSize(sum + downloadedSize);
        promise->UpdateProgress(progressInfo);
        co_await NextFrame();
      }
      if (promise->IsDone()) {
        break;
      }
    }
    if (!promise->IsDone()) {
      promise->SetResult(infos);
    }
  } catch (...) {
    promise->SetException(std::current_exception());
  }
  // Whatever ended the routine, the transfers still running stop and their temporary files go.
  for (auto& flight : inflight) {
    flight.request->Cancel();
  }
}

}  // namespace fw
