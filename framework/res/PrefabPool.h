#pragma once

// `PrefabPool`: an entity that keeps the nodes its users give back, one cache per template path,
// hands the most recently returned node out again instead of cloning, and destroys cached nodes
// that stay unused too long or that exceed their cache's size.
//
// Templates are told apart by their path text (not a hash of it, so two paths never share a
// cache). A node is either handed out (its instance id is mapped to its path) or cached
// (inactive under the pool's root node). A second Free of a cached node is refused, and a
// cached node destroyed by someone else is dropped from its cache, never handed out.
// Lifetime: lives as long as its entity; disposing it destroys the root node with every cached
// node; nodes handed out are not touched, and a later Free destroys them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/res/IRes.h"

namespace fw {

class ResComponent;

class PrefabPool : public Entity,
                   public IAwakeSystem<ResComponent*>,
                   public IAwakeSystem<ResComponent*, std::string>,
                   public IUpdateSystem,
                   public IDestroySystem {
 public:
  struct DelayDestroyGo {
    float DestroyTime = 0.0f;
    NodePtr Go;
  };
  struct OnePrefab {
    std::string Path;
    float DelayDestroyTime = 100000.0f;
    std::int32_t MaxCount = 30;
    std::vector<DelayDestroyGo> Caches;  // oldest first

    void AddCache(const NodePtr& gameObject);
  };

  // The host's layer of "Default".
  static int DefaultLayer();

  void Awake(ResComponent* res) override;
  void Awake(ResComponent* res, std::string name) override;

  // A clone of the template, or the node freed last for that path (already complete). The empty
  // path gives a new empty node.
  std::shared_ptr<NodeResult> Allocate(const std::string& path);
  // As Allocate, synchronously; raises the facade's error when the clone fails.
  NodePtr AllocateSync(const std::string& path);
  // Gives a node back (see the header comment for the refused cases).
  void Free(host::Node* gameObject);
  void Free(const NodePtr& gameObject) { Free(gameObject.get()); }
  void SetCacheData(const std::string& path, float delayDestroyTime, std::int32_t maxCount);

  void Update(float deltaTime) override;
  void OnDestroy() override;

  host::Transform* Root() const;
  std::size_t CachedCount(const std::string& path) const;
  std::size_t HandedOutCount() const { return goInstanceId2Path_.size(); }

 private:
  OnePrefab& GetPrefab(const std::string& path);
  std::shared_ptr<NodeResult> Instantiate(const std::string& path);
  NodePtr InstantiateSync(const std::string& path);
  // The node freed last that is still alive; dead entries met on the way are dropped.
  NodePtr TakeCached(OnePrefab& one);
  bool IsCached(const host::Node* node) const;

  std::map<std::string, OnePrefab> path2Prefab_;
  std::unordered_map<int, std::string> goInstanceId2Path_;
  EntityRef<ResComponent> res_;
  NodePtr root_;
};

}  // namespace fw
