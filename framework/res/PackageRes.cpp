/*
 * Drives the asset package from start-up to release, and loads assets and scenes for callers. The
 * asynchronous entry points wrap coroutines that poll a host operation, yield between polls and
 * settle a promise; InitializeOffline and LoadAssetSyncOfKind finish inside the call instead. The
 * package must be initialised before assets load, and in host play mode CheckDownloadSize must
 * come before DownloadAssets, because it leaves the downloader there. Asset loads record their
 * handles and promises in the facade, and Release works from those two lists.
 */
#include "framework/res/PackageRes.h"

#include <stdexcept>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/res/AssetCodec.h"
#include "framework/res/BundleScramble.h"
#include "framework/util/StringHelper.h"
#include "platform/core/Application.h"

// Sections: hooks · construction · init · download size · download · loads · release.

namespace fw {

namespace {

// Read from the shared settings at each call, so the mode set by InitializeOffline applies to
// every facade. Outside host play mode the size check and the download both finish at once with an
// empty result.
host::EPlayMode PlayMode() { return host::AssetSettings::Current().PlayMode; }

// An error text that names `what` (the package, the asset key) even when the manager's does not.
std::string Naming(const std::string& error, const std::string& what, const std::string& fallback) {
  if (error.empty()) {
    return fallback;
  }
  // A text that already names the subject goes through unchanged, so the name is not said twice.
  if (error.find(what) != std::string::npos) {
    return error;
  }
  // With `what` "DefaultPackage", the error "timed out" and the fallback "package DefaultPackage
  // failed to initialise", the result is "package DefaultPackage failed to initialise: timed out".
  return fallback + ": " + error;
}

}  // namespace

// ------------------------------------------------------------------------------------- hooks
std::uint64_t PackageRes::Decryption::LoadFromFileOffset(const host::DecryptFileInfo& info) {
  // The count is in 16-bit units of the converted name, not in bytes of the std::string.
  return BundleScramble::NameUnits(info.BundleName).size();
}

// Refuses by throwing: an empty vector could be taken for the contents of a bundle. Encrypt below
// marks its bundles for stream loading, not for this path.
std::vector<std::uint8_t> PackageRes::Decryption::LoadFromMemory(const host::DecryptFileInfo& info) {
  throw NotSupportedError("bundle " + info.BundleName + ": loading from memory is not implemented");
}

// The bundle name is part of the decoding: the stream takes both the head length and the mixing
// units from it. It must equal the name Encrypt was given, or the head comes out garbled.
std::unique_ptr<host::FileStream> PackageRes::Decryption::LoadFromStream(const host::DecryptFileInfo& info) {
  return std::make_unique<PackageBundleStream>(info.FilePath, info.BundleName);
}

// Reads the whole file into memory and scrambles that copy in place; the source file is not
// written. A file too short to be scrambled is marked for stream loading as well, since
// PackageBundleStream recognises it by its length and delivers it plain.
host::EncryptResult PackageRes::FileStreamEncryption::Encrypt(const host::EncryptFileInfo& info) {
  host::EncryptResult result;
  result.LoadMethod = host::EBundleLoadMethod::LoadFromStream;
  result.EncryptedData = host::ReadFileBytes(info.FilePath);
  BundleScramble::ScrambleFile(result.EncryptedData, info.BundleName);
  return result;
}

// ------------------------------------------------------------------------------ construction
PackageRes::PackageRes() = default;

// Settings are written first, because the asset system and the package read them when they start.
// On a repeated call the settings are still written, but a package that is already initialised is
// kept as it is.
void PackageRes::InitializeOffline(const std::string& installRoot) {
  host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
  if (!installRoot.empty()) {
    host::AssetSettings::Current().InstallRoot = installRoot;
  }
  if (!host::AssetSystem::Initialized()) {
    host::AssetSystem::Initialize();
  }
  host::ResourcePackage* package = host::AssetSystem::TryGetPackage(kPackageName);
  if (package == nullptr) {
    package = &host::AssetSystem::CreatePackage(kPackageName);
  }
  // Done before the status test, so that a package initialised earlier also becomes the default.
  host::AssetSystem::SetDefaultPackage(*package);
  if (package->InitializeStatus() == host::EOperationStatus::Succeed) {
    return;
  }
  host::InitializeParameters parameters;
  parameters.PlayMode = host::EPlayMode::OfflinePlayMode;
  parameters.DecryptionServices = std::make_shared<Decryption>();
  auto operation = package->InitializeAsync(std::move(parameters));
  // Blocks here, since no frame loop is running yet that could resume a coroutine.
  operation->WaitForCompletion();
  if (operation->Status() != host::EOperationStatus::Succeed) {
    throw host::AssetError(Naming(operation->Error(), kPackageName,
                                  std::string("package ") + kPackageName + " failed to initialise from " +
                                      host::AssetSettings::Current().ResolvedInstallRoot()));
  }
}

// Null means that the asset system is not running or that it has no package of this name. Callers
// must test for it, and must ask again after a yield instead of keeping the old pointer.
host::ResourcePackage* PackageRes::RequirePackage() {
  return host::AssetSystem::Initialized() ? host::AssetSystem::TryGetPackage(kPackageName) : nullptr;
}

// -------------------------------------------------------------------------------------- init
std::shared_ptr<IProgressResult<float>> PackageRes::Init() {
  // Needs a facade already owned by a std::shared_ptr. The pointer is also passed on as a routine
  // argument, because arguments are stored in the coroutine frame, while a lambda's capture lives
  // only as long as the lambda.
  auto self = std::static_pointer_cast<PackageRes>(shared_from_this());
  return Executors::RunOnCoroutineProgress<float>([self](std::shared_ptr<IProgressPromise<float>> promise) {
    return self->InitRoutine(self, std::move(promise)).Share();
  });
}

// Takes the same steps as InitializeOffline, but yields while the package initialises and reports
// failure through the promise instead of throwing. The play mode comes from the settings and is
// not changed here.
host::Routine PackageRes::InitRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float>> promise) {
  (void)keep;  // keeps the facade alive while the routine runs
  const std::string name = kPackageName;
  if (!host::AssetSystem::Initialized()) {
    host::AssetSystem::Initialize();
  }
  host::ResourcePackage* package = host::AssetSystem::TryGetPackage(name);
  if (package == nullptr) {
    package = &host::AssetSystem::CreatePackage(name);
  }
  host::AssetSystem::SetDefaultPackage(*package);
  // Another facade initialised the shared package already: nothing to repeat.
  if (package->InitializeStatus() == host::EOperationStatus::Succeed) {
    promise->UpdateProgress(1.0f);
    promise->SetResult(std::any());
    co_return;
  }

  host::InitializeParameters parameters;
  parameters.PlayMode = PlayMode();
  // The modes differ in what the manager needs: host mode takes two server addresses and the
  // decryption hook, offline mode the hook alone, and simulation a manifest path without a hook.
  switch (parameters.PlayMode) {
    case host::EPlayMode::HostPlayMode:
      parameters.DefaultHostServer = DownloadUrl();
      parameters.FallbackHostServer = FallbackDownloadUrl();
      // Every bundle the content builder makes is scrambled, the shipped ones and the
      // downloaded ones alike: without the hook host mode could read none of them.
      parameters.DecryptionServices = std::make_shared<Decryption>();
      break;
    case host::EPlayMode::OfflinePlayMode:
      parameters.DecryptionServices = std::make_shared<Decryption>();
      break;
    case host::EPlayMode::EditorSimulateMode:
      parameters.SimulateManifestPath = host::AssetSystem::SimulateBuild(name);
      break;
  }
  auto operation = package->InitializeAsync(std::move(parameters));
  while (!operation->IsDone()) {
    // Progress is sampled before each yield, so the last value seen here may be below 1; the
    // success path therefore reports 1 itself.
    promise->UpdateProgress(operation->Progress());
    co_yield nullptr;
  }
  // A failed initialisation is reported, not hidden behind a success.
  if (operation->Status() != host::EOperationStatus::Succeed) {
    promise->SetException(Naming(operation->Error(), name, "package " + name + " failed to initialise"));
    co_return;
  }
  promise->UpdateProgress(1.0f);
  promise->SetResult(std::any());
}

