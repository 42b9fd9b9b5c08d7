#pragma once

// Asynchronous operations of the asset package manager: initialisation, version and manifest
// updates, the bundle downloader and asset handles.
// Sections: base · initialisation · version · manifest · downloader · asset handle.
//
// An operation advances whenever it is asked about (Status, IsDone, Progress, Error,
// WaitForCompletion) and in AssetSystem::Update; work done on worker threads (HTTP) is picked up
// on the thread that asks, which must be the main thread. Every operation ends: Succeed or
// Failed with an error naming the package and what failed.
// Lifetime: shared_ptr from the package; an operation keeps what it needs of its package alive,
// so it stays safe to ask after the package is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetTypes.h"

namespace host {

namespace detail {
struct PackageState;
struct DownloadShared;
}  // namespace detail

// ------------------------------------------------------------------------------------------ base
class AsyncOperationBase : public std::enable_shared_from_this<AsyncOperationBase> {
 public:
  virtual ~AsyncOperationBase() = default;
  AsyncOperationBase(const AsyncOperationBase&) = delete;
  AsyncOperationBase& operator=(const AsyncOperationBase&) = delete;

  EOperationStatus Status();
  bool IsDone();
  // 0 to 1.
  float Progress();
  // Empty unless Failed.
  const std::string& Error();
  // Advances on the calling thread until done (sleeping briefly between tries). AssetError for an
  // operation that cannot end by waiting (a downloader before BeginDownload).
  void WaitForCompletion();
  // Runs once, on the thread that sees the operation end (at once if it has ended already).
  void OnCompleted(std::function<void(AsyncOperationBase&)> callback);
  // One advance step; does nothing once done.
  void Update();

 protected:
  AsyncOperationBase() = default;
  virtual void OnUpdate() = 0;
  // Empty when waiting can end the operation, else why not.
  virtual std::string WaitProblem() const { return {}; }
  void Succeed();
  void Fail(std::string error);
  void SetProgress(float p) { progress_ = p; }
  bool Finished() const {
    return status_ == EOperationStatus::Succeed || status_ == EOperationStatus::Failed;
  }

 private:
  void RunCallbacks();
  EOperationStatus status_ = EOperationStatus::Processing;
  float progress_ = 0.0f;
  std::string error_;
  bool updating_ = false;
  std::vector<std::function<void(AsyncOperationBase&)>> callbacks_;
};

// -------------------------------------------------------------------------------- initialisation
struct InitializeParameters {
  EPlayMode PlayMode = EPlayMode::OfflinePlayMode;
  // Offline and host mode: turns stored bundles back into bundle bytes; a bundle recorded with a
  // load method other than Normal is refused without it.
  std::shared_ptr<IDecryptionServices> DecryptionServices;
  // Host mode: base addresses of the package files on the content server and its fallback.
  std::string DefaultHostServer;
  std::string FallbackHostServer;
  // Editor simulation: the content folder that holds "Assets/Res/" (AssetSystem::SimulateBuild).
  std::string SimulateManifestPath;
  // Empty: AssetSettings' folders.
  std::string InstallRoot;
  std::string CacheRoot;
};

class InitializationOperation final : public AsyncOperationBase {
 public:
  explicit InitializationOperation(std::shared_ptr<detail::PackageState> state) : state_(std::move(state)) {}

 protected:
  void OnUpdate() override;

 private:
  std::shared_ptr<detail::PackageState> state_;
};

// --------------------------------------------------------------------------------------- version
class UpdatePackageVersionOperation final : public AsyncOperationBase {
 public:
  UpdatePackageVersionOperation(std::shared_ptr<detail::PackageState> state, bool appendTimeTicks,
                                int timeoutSeconds);
  ~UpdatePackageVersionOperation() override;
  // The server's newest version once Succeed.
  const std::string& PackageVersion() const { return version_; }

 protected:
  void OnUpdate() override;

