#pragma once

// `ResourcesRes`: the resource facade over the built-in resource folder (ConfigBase::
// ResourcesRoot()), addressed by the path inside that folder without extension, and over the
// host's own scene loading. No package, no versions, nothing to download. Keys with "..", an
// absolute path or a backslash are refused.
// Lifetime: owned by its maker; Release forgets what it loaded.

#include <memory>
#include <string>
#include <vector>

#include "framework/res/Res.h"

namespace fw {

class ResourcesRes : public Res {
 public:
  std::shared_ptr<IProgressResult<float>> Init() override;
  std::shared_ptr<IProgressResult<float, std::string>> CheckDownloadSize() override;
  std::shared_ptr<IProgressResult<DownloadProgress>> DownloadAssets() override;
  std::shared_ptr<void> LoadAssetSyncOfKind(const std::string& key, const AssetKind& kind) override;
  void Release() override { handles_.clear(); }

  std::size_t HandleCount() const { return handles_.size(); }

  // The asset at `key` as `kind`; nullptr when there is none or it is of another type.
  static std::shared_ptr<void> LoadBuiltIn(const std::string& key, const AssetKind& kind);

 protected:
  // References inside cloned templates resolve through LoadBuiltIn, as keys do.
  host::TemplateContext::AssetResolver Resolver() override;
  Routine loadAssetAsync(std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) override;
  Routine LoadSceneRoutine(std::shared_ptr<IProgressPromise<float, host::HostScene>> promise, std::string path,
                           host::LoadSceneMode loadSceneMode, bool allowSceneActivation) override;

 private:
  std::vector<std::shared_ptr<void>> handles_;
};

}  // namespace fw