// ----------------------------------------------------------------------------- download size
std::shared_ptr<IProgressResult<float, std::string>> PackageRes::CheckDownloadSize() {
  auto self = std::static_pointer_cast<PackageRes>(shared_from_this());
  return Executors::RunOnCoroutineProgress<float, std::string>(
      [self](std::shared_ptr<IProgressPromise<float, std::string>> promise) {
        return self->CheckDownloadSizeRoutine(self, std::move(promise)).Share();
      });
}

// Works in three steps: fetch the version, fetch the manifest of that version, then build a
// downloader and report its size. Each step needs the one before, and a failure ends the routine
// with the error on the promise.
host::Routine PackageRes::CheckDownloadSizeRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float, std::string>> promise) {
  (void)keep;  // keeps the facade alive while the routine runs
  if (PlayMode() != host::EPlayMode::HostPlayMode) {
    // The empty string means there is nothing to download, the same answer as for a downloader
    // without files.
    promise->SetResult(std::string());
    co_return;
  }
  host::ResourcePackage* package = RequirePackage();
  if (package == nullptr) {
    promise->SetException("package " + std::string(kPackageName) + " is not initialised: call Init first");
    co_return;
  }
  auto versionOp = package->UpdatePackageVersionAsync(true, 60);
  while (!versionOp->IsDone()) {
    co_yield nullptr;
  }
  std::string version;
  if (versionOp->Status() == host::EOperationStatus::Succeed) {
    version = versionOp->PackageVersion();
    Log::Msg("Found static version : " + version);
  } else {
    // Without a version there is no manifest to ask for.
    promise->SetException(versionOp->Error());
    co_return;
  }
  // The asset system may have been restarted while the version was fetched.
  package = RequirePackage();
  if (package == nullptr) {
    promise->SetException("package " + std::string(kPackageName) + " was shut down while its version was fetched");
    co_return;
  }
  auto manifestOp = package->UpdatePackageManifestAsync(version, 60);
  while (!manifestOp->IsDone()) {
    co_yield nullptr;
  }
  if (manifestOp->Status() != host::EOperationStatus::Succeed) {
    promise->SetException(manifestOp->Error());
    co_return;
  }
  package = RequirePackage();
  // Asked for again because other code ran during the yields above, and a restart replaces the
  // package object.
  if (package == nullptr) {
    promise->SetException("package " + std::string(kPackageName) + " was shut down while its manifest was fetched");
    co_return;
  }
  // Kept even when there is nothing to download, so that DownloadAssets can still be called after
  // an empty answer. A later check replaces it; a download already running holds its own
  // reference.
  downloader_ = package->CreateResourceDownloader(10, 3);
  if (downloader_->TotalDownloadCount() != 0) {
    promise->SetResult(StringHelper::FormatSizeBytes(downloader_->TotalDownloadBytes()));
  } else {
    promise->SetResult(std::string());
  }
}

