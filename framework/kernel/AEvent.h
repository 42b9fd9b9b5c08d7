#pragma once

// Event handlers. A handler class derives from AEvent<A> (A: a small value record) and is
// registered with one or more EventAttribute(sceneType). The bus makes one object per handler
// class and keeps it for its own life, so handlers hold no per-publication state.

#include <exception>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "framework/kernel/KObject.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

class EventAttribute : public AttributeOf<EventAttribute> {
 public:
  explicit EventAttribute(fw::SceneType sceneType) : sceneType_(sceneType) {}
  fw::SceneType SceneType() const { return sceneType_; }
  bool operator==(const EventAttribute&) const = default;

 private:
  fw::SceneType sceneType_;
};

// Shared-owned by the bus; a handler still waiting holds itself, so closing the game under it
// leaves it valid until it finishes.
class IEvent : public KObject, public std::enable_shared_from_this<IEvent> {
 public:
  // The class of the event record handled.
  virtual const std::type_info& Type() const = 0;
};

template <typename A>
class AEvent : public IEvent {
 public:
  const std::type_info& Type() const override { return typeid(A); }

  // The handler's work. The scene is held strongly for as long as the work runs.
  virtual KTask<> Run(std::shared_ptr<Scene> scene, A a) = 0;

  // Runs Run and logs its failure, thrown at once or through its task: never fails. A handler
  // that finishes at once costs no frame of its own here.
  KTask<> Handle(std::shared_ptr<Scene> scene, A a) {
    KTask<> task;
    try {
      task = Run(std::move(scene), std::move(a));
      if (task.IsCompleted()) {
        task.GetResult();
        return KTask<>::FromResult();
      }
    } catch (...) {
      Log::Error(std::current_exception());
      return KTask<>::FromResult();
    }
    return AwaitRun(std::move(task), weak_from_this().lock());
  }

 private:
  static KTask<> AwaitRun(KTask<> task, std::shared_ptr<IEvent> keepAlive) {
    try {
      co_await task;
    } catch (...) {
      Log::Error(std::current_exception());
    }
    keepAlive.reset();
  }
};

}  // namespace fw
