#pragma once

// Pools of the clones of one template the caller already holds: SinglePrefabPool<> for a node,
// SinglePrefabPool<TComponent> for a component on a node (its clones' TComponent). Allocated
// clones sit under the given parent (shown when autoActive); free clones wait, hidden when
// autoActive, under a node "POOL_<template name>" of the shared root "POOL".
//
// Lifetime: the pool owns its free clones (Dispose destroys them with its node); allocated clones
// are the caller's. A clone destroyed elsewhere while free is dropped, never handed out again,
// and a second Free of a free clone is refused (by the base pool).

#include <memory>
#include <string>

#include "framework/kernel/Pool.h"
#include "platform/core/Node.h"

namespace fw {

namespace detail {
// The shared "POOL" root, made again when it was destroyed.
host::Transform* SinglePrefabPoolRoot();

inline host::Node* NodeOf(const std::shared_ptr<host::Node>& n) { return n.get(); }
template <typename C>
host::Node* NodeOf(const std::shared_ptr<C>& c) {
  return c ? c->node() : nullptr;
}
}  // namespace detail

template <typename TComponent = void>
class SinglePrefabPool
    : public Pool<std::shared_ptr<std::conditional_t<std::is_void_v<TComponent>, host::Node, TComponent>>> {
 public:
  using Object = std::shared_ptr<std::conditional_t<std::is_void_v<TComponent>, host::Node, TComponent>>;
  using Base = Pool<Object>;
  using Hook = typename Base::Hook;

  SinglePrefabPool(Object prefab, int initCount = 0, Hook onAlloc = {}, Hook onFree = {}, Hook onDispose = {},
                   bool autoActive = true, host::Transform* parent = nullptr)
      : Base(MakeFactory(prefab, parent), 0, std::move(onAlloc), std::move(onFree), std::move(onDispose)),
        parent_(parent ? parent->node() : nullptr),
        hasParent_(parent != nullptr),
        autoActive_(autoActive) {
    host::Node* templateNode = detail::NodeOf(prefab);
    root_ = host::Node::Create("POOL_" + (templateNode ? templateNode->name() : std::string()));
    root_->SetParent(PrefabPoolRoot()->node(), true);
    this->InitCount = initCount;
    for (int i = 0; i < initCount; ++i) {
      Free(Allocate());
    }
  }

  static host::Transform* PrefabPoolRoot() { return detail::SinglePrefabPoolRoot(); }

  Object Allocate() override {
    // A free clone destroyed by someone else is not handed out.
    while (!this->CacheStack.empty() && !host::IsAlive(detail::NodeOf(this->CacheStack.back()))) {
      this->CacheStack.pop_back();
    }
    Object obj = Base::Allocate();
    if (host::Node* n = detail::NodeOf(obj)) {
      if (host::Node* p = parent_.Get()) {
        n->SetParent(p, true);
      } else if (!hasParent_ || !parent_.IsAlive()) {
        n->SetParent(nullptr, true);
      }
      if (autoActive_) {
        n->SetActive(true);
      }
    }
    return obj;
  }

  void Free(Object obj) override {
    host::Node* n = detail::NodeOf(obj);
    if (n == nullptr || n->IsDestroyed()) {
      return;
    }
    const std::size_t before = this->CacheStack.size();
    Base::Free(obj);
    if (this->CacheStack.size() == before) {
      return;  // refused
    }
    if (root_ && !root_->IsDestroyed()) {
      n->SetParent(root_.get(), true);
    }
    if (autoActive_) {
      n->SetActive(false);
    }
  }

  // Destroys the pool node with the free clones; the disposal hook is not called.
  void Dispose() override {
    if (root_) {
      host::Destroy(root_.get());
    }
    this->CacheStack.clear();
  }

  host::Transform* Root() const { return root_ ? root_->transform() : nullptr; }

 private:
  static std::function<Object()> MakeFactory(Object prefab, host::Transform* parent) {
    host::NodeRef parentRef(parent ? parent->node() : nullptr);
    return [prefab, parentRef]() -> Object {
      host::Node* templateNode = detail::NodeOf(prefab);
      if (templateNode == nullptr || templateNode->IsDestroyed()) {
        throw host::NodeError("SinglePrefabPool: the template node is gone");
      }
      auto clone = host::Instantiate(*templateNode, parentRef.Get(), false);
      if constexpr (std::is_void_v<TComponent>) {
        return clone;
      } else {
        return clone->template GetComponentShared<TComponent>();
      }
    };
  }

  host::NodeRef parent_;
  bool hasParent_ = false;
  bool autoActive_ = true;
  std::shared_ptr<host::Node> root_;
};

}  // namespace fw
