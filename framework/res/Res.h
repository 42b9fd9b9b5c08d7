#pragma once

// `Res`: the abstract base of the resource facades. It owns the choice of implementation
// (`DefaultResType`, the asset-package one unless replaced), runs an implementation's step
// routines as host coroutines that complete pooled progress results, and builds every cloning
// operation on top of asset loading, so an implementation only has to load.
//
// Lifetime: made by Create and owned by the caller through std::shared_ptr. Running routines
// hold the facade they belong to, so a facade dropped during a load stays alive until it ends.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/async/Executors.h"
#include "framework/res/IRes.h"

namespace fw {

class Res : public IRes, public std::enable_shared_from_this<Res> {
 public:
  using Factory = std::function<std::shared_ptr<IRes>()>;

  // The class Create instantiates; PackageRes unless a caller sets another.
  static Factory& DefaultResType();
  // A new facade of DefaultResType on every call.
  static std::shared_ptr<IRes> Create();

  std::shared_ptr<IProgressPromise<float>> LoadAssetOfKind(const std::string& key, const AssetKind& kind,
                                                           ResultFactory makeResult) override;
  std::shared_ptr<NodeResult> Instantiate(const std::string& key, const host::Vector3& localPosition,
                                          const host::Quaternion& localRotation, host::Transform* parent) override;
  std::shared_ptr<NodeResult> Instantiate(const std::string& key, host::Transform* parent,
                                          bool instantiateInWorldSpace) override;
  using IRes::Instantiate;
  std::shared_ptr<IProgressResult<float, host::HostScene>> LoadScene(const std::string& path,
                                                                      host::LoadSceneMode loadSceneMode,
                                                                      bool allowSceneActivation) override;
  NodePtr InstantiateSync(const std::string& key, host::Transform* parent, bool instantiateInWorldSpace) override;
  void UnloadBundle() override {}
  std::string HostServerURL() const override { return hostServerURL_; }
  void SetHostServerURL(std::string url) override { hostServerURL_ = std::move(url); }
  std::string FallbackHostServerURL() const override { return fallbackHostServerURL_; }
  void SetFallbackHostServerURL(std::string url) override { fallbackHostServerURL_ = std::move(url); }

  // Clones a loaded template at the top of the scene; its references resolve through Resolver().
  NodePtr Clone(const PrefabAsset& prefab);

  // Host, "/CDN/", platform folder, "/", game version.
  std::string DownloadUrl() const;
  std::string FallbackDownloadUrl() const;
  static std::string CdnUrl(const std::string& hostServer);

 protected:
  using Routine = std::shared_ptr<host::IEnumerator>;
  virtual Routine loadAssetAsync(std::string key, AssetKind kind, std::shared_ptr<IProgressPromise<float>> promise) = 0;
  virtual Routine LoadSceneRoutine(std::shared_ptr<IProgressPromise<float, host::HostScene>> promise, std::string path,
                                   host::LoadSceneMode loadSceneMode, bool allowSceneActivation) = 0;
  // The asset lookup of cloned templates' references.
  virtual host::TemplateContext::AssetResolver Resolver() = 0;

 private:
  using Placement = std::function<void(const NodePtr&)>;
  // Loads key's template and clones it under parent; place (if any) then adjusts the parented clone.
  std::shared_ptr<NodeResult> InstantiateAsync(const std::string& key, host::Transform* parent,
                                               bool instantiateInWorldSpace, Placement place);

  std::string hostServerURL_;
  std::string fallbackHostServerURL_;
};

}  // namespace fw
