#pragma once

// The asset package manager: packages by name, their play modes, versions and loads.
//
// A package reads its bundles from one of three places, by play mode:
//   editor simulation  loose files under <content>/Assets/Res (no bundles, no versions)
//   offline            the install folder shipped with the app: <InstallRoot>/<package>/
//   host               the device cache <CacheRoot>/<package>/, filled from the content server
//                      (or its fallback) by version and manifest updates and the downloader;
//                      bundles that are still the ones shipped are read from the install folder.
// Lifetime: packages live in AssetSystem until AssetSystem::Destroy; operations made by a package
// stay safe after that (they then fail or report their last state).

#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/AssetOperation.h"

namespace host {

// Where packages live; set before a package is initialised.
struct AssetSettings {
  EPlayMode PlayMode = EPlayMode::OfflinePlayMode;
  // Empty: Application::streamingAssetsPath() when it holds a DefaultPackage, else the folder the
  // build packs content into (<build>/StreamingAssets).
  std::string InstallRoot;
  // Empty: Application::persistentDataPath() + "/AssetPackage".
  std::string CacheRoot;
  // Content folder for editor simulation; empty: Application::streamingAssetsPath().
  std::string SimulateRoot;

  static AssetSettings& Current();
  std::string ResolvedInstallRoot() const;
  std::string ResolvedCacheRoot() const;
};

class ResourcePackage {
 public:
  explicit ResourcePackage(std::string name);
  ~ResourcePackage();
  ResourcePackage(const ResourcePackage&) = delete;
  ResourcePackage& operator=(const ResourcePackage&) = delete;

  const std::string& PackageName() const;
  EPlayMode PlayMode() const;

  // A second initialisation of a package is refused (the operation fails saying so).
  std::shared_ptr<InitializationOperation> InitializeAsync(InitializeParameters parameters);
  EOperationStatus InitializeStatus() const;
  // The active manifest's version; empty before initialisation or when nothing is on the device.
  std::string GetPackageVersion() const;

  // Host mode only; other modes fail saying so.
  std::shared_ptr<UpdatePackageVersionOperation> UpdatePackageVersionAsync(bool appendTimeTicks = true,
                                                                           int timeoutSeconds = 60);
  std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(std::string version,
                                                                             int timeoutSeconds = 60);
  // In offline and editor modes the downloader has nothing to do. `timeoutSeconds` is how long a
  // bundle transfer may receive nothing; a slow one that keeps sending is never cut off.
  std::shared_ptr<ResourceDownloaderOperation> CreateResourceDownloader(int downloadingMaxNumber,
                                                                        int failedTryAgain,
                                                                        int timeoutSeconds = 60);

  // `expected` Unknown accepts any type.
  std::shared_ptr<AssetHandle> LoadAssetAsync(std::string key, AssetType expected = AssetType::Unknown);
  // Returns a handle that is already done.
  std::shared_ptr<AssetHandle> LoadAssetSync(std::string key, AssetType expected = AssetType::Unknown);
  // Host mode. A downloaded version that cannot start is dropped: never played or taken again
  // (the reason is kept in the cache), and the next initialisation plays the downloaded version
  // that last started, else the installed one.
  // True when the active version is a downloaded one.
  bool IsDownloadedVersion() const;
  // Records the active downloaded version as one that started (the one to go back to).
  void MarkVersionStarted();
  // Drops the active downloaded version for `why`; says which version the next initialisation
  // plays ("the installed version v1"); empty when the active version is not a downloaded one.
  std::string DropActiveVersion(const std::string& why);
  // The start goes on without the update: a download that ends later leaves this run's version
  // in use and is played from the next initialisation.
  void FinishUpdateAtNextStart();

  // Whether the active manifest holds `key` (false for a refused key).
  bool CheckLocationValid(std::string_view key) const;
  // Drops loaded bundles that no live asset uses.
  void UnloadUnusedAssets();
  std::size_t LoadedBundleCount() const;

 private:
  std::shared_ptr<detail::PackageState> state_;
};

// The process-wide manager.
class AssetSystem {
 public:
  static void Initialize();
  static bool Initialized();
  // AssetError when a package of that name exists already.
  static ResourcePackage& CreatePackage(const std::string& name);
  // AssetError naming the package when absent.
  static ResourcePackage& GetPackage(const std::string& name);
  static ResourcePackage* TryGetPackage(const std::string& name);
  static void SetDefaultPackage(ResourcePackage& package);
  static ResourcePackage* GetDefaultPackage();
  // The editor simulation's "manifest": the content folder for `package`.
  static std::string SimulateBuild(const std::string& package);
  // Advances every live operation once (the frame loop may call it each frame).
  static void Update();
  // Drops every package and the initialised flag (for tests and restarts).
  static void Destroy();
};

}  // namespace host
