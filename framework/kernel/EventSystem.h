#pragma once

// The kernel's hub. Sections:
//   type registry  - Add / GetTypes / GetTypesAndAttribute / GetType (TypeRegistry.h)
//   entity systems - hook dispatch, the phase queues and their passes
//   event bus      - InitType, Publish, PublishAsync, Invoke
//
// Lifetime: a service owned by Game, registered first so that it runs first in every phase. It
// owns the handler objects made by InitType for its whole life. The phase queues hold entity ids,
// not references: an id leaves a queue when a pass finds its entity gone or disposed.
//
// Failure rule: an exception from one entity hook or one event handler is logged at error level
// and the pass (or publication) goes on with the next callee in its normal order. The awake hook
// is the exception: the creation call fails with its error and the new entity is disposed.

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/AInvokeHandler.h"
#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/KTaskHelper.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/RingQueue.h"
#include "framework/kernel/Scene.h"
#include "framework/kernel/Singleton.h"
#include "framework/kernel/TypeName.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

class EventSystem : public Singleton<EventSystem>,
                    public ISingletonUpdate,
                    public ISingletonLateUpdate,
                    public ISingletonRendererUpdate,
                    public ISingletonFixedUpdate {
 public:
  using IdQueue = RingQueue<std::int64_t>;

  struct EventInfo {
    IEvent* iEvent;
    fw::SceneType sceneType;
  };

  EventSystem() = default;

  // ---- type registry
  void Add(const TypeList& types) { registry_.Add(types); }
  const TypeRegistry& Registry() const { return registry_; }
  const std::vector<const TypeInfo*>& GetTypes(std::type_index attributeType) const {
    return registry_.GetTypes(attributeType);
  }
  template <typename A>
  const std::vector<const TypeInfo*>& GetTypes() const {
    return registry_.GetTypes<A>();
  }
  const std::vector<TypeAndAttribute>& GetTypesAndAttribute(std::type_index attributeType) const {
    return registry_.GetTypesAndAttribute(attributeType);
  }
  template <typename A>
  std::vector<std::pair<const A*, const TypeInfo*>> GetTypesAndAttribute() const {
    return registry_.GetTypesAndAttribute<A>();
  }
  const auto& GetTypes() const { return registry_.GetTypes(); }
  const TypeInfo& GetType(const std::string& typeName) const { return registry_.GetType(typeName); }

  // ---- entity systems: dispatch (no state needed, so they also work without the service)
  void RegisterSystem(Entity& component);
  template <typename... P, typename... Args>
  static void Awake(Entity& component, Args&&... args) {
    if (auto* system = dynamic_cast<IAwakeSystem<P...>*>(&component)) {
      try {
        system->Awake(std::forward<Args>(args)...);
      } catch (...) {
        Entity::AbandonCreation(component);
        throw;
      }
    }
  }
  // Queues the start hook for the next renderer phase.
  void Start(Entity& entity);
  static void Destroy(Entity& component);
  static void Deserialize(Entity& component);
  static void AddComponent(Entity& entity, Entity& component);
  static void GetComponent(Entity& entity, Entity& component);

  // Slots 0 to 5; None and Max are refused (std::out_of_range).
  const IdQueue& GetQueueByIndex(InstanceQueueIndex index) const;
  std::size_t StartQueueCount() const { return startQueue_.size(); }

  void Update(float deltaTime) override;
  void LateUpdate(float deltaTime) override;
  void RendererUpdate(float deltaTime) override;
  void FixedUpdate(float deltaTime) override;

  // ---- event bus
  // Builds the handler tables from the registry; refused while a publication runs.
  void InitType();

  // Starts every handler of T registered for Root or for the scene's type; does not wait.
  template <typename T>
  void Publish(Scene& scene, T a) {
    auto it = allEvents_.find(typeid(T));
    if (it == allEvents_.end()) {
      return;
    }
    const fw::SceneType sceneType = scene.SceneType();
    auto shared = std::static_pointer_cast<Scene>(scene.weak_from_this().lock());
    if (!shared) {
      Log::Error("event error: scene not owned by a shared_ptr: " + scene.Name());
      return;
    }
    PublishGuard guard(*this);
    for (const EventInfo& info : it->second) {
      if (info.sceneType != fw::SceneType::Root && info.sceneType != sceneType) {
        continue;
      }
      auto* handler = dynamic_cast<AEvent<T>*>(info.iEvent);
      if (handler == nullptr) {
        Log::Error("event error: " + RuntimeTypeName(typeid(*info.iEvent)));
        continue;
      }
      handler->Handle(shared, a).Coroutine();
    }
  }

  // As Publish; the task completes when every started handler has finished.
  template <typename T>
  KTask<> PublishAsync(Scene& scene, T a) {
    auto shared = std::static_pointer_cast<Scene>(scene.weak_from_this().lock());
    if (!shared && allEvents_.count(typeid(T)) != 0) {
      Log::Error("event error: scene not owned by a shared_ptr: " + scene.Name());
    }
    return PublishAndWait(std::move(shared), std::move(a));
  }

  template <typename A>
  void Invoke(int type, A args) {
    IInvoke* found = FindInvoke(typeid(A), type, TypeName<A>());
    auto* handler = dynamic_cast<AInvokeHandler<A>*>(found);
    if (handler == nullptr) {
      throw std::runtime_error(fmt::format("Invoke error, not AInvokeHandler: {0} {1}", TypeName<A>(), type));
    }
    handler->Handle(std::move(args));
  }
  template <typename A>
  void Invoke(A args) {
    Invoke<A>(0, std::move(args));
  }
  template <typename A, typename T>
  T Invoke(int type, A args) {
    IInvoke* found = FindInvoke(typeid(A), type, TypeName<A>());
    auto* handler = dynamic_cast<AInvokeHandler<A, T>*>(found);
    if (handler == nullptr) {
      throw std::runtime_error(fmt::format("Invoke error, not AInvokeHandler: {0} {1}", TypeName<T>(), type));
    }
    return handler->Handle(std::move(args));
  }
  template <typename A, typename T>
  T Invoke(A args) {
    return Invoke<A, T>(0, std::move(args));
  }

  // The handlers of T in registration order (diagnostics and tests).
  template <typename T>
  std::size_t HandlerCount() const {
    auto it = allEvents_.find(typeid(T));
    return it == allEvents_.end() ? 0 : it->second.size();
  }

 private:
  struct PublishGuard {
    explicit PublishGuard(EventSystem& system) : system_(system) { ++system_.publishDepth_; }
    ~PublishGuard() { --system_.publishDepth_; }
    PublishGuard(const PublishGuard&) = delete;
    PublishGuard& operator=(const PublishGuard&) = delete;
    EventSystem& system_;
  };

  template <typename T>
  KTask<> PublishAndWait(std::shared_ptr<Scene> scene, T a) {
    auto it = allEvents_.find(typeid(T));
    if (it == allEvents_.end() || !scene) {
      co_return;
    }
    std::vector<KTask<>> tasks;
    {
      PublishGuard guard(*this);
      for (const EventInfo& info : it->second) {
        if (info.sceneType != fw::SceneType::Root && info.sceneType != scene->SceneType()) {
          continue;
        }
        auto* handler = dynamic_cast<AEvent<T>*>(info.iEvent);
        if (handler == nullptr) {
          Log::Error("event error: " + RuntimeTypeName(typeid(*info.iEvent)));
          continue;
        }
        tasks.push_back(handler->Handle(scene, a));
      }
    }
    try {
      co_await KTaskHelper::WaitAll(std::move(tasks));
    } catch (...) {
      Log::Error(std::current_exception());
    }
  }

  void RunPass(InstanceQueueIndex index, float deltaTime);
  IInvoke* FindInvoke(std::type_index argumentType, int type, std::string_view argumentName) const;

  TypeRegistry registry_;
  std::array<IdQueue, static_cast<std::size_t>(InstanceQueueIndex::Max)> queues_;
  IdQueue startQueue_;
  std::vector<std::shared_ptr<KObject>> handlers_;
  std::unordered_map<std::type_index, std::vector<EventInfo>> allEvents_;
  std::unordered_map<std::type_index, std::unordered_map<int, std::shared_ptr<IInvoke>>> allInvokes_;
  int publishDepth_ = 0;
};

}  // namespace fw
