/*
 * Forwards each operation to one shared IRes, which is empty until Awake sets it. Release alone
 * tests for that, so every other forwarding call needs Awake to have run. The typed loads are
 * templates, so their bodies have to stay in this header.
 */
#pragma once

// `ResComponent`: the entity component through which a scene, a window manager or start-up owns
// one resource facade; every operation passes to it unchanged. Disposing the owning entity
// releases what was loaded through it.
// Lifetime: the facade is made when the component awakes and lives as long as the component.

#include <memory>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/res/IRes.h"

namespace fw {

class ResComponent : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  void Awake() override;
  void OnDestroy() override;

  // Start-up awaits this once on the root scene before any load.
  std::shared_ptr<IAsyncResult<>> Init();

  std::string HostServerURL() const { return res_->HostServerURL(); }
  void SetHostServerURL(std::string url) { res_->SetHostServerURL(std::move(url)); }
  std::string FallbackHostServerURL() const { return res_->FallbackHostServerURL(); }
  void SetFallbackHostServerURL(std::string url) { res_->SetFallbackHostServerURL(std::move(url)); }

  template <typename T>
  std::shared_ptr<AssetResult<T>> LoadAsset(const std::string& key) {
    return res_->LoadAsset<T>(key);
  }
  // T selects what the result carries, whereas the overloads without a template argument give the
  // cloned node itself.
  template <typename T>
  std::shared_ptr<AssetResult<T>> Instantiate(const std::string& key, host::Transform* parent,
                                              bool instantiateInWorldSpace) {
    return res_->Instantiate<T>(key, parent, instantiateInWorldSpace);
  }
  template <typename T>
  std::shared_ptr<AssetResult<T>> Instantiate(const std::string& key, const host::Vector3& localPosition,
                                              const host::Quaternion& localRotation, host::Transform* parent) {
    return res_->Instantiate<T>(key, localPosition, localRotation, parent);
  }
  std::shared_ptr<NodeResult> Instantiate(const std::string& key, const host::Vector3& localPosition,
                                          const host::Quaternion& localRotation, host::Transform* parent) {
    return res_->Instantiate(key, localPosition, localRotation, parent);
  }
  // A call with just a key lands here, since the placement overload has no defaults: the clone
  // then gets no parent.
  std::shared_ptr<NodeResult> Instantiate(const std::string& key, host::Transform* parent = nullptr,
                                          bool instantiateInWorldSpace = false) {
    return res_->Instantiate(key, parent, instantiateInWorldSpace);
  }
  std::shared_ptr<IProgressResult<float, host::HostScene>> LoadScene(const std::string& path,
                                                                      host::LoadSceneMode loadSceneMode,
                                                                      bool allowSceneActivation) {
    return res_->LoadScene(path, loadSceneMode, allowSceneActivation);
  }
  std::shared_ptr<IProgressResult<float, std::string>> CheckDownloadSize() { return res_->CheckDownloadSize(); }
  std::shared_ptr<IProgressResult<DownloadProgress>> DownloadAssets() { return res_->DownloadAssets(); }
  NodePtr InstantiateSync(const std::string& key, host::Transform* parent = nullptr,
                          bool instantiateInWorldSpace = false) {
    return res_->InstantiateSync(key, parent, instantiateInWorldSpace);
  }
  template <typename T>
  std::shared_ptr<T> LoadAssetSync(const std::string& key) {
    return res_->LoadAssetSync<T>(key);
  }
  // The null test lets OnDestroy run on a component that never awoke. The pointer is kept
  // afterwards, so the component still forwards to the same facade after a release.
  void Release() {
    if (res_) {
      res_->Release();
    }
  }
  void UnloadBundle() { res_->UnloadBundle(); }

  // Returns a reference to the member, so copy the pointer to keep the facade beyond this
  // component's life. Inside this class a plain Res means this method, yet Res::Create still finds
  // the class, because name lookup before "::" ignores functions.
  const std::shared_ptr<IRes>& Res() const { return res_; }

 private:
  // Set by Awake and not reset by Release.
  std::shared_ptr<IRes> res_;
};

}  // namespace fw
