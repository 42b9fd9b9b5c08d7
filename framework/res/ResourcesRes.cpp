/*
 * Serves assets straight from files: a key is checked, matched to a file by its stem, read whole
 * and decoded to the requested kind. Synchronous loads, coroutine loads and template references
 * all go through LoadBuiltIn, so they accept the same keys and fail alike, with null. The two load
 * methods also record their outcome in handles_, which keeps the assets referenced until Release.
 * Scene loading is separate and polls a host operation once per coroutine step.
 */
#include "framework/res/ResourcesRes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/kernel/Log.h"
#include "framework/res/AssetCodec.h"
#include "framework/res/FrameworkConfig.h"
#include "platform/assets/AssetTypes.h"

namespace fw {

namespace {

// The file named by `key` (its extension is not part of the key), or empty.
std::filesystem::path Locate(const std::string& key) {
  namespace fs = std::filesystem;
  const fs::path full = fs::path(ConfigBase::ResourcesRoot()) / key;
  // With an error code, a missing or unreadable folder ends in an empty path rather than an
  // exception.
  std::error_code ec;
  const fs::path folder = full.parent_path();
  if (!fs::is_directory(folder, ec)) {
    return {};
  }
  const std::string stem = full.filename().string();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // Key "ui/hero" matches "hero.png" in folder "ui". If "hero.json" is there as well, whichever
    // the directory iteration yields first wins, and that order is unspecified, so stems should be
    // unique within a folder.
    if (entry.is_regular_file(ec) && entry.path().stem().string() == stem) {
      return entry.path();
    }
  }
  return {};
}

}  // namespace

std::shared_ptr<void> ResourcesRes::LoadBuiltIn(const std::string& key, const AssetKind& kind) {
  // Must precede Locate: joining an absolute path with "/" would discard the resource root
  // altogether.
  if (const std::string why = host::RelativePathProblem(key); !why.empty()) {
    Log::Error("built-in resource key \"" + key + "\" refused: it must be a relative path without \"..\" (" + why + ")");
    return nullptr;
  }
  const auto path = Locate(key);
  if (path.empty()) {
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  // The asset type is derived from the key, so the extension found on disk is put back: "ui/hero"
  // becomes "ui/hero.png".
  const std::string assetKey = key + path.extension().string();
  auto data = std::make_shared<const host::AssetData>(assetKey, host::AssetTypeFromKey(assetKey), "Resources", bytes, 0,
                                                      bytes->size());
  // Decoding failures are logged and become null, so callers see the same outcome as for a missing
  // file, which is not logged.
  try {
    return AssetCodec::Decode(data, kind.type, kind.typeName);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

std::shared_ptr<IProgressResult<float>> ResourcesRes::Init() { return ProgressResult<float>::Void(); }

std::shared_ptr<IProgressResult<float, std::string>> ResourcesRes::CheckDownloadSize() {
  return ProgressResult<float, std::string>::Void();
}

std::shared_ptr<IProgressResult<DownloadProgress>> ResourcesRes::DownloadAssets() {
  return ProgressResult<DownloadProgress>::Void();
}

std::shared_ptr<void> ResourcesRes::LoadAssetSyncOfKind(const std::string& key, const AssetKind& kind) {
  auto asset = LoadBuiltIn(key, kind);
  // A failed load adds a null entry too, so HandleCount counts loads rather than assets.
  handles_.push_back(asset);
  return asset;
}

Res::Routine ResourcesRes::loadAssetAsync(std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) {
  auto self = std::static_pointer_cast<ResourcesRes>(shared_from_this());
  // The lambda captures nothing and takes everything by value, because parameters are copied into
  // the coroutine frame while captures would die with the lambda object at the end of this
  // function. The res parameter also keeps the facade alive until the routine ends.
  auto routine = [](std::shared_ptr<ResourcesRes> res, std::string k, AssetKind t,
                    std::shared_ptr<IProgressPromise<float>> p) -> host::Routine {
    // Reading a file is immediate here; the load still completes from a coroutine step, as the
    // host's asynchronous load does.
    auto asset = LoadBuiltIn(k, t);
    p->UpdateProgress(1.0f);
    // The cast reaches the untyped SetResult, which takes a std::any. A missing asset completes
    // the load with a boxed null, not an error; InstantiateAsync turns that null into an
    // exception.
    static_cast<IPromise<>&>(*p).SetResult(asset ? t.box(asset) : std::any(t.box(nullptr)));
    res->handles_.push_back(asset);
    co_return;
  };
  return routine(std::move(self), std::move(key), std::move(kind), std::move(promise)).Share();
}

Res::Routine ResourcesRes::LoadSceneRoutine(std::shared_ptr<IProgressPromise<float, host::HostScene>> promise,
                                            std::string path, host::LoadSceneMode loadSceneMode,
                                            bool allowSceneActivation) {
  auto routine = [](std::shared_ptr<IProgressPromise<float, host::HostScene>> p, std::string scenePath,
                    host::LoadSceneMode mode, bool allow) -> host::Routine {
    // "levels/Cave.scene" gives "Cave.scene" and then "Cave". Without a slash, npos + 1 wraps to 0
    // and the whole string is kept; without a dot, the second substr keeps everything.
    std::string name = scenePath.substr(scenePath.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    auto operation = host::SceneManager::IsRegistered(name) ? host::SceneManager::LoadSceneAsync(name, mode) : nullptr;
    // The host refused the path: the result ends with an error instead of never.
    if (!operation) {
      p->SetException("scene " + scenePath + " cannot be loaded: no scene named " + name);
      co_return;
    }
    operation->SetAllowSceneActivation(allow);
    while (!operation->isDone()) {
      p->UpdateProgress(operation->progress());
      // Hands control back between polls; without it the loop would never let the host advance the
      // load.
      co_yield nullptr;
    }
    p->SetResult(host::SceneManager::GetSceneByName(name));
  };
  return routine(std::move(promise), std::move(path), loadSceneMode, allowSceneActivation).Share();
}

host::TemplateContext::AssetResolver ResourcesRes::Resolver() {
  return [](const std::string& key, const std::type_info& type) -> std::shared_ptr<void> {
    // The last field can stay null because LoadBuiltIn reads just type and typeName. The lambda
    // captures nothing, so it may outlive the facade, and what it loads is not recorded in
    // handles_.
    AssetKind kind{type, RuntimeTypeName(type), nullptr};
    return LoadBuiltIn(key, kind);
  };
}

}  // namespace fw