 private:
  struct Fetch;
  std::shared_ptr<detail::PackageState> state_;
  std::shared_ptr<Fetch> fetch_;
  std::string version_;
};

// -------------------------------------------------------------------------------------- manifest
// Fetches and checks the manifest of `version` (or takes it from the cache). It becomes the
// package's active manifest at once when every bundle it lists is already on the device, else
// when a downloader made afterwards has fetched them; until then the previous version stays in use.
class UpdatePackageManifestOperation final : public AsyncOperationBase {
 public:
  UpdatePackageManifestOperation(std::shared_ptr<detail::PackageState> state, std::string version,
                                 int timeoutSeconds);
  ~UpdatePackageManifestOperation() override;

 protected:
  void OnUpdate() override;

 private:
  struct Fetch;
  std::shared_ptr<detail::PackageState> state_;
  std::string version_;
  std::shared_ptr<Fetch> fetch_;
};

// ------------------------------------------------------------------------------------ downloader
// Downloads the bundles of the newest known manifest that are not on the device, at most
// `maxConcurrent` at once, each tried 1 + `failedTryAgain` times (alternating with the fallback
// server; a try continues from the bytes an earlier one left in "<file>.part"), verifies each
// against its size and MD5 before it enters the cache (synced to disk before it is renamed into
// place), and on success makes that manifest the active one. Status is Processing until BeginDownload has run to its end.
class ResourceDownloaderOperation final : public AsyncOperationBase {
 public:
  using ProgressCallback = std::function<void(int totalCount, int currentCount, std::int64_t totalBytes,
                                              std::int64_t currentBytes)>;
  using ErrorCallback = std::function<void(const std::string& fileName, const std::string& error)>;

  ResourceDownloaderOperation(std::shared_ptr<detail::PackageState> state, int maxConcurrent,
                              int failedTryAgain, int timeoutSeconds);
  ~ResourceDownloaderOperation() override;

  int TotalDownloadCount() const { return static_cast<int>(files_.size()); }
  std::int64_t TotalDownloadBytes() const { return totalBytes_; }
  int CurrentDownloadCount() const { return doneCount_; }
  std::int64_t CurrentDownloadBytes() const { return doneBytes_; }
  // Starts the downloads; a second call does nothing.
  void BeginDownload();
  // Called on the main thread after each finished file.
  void SetDownloadProgressCallback(ProgressCallback cb) { onProgress_ = std::move(cb); }
  void SetDownloadErrorCallback(ErrorCallback cb) { onError_ = std::move(cb); }

 protected:
  void OnUpdate() override;
  std::string WaitProblem() const override;

 private:
  struct File {
    std::string name;
    std::string fileName;
    std::int64_t size = 0;
    std::string md5;
    int attempts = 0;
  };
  void Launch(std::size_t index);
  std::shared_ptr<detail::PackageState> state_;
  std::shared_ptr<const void> target_;  // the manifest this downloader completes
  std::shared_ptr<detail::DownloadShared> shared_;
  std::vector<File> files_;
  std::vector<std::size_t> queue_;
  std::int64_t totalBytes_ = 0;
  std::int64_t doneBytes_ = 0;
  int doneCount_ = 0;
  int inFlight_ = 0;
  int maxConcurrent_;
  int failedTryAgain_;
  int timeoutSeconds_;
  bool begun_ = false;
  std::string firstError_;
  ProgressCallback onProgress_;
  ErrorCallback onError_;
};

// ---------------------------------------------------------------------------------- asset handle
class AssetHandle final : public AsyncOperationBase {
 public:
  AssetHandle(std::shared_ptr<detail::PackageState> state, std::string key, AssetType expected);
  // False after Release; a released handle that was still loading ends Failed.
  bool IsValid() const { return valid_; }
  // The loaded asset once Succeed, else nullptr.
  std::shared_ptr<const AssetData> AssetObject() const { return asset_; }
  const std::string& Key() const { return key_; }
  void Release();

 protected:
  void OnUpdate() override;

 private:
  std::shared_ptr<detail::PackageState> state_;
  std::string key_;
  AssetType expected_;
  bool valid_ = true;
  std::shared_ptr<const AssetData> asset_;
};

}  // namespace host