// ---------------------------------------------------------------------------------- download
std::shared_ptr<IProgressResult<DownloadProgress>> PackageRes::DownloadAssets() {
  auto self = std::static_pointer_cast<PackageRes>(shared_from_this());
  return Executors::RunOnCoroutineProgress<DownloadProgress>(
      [self](std::shared_ptr<IProgressPromise<DownloadProgress>> promise) {
        return self->DownloadRoutine(self, std::move(promise)).Share();
      });
}

// Runs the downloader left by CheckDownloadSize to its end. Progress arrives through a callback,
// while the loop here only waits for completion and settles the promise.
host::Routine PackageRes::DownloadRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<DownloadProgress>> promise) {
  (void)keep;  // keeps the facade alive while the routine runs
  if (PlayMode() != host::EPlayMode::HostPlayMode) {
    promise->SetResult(std::any());
    co_return;
  }
  if (!downloader_) {
    // Also reached when the only checks so far failed or ended early, because downloader_ is
    // assigned near the end of a check.
    throw std::runtime_error("需要先调用 CheckDownloadSize()");
  }
  // A local reference, so that the loop and the final status belong to one operation even if a new
  // check replaces downloader_ meanwhile.
  auto downloader = downloader_;
  downloader->BeginDownload();
  auto sampler = std::make_shared<DownloadProgressSampler>();
  // The callback is stored in the downloader, so a strong pointer to the downloader inside it
  // would form a cycle and neither would be freed. The promise is weak so that the callback does
  // not prolong its life.
  std::weak_ptr<IProgressPromise<DownloadProgress>> weakPromise = promise;
  std::weak_ptr<host::ResourceDownloaderOperation> weakDownloader = downloader;
  downloader->SetDownloadProgressCallback(
      [sampler, weakPromise, weakDownloader](int, int, std::int64_t totalBytes, std::int64_t currentBytes) {
        auto target = weakPromise.lock();
        auto op = weakDownloader.lock();
        if (!target || !op) {
          return;
        }
        // The sampler returns nothing for calls that come too soon, so the promise gets fewer
        // updates than the callback gets calls.
        if (auto record = sampler->Sample(host::Time::realtimeSinceStartupAsDouble(), totalBytes, currentBytes,
                                          op->Progress())) {
          target->UpdateProgress(*record);
        }
      });
  while (!downloader->IsDone()) {
    co_yield nullptr;
  }
  if (downloader->Status() == host::EOperationStatus::Succeed) {
    // The last bytes may fall between two samples, so listeners should take completion from this
    // result and not wait for a progress record at 100 percent.
    promise->SetResult(std::any());
  } else {
    promise->SetException(downloader->Error());
  }
}

