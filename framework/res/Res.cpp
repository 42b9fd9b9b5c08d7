/*
 * Starts each load as a host coroutine and hands the caller a result object at once, which the
 * routine completes later. Asynchronous cloning chains two results: an inner one for the template
 * load, whose completion callback clones, parents and places the node, and an outer one for the
 * caller that receives progress, the node or the error. The synchronous path does the same work in
 * one call and throws instead. The remaining code picks the facade to create and composes download
 * addresses.
 */
#include "framework/res/Res.h"

#include <stdexcept>
#include <utility>

#include "framework/res/FrameworkConfig.h"
#include "framework/res/PackageRes.h"
#include "framework/util/ApplicationHelper.h"
#include "platform/core/Application.h"

namespace fw {

Res::Factory& Res::DefaultResType() {
  // Built on first use and then shared by the whole process. Because the accessor returns a
  // reference, assigning to it changes what later Create calls make, while facades already made
  // stay as they are.
  static Factory factory = [] { return std::shared_ptr<IRes>(std::make_shared<PackageRes>()); };
  return factory;
}

std::shared_ptr<IRes> Res::Create() { return DefaultResType()(); }

// The caller's makeResult supplies the typed result, while loadAssetAsync sees just the untyped
// promise, so one virtual routine serves every asset type.
std::shared_ptr<IProgressPromise<float>> Res::LoadAssetOfKind(const std::string& key, const AssetKind& kind,
                                                              ResultFactory makeResult) {
  auto promise = makeResult("LoadAsset", true);
  Executors::RunOnCoroutineNoReturn(loadAssetAsync(key, kind, promise));
  return promise;
}

std::shared_ptr<IProgressResult<float, host::HostScene>> Res::LoadScene(const std::string& path,
                                                                         host::LoadSceneMode loadSceneMode,
                                                                         bool allowSceneActivation) {
  auto promise = ProgressResult<float, host::HostScene>::Create("LoadScene", true, true);
  Executors::RunOnCoroutineNoReturn(LoadSceneRoutine(promise, path, loadSceneMode, allowSceneActivation));
  return promise;
}

NodePtr Res::Clone(const PrefabAsset& prefab) {
  host::TemplateContext context(prefab.key(), Resolver());
  NodePtr node = host::InstantiateTemplate(prefab.Template(), nullptr, context);
  node->SetName(prefab.name() + "(Clone)");
  return node;
}

using NodeProgress = ProgressResult<float, NodePtr>;

std::shared_ptr<NodeResult> Res::Instantiate(const std::string& key, host::Transform* parent,
                                             bool instantiateInWorldSpace) {
  return InstantiateAsync(key, parent, instantiateInWorldSpace, nullptr);
}

std::shared_ptr<NodeResult> Res::Instantiate(const std::string& key, const host::Vector3& localPosition,
                                             const host::Quaternion& localRotation, host::Transform* parent) {
  // The position and rotation are captured by value because the lambda runs after the load, when
  // the caller's references may be gone. It runs after parenting, so both values are relative to
  // the new parent.
  return InstantiateAsync(key, parent, true, [localPosition, localRotation](const NodePtr& node) {
    node->transform()->SetLocalPosition(localPosition);
    node->transform()->SetLocalRotation(localRotation);
  });
}

std::shared_ptr<NodeResult> Res::InstantiateAsync(const std::string& key, host::Transform* parent,
                                                  bool instantiateInWorldSpace, Placement place) {
  // The raw parent pointer may dangle by the time the load ends, so a NodeRef tracks the node.
  // hasParent separates "no parent was asked for" from "the parent was destroyed meanwhile", which
  // leave the same null behind.
  host::NodeRef parentRef(parent ? parent->node() : nullptr);
  const bool hasParent = parent != nullptr;
  auto result = NodeProgress::Create("Instantiate", true, true);
  auto load = ProgressResult<float, std::shared_ptr<PrefabAsset>>::Create("Instantiate", true, true);
  std::weak_ptr<NodeProgress> weak = result;
  // Both callbacks are attached before the routine starts, so no progress or completion can come
  // before them.
  load->Callbackable()->OnProgressCallback([weak](const float& p) {
    if (auto r = weak.lock()) {
      r->UpdateProgress(p);
    }
  });
  std::weak_ptr<Res> weakSelf = weak_from_this();
  load->Callbackable()->OnCallback([result, weakSelf, key, parentRef, hasParent, instantiateInWorldSpace,
                                    place = std::move(place)](
                                       IProgressResult<float, std::shared_ptr<PrefabAsset>>& done) {
    // A cancelled outer result does not stop the inner load; it only keeps the clone from being
    // made.
    if (result->IsCancelled()) {
      return;
    }
    if (done.Exception()) {
      result->SetException(done.Exception());
      return;
    }
    try {
      auto self = weakSelf.lock();
      auto prefab = done.Result();
      // A load can succeed with a null asset, so this is checked apart from the load's exception.
      if (!prefab) {
        throw std::runtime_error("asset " + key + " is not a node template");
      }
      if (!self) {
        throw std::runtime_error("the resource facade that loaded " + key + " is gone");
      }
      if (hasParent && !parentRef.IsAlive()) {
        throw std::runtime_error("the parent of the clone of " + key + " was destroyed");
      }
      NodePtr node = self->Clone(*prefab);
      if (host::Node* p = parentRef.Get()) {
        node->SetParent(p, instantiateInWorldSpace);
      }
      if (place) {
        place(node);
      }
      result->SetResult(node);
    } catch (...) {
      result->SetException(std::current_exception());
    }
  });
  Executors::RunOnCoroutineNoReturn(loadAssetAsync(key, AssetKind::Of<PrefabAsset>(), load));
  return result;
}

// Throws when no template is found, where Instantiate would report the failure through its result.
NodePtr Res::InstantiateSync(const std::string& key, host::Transform* parent, bool instantiateInWorldSpace) {
  auto prefab = LoadAssetSync<PrefabAsset>(key);
  if (!prefab) {
    throw host::NodeError("The Object you want to instantiate is null. (node template " + key + ")");
  }
  NodePtr node = Clone(*prefab);
  if (parent != nullptr) {
    node->SetParent(parent->node(), instantiateInWorldSpace);
  }
  return node;
}

// hostServer must come without a trailing slash: "H", platform folder "P" and version "1.2" give
// "H/CDN/P/1.2", but "H/" would give "H//CDN/P/1.2".
std::string Res::CdnUrl(const std::string& hostServer) {
  // Without a stored settings asset the defaults apply, rather than an address with no version.
  auto config = ConfigBase::Load<FrameworkRuntimeConfig>();
  const std::string version = config ? config->GameVersion : FrameworkRuntimeConfig().GameVersion;
  return hostServer + "/CDN/" + ApplicationHelper::GetPlatformPath(host::Application::platform()) +
         "/" + version;
}

std::string Res::DownloadUrl() const { return CdnUrl(HostServerURL()); }

std::string Res::FallbackDownloadUrl() const { return CdnUrl(FallbackHostServerURL()); }

}  // namespace fw
