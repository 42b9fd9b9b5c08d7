#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/assets/PackageState.h"
#include "platform/net/Download.h"

namespace host {
namespace fs = std::filesystem;

namespace detail {

// Streams one bundle into "<file>.part" in the cache, after the bytes an earlier try left there,
// and moves it into place only once its size and MD5 match the manifest. Runs on the transfer's
// worker thread.
class BundleReceiver final : public DownloadReceiver {
 public:
  BundleReceiver(std::string part, std::string target, std::string dir, std::int64_t size, std::string md5,
                 std::string name)
      : part_(std::move(part)),
        target_(std::move(target)),
        dir_(std::move(dir)),
        size_(size),
        md5_(std::move(md5)),
        name_(std::move(name)) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    auto have = fs::file_size(part_, ec);
    // More bytes than the bundle has cannot be a start of it.
    if (ec || static_cast<std::int64_t>(have) > size_) {
      fs::remove(part_, ec);
      have = 0;
    }
    have_ = static_cast<std::int64_t>(have);
  }
  ~BundleReceiver() override { Close(); }

  std::int64_t ResumeFrom() const { return have_; }
  // Flushes what arrived so far (the transfer has ended).
  void CloseFile() { Close(); }
  // Set when what is in the part file can never become the bundle (a try must start over).
  bool Spoiled() const { return spoiled_.load(); }

  bool ReceiveData(const char* data, std::size_t length) override {
    if (static_cast<std::int64_t>(length) > size_ - have_) {
      spoiled_ = true;
      throw AssetError("more bytes than the manifest's " + std::to_string(size_) + "; bundle " + name_ +
                       " is rejected");
    }
    Open("ab");
    if (std::fwrite(data, 1, length, file_) != length) throw AssetError("cannot write file " + part_);
    have_ += static_cast<std::int64_t>(length);
    return true;
  }

  bool Restart() override {
    Close();
    std::error_code ec;
    fs::remove(part_, ec);
    have_ = 0;
    return !ec;
  }

  void CompleteContent() override {
    Open("ab");  // an empty bundle receives no bytes
    const bool closed = Close();
    if (!closed) throw AssetError("cannot write file " + part_);
    auto reject = [this](const std::string& why) {
      spoiled_ = true;
      std::error_code ec;
      fs::remove(part_, ec);
      throw AssetError(why + "; bundle " + name_ + " is rejected");
    };
    if (have_ != size_) {
      reject(std::to_string(have_) + " bytes, the manifest says " + std::to_string(size_));
    }
    std::string error;
    const std::string got = Md5FileHex(part_, &error);
    if (got.empty()) throw AssetError(error);
    if (got != md5_) reject("MD5 " + got + ", the manifest says " + md5_);
    // On the disk before the name is: a power cut must not leave a bundle name without its bytes.
    SyncFile(part_);
    std::error_code ec;
    fs::rename(part_, target_, ec);
    if (ec) throw AssetError("cannot move " + part_ + " to " + target_ + ": " + ec.message());
    SyncDirectory(dir_);
  }

 private:
  // The part file is made by the first byte, so a try that fails before any (an error status, a
  // redirect loop) leaves nothing behind.
  void Open(const char* mode) {
    if (file_ != nullptr) return;
    file_ = std::fopen(part_.c_str(), mode);
    if (file_ == nullptr) throw AssetError("cannot write file " + part_ + ": " + std::strerror(errno));
  }
  bool Close() {
    if (file_ == nullptr) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

  std::string part_, target_, dir_;
  std::int64_t size_;
  std::string md5_, name_;
  std::int64_t have_ = 0;
  std::FILE* file_ = nullptr;
  std::atomic<bool> spoiled_{false};
};

// Transfers under way.
struct DownloadShared {
  struct Flight {
    std::size_t index;
    std::string url;
    std::shared_ptr<BundleReceiver> receiver;
    std::shared_ptr<DownloadRequest> request;
  };
  std::vector<Flight> flights;
  // Ends found without a transfer (a failure to start, or a part file already whole), reported
  // at the next update: index, success, error.
  struct Early {
    std::size_t index;
    bool ok;
    std::string error;
  };
  std::vector<Early> early;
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
    shared_->early.push_back({index, false, "no content server address is set"});
    return;
  }
  // Tries alternate between the server and its fallback.
  const std::string& base = servers[static_cast<std::size_t>(f.attempts - 1) % servers.size()];
  std::string url = base + (base.empty() || base.back() != '/' ? "/" : "") + f.fileName;
  const std::string target = (fs::path(state_->cacheDir) / f.fileName).string();
  std::shared_ptr<detail::BundleReceiver> receiver;
  try {
    receiver = std::make_shared<detail::BundleReceiver>(target + ".part", target, state_->cacheDir, f.size, f.md5,
                                                        f.name);
  } catch (const std::exception& e) {
    shared_->early.push_back({index, false, e.what()});
    return;
  }
  if (receiver->ResumeFrom() == f.size) {
    // An earlier try got every byte but stopped before the check: no request needed.
    try {
      receiver->CompleteContent();
      shared_->early.push_back({index, true, {}});
    } catch (const std::exception& e) {
      shared_->early.push_back({index, false, url + ": " + e.what()});
    }
    return;
  }
  DownloadOptions options;
  // A slow link may take long for a large bundle; only a link that stops sending fails.
  options.stallTimeout = std::chrono::seconds(timeoutSeconds_);
  options.resumeFrom = receiver->ResumeFrom();
  auto request = DownloadRequest::Start(url, receiver, options);
  shared_->flights.push_back({index, std::move(url), std::move(receiver), std::move(request)});
}

void ResourceDownloaderOperation::OnUpdate() {
  if (!begun_) return;
  struct Outcome {
    std::size_t index;
    bool ok;
    std::string error;
  };
  std::vector<Outcome> outcomes;
  for (auto& e : shared_->early) outcomes.push_back({e.index, e.ok, std::move(e.error)});
  shared_->early.clear();
  std::erase_if(shared_->flights, [&](detail::DownloadShared::Flight& flight) {
    if (!flight.request->IsDone()) return false;
    Outcome o{flight.index, flight.request->Ok(), {}};
    if (!o.ok) {
      o.error = flight.url + ": " + flight.request->Error();
      // Bytes that cannot be the start of the bundle are not resumed from.
      flight.receiver->CloseFile();
      const std::string part = (fs::path(state_->cacheDir) / files_[flight.index].fileName).string() + ".part";
      std::error_code ec;
      if (flight.request->Status() == 416 || flight.receiver->Spoiled() || fs::file_size(part, ec) == 0) {
        fs::remove(part, ec);
      }
    }
    outcomes.push_back(std::move(o));
    return true;
  });
  for (auto& o : outcomes) {
    --inFlight_;
    File& f = files_[o.index];
    if (o.ok) {
      state_->MarkVerified((fs::path(state_->cacheDir) / f.fileName).string());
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