std::optional<DownloadProgress> DownloadProgressSampler::Sample(double now, std::int64_t totalBytes,
                                                               std::int64_t currentBytes, float fraction) {
  // A skipped call leaves the stored time and bytes untouched, so its bytes count towards the next
  // record. As both start at zero, the first record needs a clock above 0.1 seconds and counts
  // from byte 0.
  if (now - lastTime_ <= kInterval) {
    return std::nullopt;
  }
  const auto perSecond = static_cast<std::int64_t>(1.0 / kInterval);
  // With an interval of 0.1, perSecond is 10: going from 200,000 to 250,000 bytes between records
  // gives 50,000 * 10 = 500,000 bytes per second.
  const std::int64_t speed = (currentBytes - lastBytes_) * perSecond;
  DownloadProgress record(StringHelper::FormatSizeBytes(currentBytes), StringHelper::FormatSizeBytes(totalBytes),
                          StringHelper::FormatSizeBytes(speed), fraction);
  lastTime_ = now;
  lastBytes_ = currentBytes;
  return record;
}

// ------------------------------------------------------------------------------------- loads
Res::Routine PackageRes::loadAssetAsync(std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) {
  return LoadRoutine(std::static_pointer_cast<PackageRes>(shared_from_this()), std::move(key), std::move(kind), std::move(promise)).Share();
}

// Key and kind are taken by value because the frame outlives the call; a reference to the caller's
// string could dangle after the first yield. Every failure ends on the promise, and success hands
// over the decoded and boxed asset.
host::Routine PackageRes::LoadRoutine(std::shared_ptr<PackageRes> keep, std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) {
  (void)keep;  // keeps the facade alive while the routine runs
  // Registered before anything can fail or yield. The entry is not removed when the load ends;
  // Release skips promises that are already done.
  loadProgress_.push_back(promise);
  const std::string problem = host::AssetKeyProblem(key);
  if (!problem.empty()) {
    promise->SetException("asset key \"" + key + "\" refused: " + problem);
    co_return;
  }
  host::ResourcePackage* package = RequirePackage();
  if (package == nullptr) {
    promise->SetException("asset " + key + ": package " + std::string(kPackageName) + " is not initialised");
    co_return;
  }
  auto handle = package->LoadAssetAsync(key);
  // Stored so that Release can let the asset go, including while this routine is still waiting for
  // it.
  handles_.push_back(handle);
  // A host load never ends inside the call that starts it; callers rely on that (a result can
  // still be cancelled before its asset arrives).
  co_yield nullptr;
  // Validity is tested too, because Release may let the handle go while this routine is suspended;
  // the wait must then end although the load never finished.
  while (handle->IsValid() && !handle->IsDone()) {
    promise->UpdateProgress(handle->Progress());
    co_yield nullptr;
  }
  if (promise->IsDone()) {
    co_return;  // cancelled by Release
  }
  if (handle->Status() != host::EOperationStatus::Succeed) {
    promise->SetException(Naming(handle->Error(), key, "asset " + key + " failed to load"));
    co_return;
  }
  std::shared_ptr<void> asset;
  try {
    asset = AssetCodec::Decode(handle->AssetObject(), kind.type, kind.typeName);
  } catch (...) {
    // Passes the decoder's own exception on, so the caller sees the original cause. A null asset
    // is a separate case, reported below as a wrong type.
    promise->SetException(std::current_exception());
    co_return;
  }
  if (!asset) {
    promise->SetException("asset " + key + " is not a " + kind.typeName);
    co_return;
  }
  promise->UpdateProgress(1.0f);
  // The asset travels as an untyped pointer up to here; kind.box turns it into the value the
  // promise carries.
  static_cast<IPromise<>&>(*promise).SetResult(kind.box(asset));
}

