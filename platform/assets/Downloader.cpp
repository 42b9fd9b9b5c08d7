#include <chrono>
#include <filesystem>

#include "platform/assets/PackageState.h"
#include "platform/net/Http.h"

namespace host {
namespace fs = std::filesystem;

namespace detail {
// Finished attempts, handed from the worker threads to the main thread.
struct DownloadShared {
  struct Outcome {
    std::size_t index;
    bool ok;
    std::string error;
  };
  std::mutex mutex;
  std::vector<Outcome> outcomes;
};
}  // namespace detail

ResourceDownloaderOperation::ResourceDownloaderOperation(std::shared_ptr<detail::PackageState> state,
                                                         int maxConcurrent, int failedTryAgain,
                                                         int timeoutSeconds)
    : state_(std::move(state)),
      shared_(std::make_shared<detail::DownloadShared>()),
      maxConcurrent_(maxConcurrent > 0 ? maxConcurrent : 1),
      failedTryAgain_(failedTryAgain > 0 ? failedTryAgain : 0),
      timeoutSeconds_(timeoutSeconds > 0 ? timeoutSeconds : 60) {
  detail::PackageState& s = *state_;
  if (std::string why = s.InitProblem(); !why.empty()) {
    Fail("cannot make a downloader: " + why);
    return;
  }
  if (s.mode != EPlayMode::HostPlayMode) return;
  std::shared_ptr<const PackageManifest> m = s.pending ? s.pending : s.active;
  target_ = m;
  if (!m) return;
  for (const BundleInfo* b : s.Missing(*m)) {
    files_.push_back(File{b->Name, b->FileName(), b->Size, b->Md5, 0});
    totalBytes_ += b->Size;
  }
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() = default;

std::string ResourceDownloaderOperation::WaitProblem() const {
  return begun_ ? std::string() : "package " + state_->name + ": the downloader waits for BeginDownload";
}

void ResourceDownloaderOperation::BeginDownload() {
  if (begun_ || Finished()) return;
  begun_ = true;
  for (std::size_t i = 0; i < files_.size(); ++i) queue_.push_back(i);
  Update();
}

void ResourceDownloaderOperation::Launch(std::size_t index) {
  File& f = files_[index];
  ++f.attempts;
  ++inFlight_;
  std::vector<std::string> servers = state_->Servers();
  if (servers.empty()) {
    std::lock_guard lock(shared_->mutex);
    shared_->outcomes.push_back({index, false, "no content server address is set"});
    return;
  }
  // Tries alternate between the server and its fallback.
  const std::string& base = servers[static_cast<std::size_t>(f.attempts - 1) % servers.size()];
  std::string url = base + (base.empty() || base.back() != '/' ? "/" : "") + f.fileName;
  HttpOptions options;
  options.timeout = std::chrono::seconds(timeoutSeconds_);
  std::string target = (fs::path(state_->cacheDir) / f.fileName).string();
  HttpGetTextAsync(
      url, options,
      [shared = shared_, index, url, target, size = f.size, md5 = f.md5, name = f.name](HttpResult r) {
        detail::DownloadShared::Outcome out{index, false, {}};
        if (!r.Ok()) {
          out.error = url + ": " + r.error;
        } else if (static_cast<std::int64_t>(r.body.size()) != size) {
          out.error = url + ": " + std::to_string(r.body.size()) + " bytes, the manifest says " +
                      std::to_string(size) + "; bundle " + name + " is rejected";
        } else if (std::string got = Md5Hex(r.body); got != md5) {
          out.error =
              url + ": MD5 " + got + ", the manifest says " + md5 + "; bundle " + name + " is rejected";
        } else {
          try {
            WriteFileAtomically(
                target, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(r.body.data()),
                                                      r.body.size()));
            out.ok = true;
          } catch (const std::exception& e) {
            out.error = e.what();
          }
        }
        std::lock_guard lock(shared->mutex);
        shared->outcomes.push_back(std::move(out));
      });
}

void ResourceDownloaderOperation::OnUpdate() {
  if (!begun_) return;
  std::vector<detail::DownloadShared::Outcome> outcomes;
  {
    std::lock_guard lock(shared_->mutex);
    outcomes.swap(shared_->outcomes);
  }
  for (auto& o : outcomes) {
    --inFlight_;
    File& f = files_[o.index];
    if (o.ok) {
      ++doneCount_;
      doneBytes_ += f.size;
      SetProgress(totalBytes_ > 0
                      ? static_cast<float>(static_cast<double>(doneBytes_) / static_cast<double>(totalBytes_))
                      : 1.0f);
      if (onProgress_) onProgress_(TotalDownloadCount(), doneCount_, totalBytes_, doneBytes_);
    } else if (f.attempts <= failedTryAgain_ && firstError_.empty()) {
      queue_.insert(queue_.begin(), o.index);
    } else {
      if (firstError_.empty()) {
        firstError_ =
            "package " + state_->name + ": bundle " + f.name + " could not be downloaded: " + o.error;
      }
      if (onError_) onError_(f.fileName, o.error);
    }
  }
  // After a file has failed for good, nothing new is started; the ones running are let finish.
  while (firstError_.empty() && !queue_.empty() && inFlight_ < maxConcurrent_) {
    std::size_t next = queue_.front();
    queue_.erase(queue_.begin());
    Launch(next);
  }
  if (inFlight_ > 0 || (firstError_.empty() && !queue_.empty())) return;
  if (!firstError_.empty()) {
    Fail(firstError_);
    return;
  }
  detail::PackageState& s = *state_;
  if (target_ && s.pending && static_cast<const void*>(s.pending.get()) == target_.get())
    s.Activate(s.pending);
  Succeed();
}

}  // namespace host
