#pragma once

// Internal state of a package, shared by the package and its operations. Only platform/assets'
// own .cpp files use this header.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/assets/AssetOperation.h"
#include "platform/assets/Manifest.h"

namespace host::detail {

struct LoadedBundle {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::unordered_map<std::string, BundleEntry> entries;
};

struct PackageState {
  std::string name;
  EPlayMode mode = EPlayMode::OfflinePlayMode;
  EOperationStatus initStatus = EOperationStatus::None;
  std::string initError;
  InitializeParameters params;
  std::string installDir;  // <InstallRoot>/<name>
  std::string cacheDir;    // <CacheRoot>/<name>
  std::string simulateRoot;
  std::shared_ptr<const PackageManifest> active;
  std::shared_ptr<const PackageManifest> pending;               // host mode: fetched, bundles still missing
  std::map<std::string, std::shared_ptr<LoadedBundle>> loaded;  // by stored file name

  bool Ready() const { return initStatus == EOperationStatus::Succeed; }
  // Empty when ready, else why loads cannot run.
  std::string NotReadyReason() const;
  // Empty once initialised, else why updates cannot run.
  std::string InitProblem() const;
  // The stored file of `b` on the device: the cache, else the install folder; empty when absent
  // or of the wrong size, or (for the cache) of the wrong MD5.
  std::string Locate(const BundleInfo& b) const;
  // Cached files whose MD5 has been checked in this run; a file is added once it passed.
  mutable std::mutex verifiedMutex;
  mutable std::set<std::string> verified;
  void MarkVerified(const std::string& path) {
    std::lock_guard lock(verifiedMutex);
    verified.insert(path);
  }
  std::shared_ptr<LoadedBundle> LoadBundle(const BundleInfo& b);
  // Host mode: makes `m` the active manifest and records it in the cache; once the start has
  // moved on without the update (finishUpdateAtNextStart), only records it for the next start,
  // so a run never mixes two versions.
  void Activate(std::shared_ptr<const PackageManifest> m);
  bool finishUpdateAtNextStart = false;
  // Host mode: the active manifest was read from the cache (a downloaded version).
  bool activeIsDownloaded = false;
  // Versions dropped because they could not start, with why (the cache's "DroppedVersions").
  std::map<std::string, std::string> Dropped() const;
  // Bundles of `m` that are not on the device.
  std::vector<const BundleInfo*> Missing(const PackageManifest& m) const;
  // The host-mode server bases, main first, without empties and without the same address twice.
  std::vector<std::string> Servers() const;
};

// Reads a manifest file pair from `dir`, checking the hash; AssetError naming the file on any fault.
PackageManifest ReadManifestFiles(const std::string& dir, const std::string& package,
                                  const std::string& version);

// The text of a small file (version, hash) without surrounding white space.
std::string Trimmed(std::string_view text);
inline std::string Trimmed(const std::vector<std::uint8_t>& bytes) {
  return Trimmed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Work on a worker thread whose outcome the main thread collects. The worker owns a reference,
// so the operation that started it may go first.
struct BackgroundJob {
  std::mutex mutex;
  bool done = false;
  bool ok = false;
  std::string first, second, error, source;
};
std::shared_ptr<BackgroundJob> RunInBackground(std::function<void(BackgroundJob&)> work);

// Registers an operation with AssetSystem::Update.
void Track(const std::shared_ptr<AsyncOperationBase>& op);

}  // namespace host::detail
