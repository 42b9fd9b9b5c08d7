/*
 * Runs asset work as operations that move on only when somebody asks for their state: each query
 * calls Update, which calls the operation's own OnUpdate. Succeed and Fail set the final result
 * once, after which the waiting callbacks run. Initialisation fills the shared package state with
 * folders, mode and active manifest, and asset handles then use that state to find and load their
 * asset. A handle fails if the package is not ready, so initialisation has to come first.
 */
#include "platform/assets/AssetOperation.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/assets/PackageBuilder.h"
#include "platform/assets/PackageState.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"

namespace host {
namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------ base
EOperationStatus AsyncOperationBase::Status() {
  Update();
  return status_;
}
bool AsyncOperationBase::IsDone() {
  Update();
  return Finished();
}
float AsyncOperationBase::Progress() {
  Update();
  return Finished() ? 1.0f : progress_;
}
const std::string& AsyncOperationBase::Error() {
  Update();
  return error_;
}

// Whether waiting is possible is asked once, before the loop, and a reason against it is thrown as
// AssetError. The loop has no time limit; IsDone is what moves the work on.
void AsyncOperationBase::WaitForCompletion() {
  if (!Finished()) {
    if (std::string why = WaitProblem(); !why.empty()) throw AssetError(why);
  }
  while (!IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// On a finished operation the callback runs at once inside this call, and what it throws reaches
// the caller. Queued callbacks run from Update, where exceptions are logged.
void AsyncOperationBase::OnCompleted(std::function<void(AsyncOperationBase&)> callback) {
  if (!callback) return;
  if (Finished()) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void AsyncOperationBase::Update() {
  // The updating_ flag stops recursion: an OnUpdate that asks for its own status would otherwise
  // enter itself again.
  if (Finished() || updating_) return;
  auto keep = shared_from_this();  // a callback may drop the last outside reference
  updating_ = true;
  try {
    OnUpdate();
  } catch (const std::exception& e) {
    // An exception becomes a failure only if no result was set before it was thrown.
    if (!Finished()) Fail(e.what());
  }
  updating_ = false;
  if (Finished()) RunCallbacks();
}

void AsyncOperationBase::Succeed() {
  // The first result stands; later calls to Succeed or Fail change nothing.
  if (Finished()) return;
  status_ = EOperationStatus::Succeed;
  progress_ = 1.0f;
}

void AsyncOperationBase::Fail(std::string error) {
  if (Finished()) return;
  status_ = EOperationStatus::Failed;
  error_ = error.empty() ? std::string("unknown error") : std::move(error);
}

void AsyncOperationBase::RunCallbacks() {
  // The list is moved out first, so each callback runs once. One that throws is logged and the
  // rest still run.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& cb : callbacks) {
    try {
      cb(*this);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("asset operation callback failed: ") + e.what());
    }
  }
}

// -------------------------------------------------------------------------------- initialisation
void InitializationOperation::OnUpdate() {
  detail::PackageState& s = *state_;
  // Only a running or successful initialisation blocks another; after a failed one a new operation
  // may try again.
  if (s.initStatus == EOperationStatus::Succeed || s.initStatus == EOperationStatus::Processing) {
    Fail("package " + s.name + " is initialised already");
    return;
  }
  s.initStatus = EOperationStatus::Processing;
  const InitializeParameters& p = s.params;
  s.mode = p.PlayMode;
  AssetSettings& settings = AssetSettings::Current();
  // Both folders are the chosen root plus the package name, so packages sharing a root stay apart.
  // An empty root in the parameters falls back to the settings.
  s.installDir =
      (fs::path(p.InstallRoot.empty() ? settings.ResolvedInstallRoot() : p.InstallRoot) / s.name).string();
  s.cacheDir = (fs::path(p.CacheRoot.empty() ? settings.ResolvedCacheRoot() : p.CacheRoot) / s.name).string();
  try {
    switch (p.PlayMode) {
      case EPlayMode::EditorSimulateMode: {
        s.simulateRoot =
            p.SimulateManifestPath.empty() ? AssetSystem::SimulateBuild(s.name) : p.SimulateManifestPath;
        // No manifest file is read in this mode: one is put together in memory from the content
        // groups under simulateRoot.
        auto m = std::make_shared<PackageManifest>();
        m->PackageName = s.name;
        m->PackageVersion = "Simulate";
        for (ContentGroup& g : GroupContent(s.simulateRoot)) {
          BundleInfo b;
          b.Name = g.BundleName;
          b.Assets = std::move(g.Keys);
          m->Bundles.push_back(std::move(b));
        }
        m->Index();
        s.active = m;
        break;
      }
      case EPlayMode::OfflinePlayMode: {
        // The version file names the manifest to read. If either cannot be read, the exception
        // ends the whole initialisation as failed.
        std::string version(
            detail::Trimmed(ReadFileBytes((fs::path(s.installDir) / VersionFileName(s.name)).string())));
        s.active =
            std::make_shared<PackageManifest>(detail::ReadManifestFiles(s.installDir, s.name, version));
        break;
      }
      case EPlayMode::HostPlayMode: {
        // The cached active version when it is whole, else what the app shipped, else nothing
        // until the first update.
        std::error_code ec;
        // Downloads cut short by a kill leave temporary files; none is in use at start.
        for (auto it = fs::directory_iterator(s.cacheDir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
          if (it->path().extension() == ".tmp") fs::remove(it->path(), ec);
        }
        // A cache folder that does not exist yet sets an error above; that is normal on a first
        // start and is dropped.
        ec.clear();
        fs::path activeFile = fs::path(s.cacheDir) / "ActiveVersion";
        if (fs::exists(activeFile, ec)) {
          // An AssetError from the cached version is only logged, so that the installed version
          // below can still be used.
          try {
            std::string version(detail::Trimmed(ReadFileBytes(activeFile.string())));
            auto m =
                std::make_shared<PackageManifest>(detail::ReadManifestFiles(s.cacheDir, s.name, version));
            // One missing bundle is enough to pass over the cached version.
            if (s.Missing(*m).empty()) {
              s.active = m;
              s.activeIsDownloaded = true;
            }
          } catch (const AssetError& e) {
            Debug::LogWarning("package " + s.name + ": the cached version is not usable: " + e.what());
          }
        }
        // With neither a cached nor an installed version, active stays empty and initialisation
        // still succeeds.
        if (!s.active && fs::exists(fs::path(s.installDir) / VersionFileName(s.name), ec)) {
          std::string version(
              detail::Trimmed(ReadFileBytes((fs::path(s.installDir) / VersionFileName(s.name)).string())));
          s.active =
              std::make_shared<PackageManifest>(detail::ReadManifestFiles(s.installDir, s.name, version));
        }
        break;
      }
    }
  } catch (const std::exception& e) {
    s.initStatus = EOperationStatus::Failed;
    s.initError = "package " + s.name + ": initialisation failed: " + e.what();
    // Clears the manifest so that a failed package does not keep one; the reason stays in
    // initError for later readers.
    s.active.reset();
    Fail(s.initError);
    return;
  }
  s.initStatus = EOperationStatus::Succeed;
  Succeed();
}

// ---------------------------------------------------------------------------------- asset handle
AssetHandle::AssetHandle(std::shared_ptr<detail::PackageState> state, std::string key, AssetType expected)
    : state_(std::move(state)), key_(std::move(key)), expected_(expected) {}

// Fail has an effect only on a handle still pending, which then never loads. A finished handle
// keeps its status and loses just its validity and its asset.
void AssetHandle::Release() {
  valid_ = false;
  asset_.reset();
  Fail("asset handle of \"" + key_ + "\" was released");
}

// Does the whole load in one update. The checks on key, package state, manifest and type come
// first, so a refused request reads no asset data.
void AssetHandle::OnUpdate() {
  detail::PackageState& s = *state_;
  if (std::string why = AssetKeyProblem(key_); !why.empty()) {
    Fail("package " + s.name + ": asset key \"" + key_ + "\" is refused: " + why);
    return;
  }
  if (std::string why = s.NotReadyReason(); !why.empty()) {
    Fail("cannot load asset \"" + key_ + "\": " + why);
    return;
  }
  const BundleInfo* b = s.active->FindBundleOfAsset(key_);
  if (b == nullptr) {
    Fail("package " + s.name + " (version " + s.active->PackageVersion + ") has no asset \"" + key_ + "\"");
    return;
  }
  AssetType type = AssetTypeFromKey(key_);
  // Unknown as the expected type accepts an asset of any type.
  if (expected_ != AssetType::Unknown && type != expected_) {
    Fail("asset \"" + key_ + "\" is " + AssetTypeName(type) + ", not " + AssetTypeName(expected_));
    return;
  }
  try {
    if (s.mode == EPlayMode::EditorSimulateMode) {
      auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
          ReadFileBytes((fs::path(s.simulateRoot) / key_).string()));
      asset_ = std::make_shared<AssetData>(key_, type, b->Name, bytes, 0, bytes->size());
    } else {
      std::shared_ptr<detail::LoadedBundle> bundle = s.LoadBundle(*b);
      auto it = bundle->entries.find(key_);
      if (it == bundle->entries.end()) {
        throw AssetError("bundle " + b->Name + " does not hold it, though the manifest says so");
      }
      // The asset is a range within the bundle's bytes: Offset 100 and Length 50 mean bytes 100 to
      // 149. In simulate mode the range is the whole file.
      asset_ = std::make_shared<AssetData>(key_, type, b->Name, bundle->bytes, it->second.Offset,
                                           it->second.Length);
    }
  } catch (const std::exception& e) {
    Fail("package " + s.name + ": cannot load asset \"" + key_ + "\": " + e.what());
    return;
  }
  Succeed();
}

}  // namespace host
