#pragma once

// The resource facade every caller loads through: assets by key, clones of node templates,
// host scenes, and the download of a newer package. Sections: asset kinds · DownloadProgress ·
// IRes.
//
// C++ has no virtual templates: the typed operations (LoadAsset<T>, Instantiate<T>,
// LoadAssetSync<T>) are fronts over virtual operations that take an AssetKind, the run-time
// descriptor of T. Assets travel as std::shared_ptr<T>; an absent asset is nullptr.
// Lifetime: an IRes is owned by its maker (a ResComponent, the audio manager, the table
// loader) through std::shared_ptr; the results it returns stay valid after it is gone.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "framework/async/ProgressResult.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

namespace fw {

// ---------------------------------------------------------------------------------- asset kinds
// A text asset (".json", ".txt", ...): its bytes as text.
class TextAsset {
 public:
  TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  std::string text_;
};

// A loaded node template (".prefab"): cloned by Instantiate, never placed in the tree itself.
class PrefabAsset {
 public:
  PrefabAsset(std::string key, host::NodeTemplate tmpl) : key_(std::move(key)), template_(std::move(tmpl)) {}
  const std::string& key() const { return key_; }
  const std::string& name() const { return template_.name; }
  const host::NodeTemplate& Template() const { return template_; }

 private:
  std::string key_;
  host::NodeTemplate template_;
};

// The run-time descriptor of an asset type T: its type and how a decoded asset becomes the value
// a typed result holds (std::shared_ptr<T> in a std::any).
struct AssetKind {
  std::type_index type;
  std::string typeName;
  std::function<std::any(const std::shared_ptr<void>&)> box;

  template <typename T>
  static AssetKind Of() {
    return AssetKind{typeid(T), std::string(TypeName<T>()), [](const std::shared_ptr<void>& p) {
                       return std::any(std::static_pointer_cast<T>(p));
                     }};
  }
};

// ----------------------------------------------------------------------------- DownloadProgress
struct DownloadProgress {
  DownloadProgress() = default;
  DownloadProgress(std::string downloadedSize, std::string totalSize, std::string downloadSpeed, float progress)
      : DownloadedSize(std::move(downloadedSize)),
        TotalSize(std::move(totalSize)),
        DownloadSpeed(std::move(downloadSpeed)),
        Progress(progress) {}

  std::string DownloadedSize;
  std::string TotalSize;
  std::string DownloadSpeed;
  float Progress = 0.0f;

  std::string ToString() const { return DownloadedSize + "/" + TotalSize + "  " + DownloadSpeed; }
};

// ------------------------------------------------------------------------------------------ IRes
using NodePtr = std::shared_ptr<host::Node>;
using NodeResult = IProgressResult<float, NodePtr>;
template <typename T>
using AssetResult = IProgressResult<float, std::shared_ptr<T>>;

class IRes {
 public:
  virtual ~IRes() = default;

  virtual std::shared_ptr<IProgressResult<float>> Init() = 0;
  virtual std::string HostServerURL() const = 0;
  virtual void SetHostServerURL(std::string url) = 0;
  virtual std::string FallbackHostServerURL() const = 0;
  virtual void SetFallbackHostServerURL(std::string url) = 0;

  template <typename T>
  std::shared_ptr<AssetResult<T>> LoadAsset(const std::string& key) {
    return std::dynamic_pointer_cast<AssetResult<T>>(LoadAssetOfKind(key, AssetKind::Of<T>(), MakeTypedResult<T>));
  }

  // A component T of a clone of the template; T absent on the clone gives nullptr.
  template <typename T>
  std::shared_ptr<AssetResult<T>> Instantiate(const std::string& key, host::Transform* parent,
                                              bool instantiateInWorldSpace);
  template <typename T>
  std::shared_ptr<AssetResult<T>> Instantiate(const std::string& key, const host::Vector3& localPosition,
                                              const host::Quaternion& localRotation, host::Transform* parent);

