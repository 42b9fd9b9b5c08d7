/*
 * Hands out nodes by template path and takes them back for reuse. Allocate and AllocateSync try
 * the path's cache first and clone through the resource component only when it holds no live node;
 * both then record the node's instance id with its path. Free depends on that record to find the
 * cache the node belongs to, and erases it as the node is parked. Update thins the caches by age,
 * while AddCache limits them by count.
 */
#include "framework/res/PrefabPool.h"

#include <stdexcept>

#include "framework/kernel/Log.h"
#include "framework/res/ResComponent.h"
#include "platform/core/Application.h"

namespace fw {

// The layer is looked up on the first call and kept in a function-local static, so later calls
// cost no lookup by name.
int PrefabPool::DefaultLayer() {
  static const int layer = host::NameToLayer("Default");
  return layer;
}

// At the limit the incoming node is destroyed and the parked ones stay; a MaxCount of 0 therefore
// turns caching off for the path. The expiry is fixed here: a node freed at time 12 with a delay
// of 5 gets DestroyTime 17. Appending at the back keeps the order that TakeCached relies on.
void PrefabPool::OnePrefab::AddCache(const NodePtr& gameObject) {
  if (static_cast<std::int32_t>(Caches.size()) >= MaxCount) {
    host::Destroy(gameObject.get());
    return;
  }
  Caches.push_back(DelayDestroyGo{host::Time::time() + DelayDestroyTime, gameObject});
}

void PrefabPool::Awake(ResComponent* res) {
  res_ = EntityRef<ResComponent>(res);
  path2Prefab_.clear();
  goInstanceId2Path_.clear();
  root_ = host::Node::Create("PrefabPool");
}

void PrefabPool::Awake(ResComponent* res, std::string name) {
  Awake(res);
  root_->SetName(std::move(name));
}

host::Transform* PrefabPool::Root() const { return root_ ? root_->transform() : nullptr; }

// Creates the entry with default limits on first use. The returned reference stays valid while
// other paths are added, because std::map does not move its elements.
PrefabPool::OnePrefab& PrefabPool::GetPrefab(const std::string& path) {
  auto it = path2Prefab_.find(path);
  if (it == path2Prefab_.end()) {
    it = path2Prefab_.emplace(path, OnePrefab{}).first;
    it->second.Path = path;
  }
  return it->second;
}

// Problems are reported through the result instead of being thrown, so Allocate can treat a lost
// resource component like a failed clone. InstantiateSync throws for the same case.
std::shared_ptr<NodeResult> PrefabPool::Instantiate(const std::string& path) {
  if (path.empty()) {
    auto result = ProgressResult<float, NodePtr>::Create("Instantiate", true, true);
    result->SetResult(host::Node::Create());
    return result;
  }
  ResComponent* res = res_.Get();
  if (res == nullptr) {
    auto result = ProgressResult<float, NodePtr>::Create("Instantiate", true, true);
    result->SetException("node-template pool " + (root_ ? root_->name() : std::string()) +
                         ": its resource component is gone (template " + path + ")");
    return result;
  }
  return res->Instantiate(path, nullptr, false);
}

NodePtr PrefabPool::InstantiateSync(const std::string& path) {
  if (path.empty()) {
    return host::Node::Create();
  }
  ResComponent* res = res_.Get();
  if (res == nullptr) {
    throw std::runtime_error("node-template pool: its resource component is gone (template " + path + ")");
  }
  return res->InstantiateSync(path, nullptr, false);
}

// Takes from the back, where the newest entry is. The pointer is moved out before pop_back
// destroys its entry, and the loop goes on past nodes that were destroyed while parked.
NodePtr PrefabPool::TakeCached(OnePrefab& one) {
  while (!one.Caches.empty()) {
    NodePtr node = std::move(one.Caches.back().Go);
    one.Caches.pop_back();
    if (host::IsAlive(node.get())) {
      return node;
    }
  }
  return nullptr;
}

// Walks the caches of every path, so its cost grows with the number of parked nodes. Free calls it
// only for a node without an id record.
bool PrefabPool::IsCached(const host::Node* node) const {
  for (const auto& [path, one] : path2Prefab_) {
    for (const auto& entry : one.Caches) {
      if (entry.Go.get() == node) {
        return true;
      }
    }
  }
  return false;
}

std::shared_ptr<NodeResult> PrefabPool::Allocate(const std::string& path) {
  OnePrefab& one = GetPrefab(path);
  if (NodePtr node = TakeCached(one)) {
    auto result = ProgressResult<float, NodePtr>::Create("Allocate", true, true);
    // A previous user may have changed the layer, so a reused node is put back on the default one.
    // A fresh clone keeps the layer it was created with.
    node->SetLayer(DefaultLayer());
    goInstanceId2Path_[node->GetInstanceID()] = path;
    result->SetResult(node);
    return result;
  }
  auto result = Instantiate(path);
  // The clone may finish after the pool is gone, so the callback holds an EntityRef, not a bare
  // this, and does nothing when the reference is empty or the clone failed. Until it runs, the
  // node has no id record.
  EntityRef<PrefabPool> self(this);
  result->Callbackable()->OnCallback([self, path](IProgressResult<float, NodePtr>& done) {
    PrefabPool* pool = self.Get();
    if (pool == nullptr || done.Exception()) {
      return;
    }
    if (NodePtr node = done.Result()) {
      pool->goInstanceId2Path_[node->GetInstanceID()] = path;
    }
  });
  return result;
}

NodePtr PrefabPool::AllocateSync(const std::string& path) {
  OnePrefab& one = GetPrefab(path);
  NodePtr node = TakeCached(one);
  if (node) {
    node->SetLayer(DefaultLayer());
  } else {
    node = InstantiateSync(path);
  }
  goInstanceId2Path_[node->GetInstanceID()] = path;
  return node;
}

void PrefabPool::Free(host::Node* gameObject) {
  if (IsDisposed()) {
    if (gameObject != nullptr) {
      host::Destroy(gameObject);
    }
    return;
  }
  if (gameObject == nullptr || gameObject->IsDestroyed()) {
    return;
  }
  auto it = goInstanceId2Path_.find(gameObject->GetInstanceID());
  if (it == goInstanceId2Path_.end()) {
    // A node freed twice is still listed in its cache: destroying it would leave a dead entry
    // behind, and keeping two entries would hand it out twice.
    if (IsCached(gameObject)) {
      Log::Warning("对象已经回收到对象池了===" + gameObject->name());
      return;
    }
    Log::Warning("对象不是通过对象池取出来的===" + gameObject->name());
    host::Destroy(gameObject);
    return;
  }
  // Copied, not referenced: the erase on the next line destroys the string inside the map entry.
  const std::string path = it->second;
  goInstanceId2Path_.erase(it);
  auto one = path2Prefab_.find(path);
  if (one == path2Prefab_.end()) {
    Log::Error("???取出来的怎么会么有呢");
    return;
  }
  // The root lives in the scene and may have gone with it: a node parked under a dead root
  // would die with it (or refuse the move), so a new root takes over.
  if (!host::IsAlive(root_.get())) {
    root_ = host::Node::Create(root_ ? root_->name() : std::string("PrefabPool"));
  }
  gameObject->SetParent(root_.get(), true);
  gameObject->SetActive(false);
  one->second.AddCache(gameObject->shared());
}

// Affects later frees only. Nodes already parked keep the DestroyTime they were given, and a
// smaller maxCount does not trim a cache that is already larger.
void PrefabPool::SetCacheData(const std::string& path, float delayDestroyTime, std::int32_t maxCount) {
  OnePrefab& one = GetPrefab(path);
  one.MaxCount = maxCount;
  one.DelayDestroyTime = delayDestroyTime;
}

void PrefabPool::Update(float) {
  const float now = host::Time::time();
  for (auto& [path, one] : path2Prefab_) {
    auto& caches = one.Caches;
    // The index moves on only when nothing was erased, since an erase shifts the next entry into
    // the current position.
    for (std::size_t i = 0; i < caches.size();) {
      if (!host::IsAlive(caches[i].Go.get())) {
        caches.erase(caches.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (caches[i].DestroyTime < now) {
        host::Destroy(caches[i].Go.get());
        caches.erase(caches.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

void PrefabPool::OnDestroy() {
  if (root_) {
    host::Destroy(root_.get());
    root_.reset();
  }
  path2Prefab_.clear();
  goInstanceId2Path_.clear();
}

// Looks the path up without creating an entry. Nodes destroyed by others still count until Update
// or TakeCached drops them.
std::size_t PrefabPool::CachedCount(const std::string& path) const {
  auto it = path2Prefab_.find(path);
  return it == path2Prefab_.end() ? 0 : it->second.Caches.size();
}

}  // namespace fw
