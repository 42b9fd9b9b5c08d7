#pragma once

// `PackageRes`: the resource facade over the asset package "DefaultPackage" (the default
// implementation). Initialises the package manager in the play mode of its settings, checks for
// a newer version and its download size, downloads changed bundles with sampled progress, keeps
// every asset handle it opens so Release can let them go, and cancels loads still pending then.
// Asset keys are resolved only inside the package (see host::AssetKeyProblem).
//
// Lifetime: owned by its maker through std::shared_ptr; every PackageRes shares the manager's
// default package, which lives for the run. Running load routines keep the facade alive.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/res/PackageBundleStream.h"
#include "framework/res/Res.h"
#include "platform/assets/ResourcePackage.h"

namespace fw {

// Builds the download's progress records at most once per sample interval of real time.
class DownloadProgressSampler {
 public:
  static constexpr double kInterval = 0.1;
  // A record when `now` (real seconds) is more than the interval past the last sample.
  std::optional<DownloadProgress> Sample(double now, std::int64_t totalBytes, std::int64_t currentBytes,
                                         float fraction);

 private:
  double lastTime_ = 0.0;
  std::int64_t lastBytes_ = 0;
};

class PackageRes : public Res {
 public:
  static constexpr const char* kPackageName = "DefaultPackage";

  // Hands the manager a PackageBundleStream for bundles recorded for loading from a stream.
  class Decryption final : public host::IDecryptionServices {
   public:
    std::uint64_t LoadFromFileOffset(const host::DecryptFileInfo& info) override;
    std::vector<std::uint8_t> LoadFromMemory(const host::DecryptFileInfo& info) override;
    std::unique_ptr<host::FileStream> LoadFromStream(const host::DecryptFileInfo& info) override;
    std::uint32_t GetManagedReadBufferSize() override { return 0; }
  };

  // Used when bundles are built: scrambles the head of the file.
  class FileStreamEncryption final : public host::IEncryptionServices {
   public:
    host::EncryptResult Encrypt(const host::EncryptFileInfo& info) override;
  };

  PackageRes();

  // Start-up of an executable before its frame loop runs: initialises "DefaultPackage" from the
  // install folder `installRoot` (empty: the asset settings' folder) in offline mode, at once.
  // AssetError naming the package and the folder when it cannot be read. Idempotent.
  static void InitializeOffline(const std::string& installRoot = {});

  std::shared_ptr<IProgressResult<float>> Init() override;
  std::shared_ptr<IProgressResult<float, std::string>> CheckDownloadSize() override;
  std::shared_ptr<IProgressResult<DownloadProgress>> DownloadAssets() override;
  std::shared_ptr<void> LoadAssetSyncOfKind(const std::string& key, const AssetKind& kind) override;
  void Release() override;
  void UnloadBundle() override;

  std::size_t HandleCount() const { return handles_.size(); }
  std::size_t PendingCount() const { return loadProgress_.size(); }
  host::ResourcePackage* Package() const { return RequirePackage(); }

 protected:
  Routine loadAssetAsync(std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) override;
  Routine LoadSceneRoutine(std::shared_ptr<IProgressPromise<float, host::HostScene>> promise, std::string path,
                           host::LoadSceneMode loadSceneMode, bool allowSceneActivation) override;
  host::TemplateContext::AssetResolver Resolver() override;

 private:
  host::Routine InitRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float>> promise);
  host::Routine CheckDownloadSizeRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float, std::string>> promise);
  host::Routine DownloadRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<DownloadProgress>> promise);
  host::Routine LoadRoutine(std::shared_ptr<PackageRes> keep, std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise);
  host::Routine SceneRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float, host::HostScene>> promise, std::string path,
                             host::LoadSceneMode loadSceneMode, bool allowSceneActivation);
  // Looked up on each use: a restart of the asset system replaces the package.
  static host::ResourcePackage* RequirePackage();

  std::vector<std::shared_ptr<host::AssetHandle>> handles_;
  std::vector<std::shared_ptr<IProgressPromise<float>>> loadProgress_;
  std::shared_ptr<host::ResourceDownloaderOperation> downloader_;
};

}  // namespace fw