  virtual std::shared_ptr<NodeResult> Instantiate(const std::string& key, const host::Vector3& localPosition,
                                                  const host::Quaternion& localRotation, host::Transform* parent) = 0;
  virtual std::shared_ptr<NodeResult> Instantiate(const std::string& key, host::Transform* parent,
                                                  bool instantiateInWorldSpace) = 0;
  virtual std::shared_ptr<IProgressResult<float, host::HostScene>> LoadScene(const std::string& path,
                                                                              host::LoadSceneMode loadSceneMode,
                                                                              bool allowSceneActivation) = 0;
  virtual std::shared_ptr<IProgressResult<float, std::string>> CheckDownloadSize() = 0;
  virtual std::shared_ptr<IProgressResult<DownloadProgress>> DownloadAssets() = 0;
  virtual NodePtr InstantiateSync(const std::string& key, host::Transform* parent, bool instantiateInWorldSpace) = 0;

  template <typename T>
  std::shared_ptr<T> LoadAssetSync(const std::string& key) {
    return std::static_pointer_cast<T>(LoadAssetSyncOfKind(key, AssetKind::Of<T>()));
  }

  virtual void Release() = 0;
  virtual void UnloadBundle() = 0;

  // The untyped cores of the typed fronts. `makeResult` makes the pooled typed result.
  using ResultFactory = std::shared_ptr<IProgressPromise<float>> (*)(const char* name, bool fromPool);
  virtual std::shared_ptr<IProgressPromise<float>> LoadAssetOfKind(const std::string& key, const AssetKind& kind,
                                                                   ResultFactory makeResult) = 0;
  virtual std::shared_ptr<void> LoadAssetSyncOfKind(const std::string& key, const AssetKind& kind) = 0;

  // The component T of the clone `inner` makes; cancelling it cancels the clone.
  template <typename T>
  static std::shared_ptr<AssetResult<T>> ComponentOfClone(std::shared_ptr<NodeResult> inner);
  template <typename T>
  static std::shared_ptr<IProgressPromise<float>> MakeTypedResult(const char* name, bool fromPool) {
    return ProgressResult<float, std::shared_ptr<T>>::Create(name, fromPool, true);
  }
};

// ------------------------------------------------------------------------------ typed clones
template <typename T>
std::shared_ptr<AssetResult<T>> IRes::Instantiate(const std::string& key, host::Transform* parent,
                                                  bool instantiateInWorldSpace) {
  return ComponentOfClone<T>(Instantiate(key, parent, instantiateInWorldSpace));
}

template <typename T>
std::shared_ptr<AssetResult<T>> IRes::Instantiate(const std::string& key, const host::Vector3& localPosition,
                                                  const host::Quaternion& localRotation, host::Transform* parent) {
  return ComponentOfClone<T>(Instantiate(key, localPosition, localRotation, parent));
}

template <typename T>
std::shared_ptr<AssetResult<T>> IRes::ComponentOfClone(std::shared_ptr<NodeResult> inner) {
  // Made new, not pooled: the caller may keep it past any reuse of pooled results.
  auto result = ProgressResult<float, std::shared_ptr<T>>::Create("Instantiate", false, true);
  std::weak_ptr<NodeResult> weakInner = inner;
  result->Callbackable()->OnCallback([weakInner](IProgressResult<float, std::shared_ptr<T>>& done) {
    if (done.IsCancelled()) {
      if (auto i = weakInner.lock()) {
        i->Cancel();
      }
    }
  });
  std::weak_ptr<ProgressResult<float, std::shared_ptr<T>>> weak = result;
  inner->Callbackable()->OnProgressCallback([weak](const float& p) {
    if (auto r = weak.lock()) {
      r->UpdateProgress(p);
    }
  });
  inner->Callbackable()->OnCallback([result](IProgressResult<float, NodePtr>& done) {
    if (done.Exception()) {
      if (!result->IsCancelled()) {
        result->SetException(done.Exception());
      }
      return;
    }
    NodePtr node = done.Result();
    if (result->IsCancelled()) {
      if (node) {
        host::Destroy(node.get());
      }
      return;
    }
    result->SetResult(node ? node->template GetComponentShared<T>() : nullptr);
  });
  return result;
}

}  // namespace fw