// Failure shows as a null result: a refused key or a missing package is logged, a failed load is
// not. An exception from the decoder goes straight to the caller, as there is no promise to hold
// it.
std::shared_ptr<void> PackageRes::LoadAssetSyncOfKind(const std::string& key, const AssetKind& kind) {
  const std::string problem = host::AssetKeyProblem(key);
  if (!problem.empty()) {
    Log::Error("asset key \"" + key + "\" refused: " + problem);
    return nullptr;
  }
  host::ResourcePackage* package = RequirePackage();
  if (package == nullptr) {
    Log::Error("asset " + key + ": package " + std::string(kPackageName) + " is not initialised");
    return nullptr;
  }
  auto handle = package->LoadAssetSync(key);
  if (handle->Status() != host::EOperationStatus::Succeed) {
    return nullptr;
  }
  return AssetCodec::Decode(handle->AssetObject(), kind.type, kind.typeName);
}

Res::Routine PackageRes::LoadSceneRoutine(std::shared_ptr<IProgressPromise<float, host::HostScene>> promise,
                                          std::string path, host::LoadSceneMode loadSceneMode,
                                          bool allowSceneActivation) {
  return SceneRoutine(std::static_pointer_cast<PackageRes>(shared_from_this()), std::move(promise), std::move(path), loadSceneMode, allowSceneActivation).Share();
}

// Goes to the scene manager by name and not to the package, so it does not ask for an initialised
// package. The path must still pass the asset key rules.
host::Routine PackageRes::SceneRoutine(std::shared_ptr<PackageRes> keep, std::shared_ptr<IProgressPromise<float, host::HostScene>> promise,
                                       std::string path, host::LoadSceneMode loadSceneMode, bool allowSceneActivation) {
  (void)keep;  // keeps the facade alive while the routine runs
  loadProgress_.push_back(promise);
  const std::string problem = host::AssetKeyProblem(path);
  if (!problem.empty()) {
    promise->SetException("scene path \"" + path + "\" refused: " + problem);
    co_return;
  }
  // The host builds scenes by name: the file name without folder and extension.
  std::string name = path.substr(path.find_last_of('/') + 1);
  // "Scenes/Town/Main.unity" became "Main.unity" above and becomes "Main" here. Without a slash,
  // npos + 1 wraps to 0 and keeps the whole path; without a dot, the whole name stays. Only the
  // last extension goes: "Map.v2.unity" gives "Map.v2".
  name = name.substr(0, name.find_last_of('.'));
  // An unregistered name is never passed to the scene manager's load; it becomes a null operation,
  // which is reported just below.
  auto operation = host::SceneManager::IsRegistered(name) ? host::SceneManager::LoadSceneAsync(name, loadSceneMode)
                                                          : nullptr;
  if (!operation) {
    promise->SetException("scene " + path + " cannot be loaded: no scene named " + name);
    co_return;
  }
  operation->SetAllowSceneActivation(allowSceneActivation);
  operation->SetPriority(100);
  while (!operation->isDone()) {
    // A promise settled from outside, such as by cancelling, ends the watching only; the host
    // operation is not stopped here.
    if (promise->IsDone()) {
      co_return;
    }
    promise->UpdateProgress(operation->progress());
    co_yield nullptr;
  }
  promise->UpdateProgress(1.0f);
  promise->SetResult(operation->scene());
}

host::TemplateContext::AssetResolver PackageRes::Resolver() { return AssetCodec::PackageResolver(); }

// ----------------------------------------------------------------------------------- release
void PackageRes::Release() {
  if (handles_.empty()) {
    return;
  }
  // Moved out first: a cancelled promise's callbacks may start new loads on this facade.
  auto handles = std::move(handles_);
  auto pending = std::move(loadProgress_);
  // A moved-from vector is valid but its content is unspecified, so both lists are emptied
  // explicitly before callbacks can add to them.
  handles_.clear();
  loadProgress_.clear();
  // Handles go before the promises are cancelled, so callbacks run when the old assets are already
  // released. A download in progress is not touched.
  for (auto& handle : handles) {
    handle->Release();
  }
  for (auto& promise : pending) {
    // Loads that finished earlier are still in the list, and their settled promises must not be
    // cancelled.
    if (!promise->IsDone()) {
      promise->SetCancelled();
    }
  }
}

void PackageRes::UnloadBundle() {
  // Without a package there is nothing to unload, so this returns quietly where the load methods
  // would report an error.
  if (host::ResourcePackage* package = RequirePackage()) {
    package->UnloadUnusedAssets();
  }
}

}  // namespace fw
