/*
 * Runs entity hooks and builds the tables through which events and invocations find their
 * handlers. Registration caches an entity's phase interfaces on the entity and queues its id; a
 * phase pass turns the ids back into entities through Root, so a vanished entity is just a lookup
 * that fails. Start hooks wait in a separate one-shot queue that the renderer phase empties first.
 * InitType needs the registry filled beforehand, and FindInvoke reads what it built.
 */
#include "framework/kernel/EventSystem.h"

#include "framework/kernel/Root.h"

namespace fw {

// ---- entity systems

void EventSystem::RegisterSystem(Entity& component) {
  // The casts are done once here, because RunPass reads these pointers for the queued entities and
  // does no cast itself.
  auto& hooks = component.hooks_;
  hooks.update = dynamic_cast<IUpdateSystem*>(&component);
  hooks.late = dynamic_cast<ILateUpdateSystem*>(&component);
  hooks.renderer = dynamic_cast<IRendererUpdateSystem*>(&component);
  hooks.fixed = dynamic_cast<IFixedUpdateSystem*>(&component);
  // This must be an id that Root can resolve, since RunPass looks entities up by it; the plain Id
  // serves only while RegisteredId is 0.
  const std::int64_t id = component.RegisteredId() != 0 ? component.RegisteredId() : component.Id();
  // Queue order follows the phase map: update, late, renderer, fixed.
  if (hooks.update != nullptr) {
    queues_[static_cast<std::size_t>(InstanceQueueIndex::Update)].push_back(id);
  }
  if (hooks.late != nullptr) {
    queues_[static_cast<std::size_t>(InstanceQueueIndex::LateUpdate)].push_back(id);
  }
  if (hooks.renderer != nullptr) {
    queues_[static_cast<std::size_t>(InstanceQueueIndex::RendererUpdate)].push_back(id);
  }
  if (hooks.fixed != nullptr) {
    queues_[static_cast<std::size_t>(InstanceQueueIndex::FixedUpdate)].push_back(id);
  }
}

void EventSystem::Start(Entity& entity) {
  if (dynamic_cast<IStartSystem*>(&entity) != nullptr) {
    startQueue_.push_back(entity.RegisteredId() != 0 ? entity.RegisteredId() : entity.Id());
  }
}

// The exception stops here, so the caller's teardown continues; Awake, in contrast, rethrows.
void EventSystem::Destroy(Entity& component) {
  if (auto* system = dynamic_cast<IDestroySystem*>(&component)) {
    try {
      system->OnDestroy();
    } catch (...) {
      Entity::ReportHookFailure(component, "OnDestroy");
    }
  }
}

void EventSystem::Deserialize(Entity& component) {
  if (auto* system = dynamic_cast<IDeserializeSystem*>(&component)) {
    try {
      system->OnDeserialize();
    } catch (...) {
      Entity::ReportHookFailure(component, "OnDeserialize");
    }
  }
}

void EventSystem::AddComponent(Entity& entity, Entity& component) {
  if (auto* system = dynamic_cast<IAddComponentSystem*>(&entity)) {
    try {
      system->OnAddComponent(component);
    } catch (...) {
      Entity::ReportHookFailure(entity, "OnAddComponent");
    }
  }
}

void EventSystem::GetComponent(Entity& entity, Entity& component) {
  if (auto* system = dynamic_cast<IGetComponentSystem*>(&entity)) {
    try {
      system->OnGetComponent(component);
    } catch (...) {
      Entity::ReportHookFailure(entity, "OnGetComponent");
    }
  }
}

const EventSystem::IdQueue& EventSystem::GetQueueByIndex(InstanceQueueIndex index) const {
  // Compared as a signed number: None is -1 and would become a huge index if cast to std::size_t
  // first.
  const auto slot = static_cast<std::int32_t>(index);
  if (slot < 0 || slot >= static_cast<std::int32_t>(InstanceQueueIndex::Max)) {
    throw std::out_of_range(fmt::format("queue index out of range: {0}", slot));
  }
  return queues_[static_cast<std::size_t>(slot)];
}

void EventSystem::RunPass(InstanceQueueIndex index, float deltaTime) {
  IdQueue& queue = queues_[static_cast<std::size_t>(index)];
  // Fixed before the loop, so entities that hooks register meanwhile wait for the next pass. With
  // ids 1, 2, 3 queued and 2 disposed, the pass runs 1 and 3, drops 2 and leaves 1, 3.
  const std::size_t count = queue.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t id = queue.pop_front();
    // Read afresh: a hook may close the game and so destroy Root.
    const Root* root = Root::Instance();
    Entity* entity = root != nullptr ? root->Get(id) : nullptr;
    if (entity == nullptr || entity->IsDisposed()) {
      continue;
    }
    // Requeued before the hook runs, so an entity whose hook throws stays queued, and ids
    // registered by the hook line up behind it.
    queue.push_back(id);
    // Held while its hook runs: the hook may dispose it and drop its owner's reference.
    auto keep = entity->weak_from_this().lock();
    try {
      switch (index) {
        case InstanceQueueIndex::Update:
          if (entity->hooks_.update != nullptr) {
            entity->hooks_.update->Update(deltaTime);
          }
          break;
        case InstanceQueueIndex::LateUpdate:
          if (entity->hooks_.late != nullptr) {
            entity->hooks_.late->LateUpdate();
          }
          break;
        case InstanceQueueIndex::FixedUpdate:
          if (entity->hooks_.fixed != nullptr) {
            entity->hooks_.fixed->FixedUpdate(deltaTime);
          }
          break;
        case InstanceQueueIndex::RendererUpdate:
          if (entity->hooks_.renderer != nullptr) {
            entity->hooks_.renderer->RenderUpdate(deltaTime);
          }
          break;
        default:
          break;
      }
    } catch (...) {
      // Indexed by the enum's values 0 to 3, so the order must match InstanceQueueIndex. Other
      // indexes call no hook above and cannot get here.
      static constexpr const char* names[] = {"Update", "LateUpdate", "FixedUpdate", "RenderUpdate"};
      Entity::ReportHookFailure(*entity, names[static_cast<std::size_t>(index)]);
    }
  }
}

void EventSystem::Update(float deltaTime) { RunPass(InstanceQueueIndex::Update, deltaTime); }

void EventSystem::LateUpdate(float deltaTime) { RunPass(InstanceQueueIndex::LateUpdate, deltaTime); }

void EventSystem::FixedUpdate(float deltaTime) { RunPass(InstanceQueueIndex::FixedUpdate, deltaTime); }

void EventSystem::RendererUpdate(float deltaTime) {
  // Drained until empty, unlike RunPass: a start hook queued by another start hook runs in this
  // same phase. The renderer pass comes after, so an entity registered by a start hook can get its
  // RenderUpdate in this frame too.
  while (!startQueue_.empty()) {
    const std::int64_t id = startQueue_.pop_front();
    const Root* root = Root::Instance();
    Entity* entity = root != nullptr ? root->Get(id) : nullptr;
    if (entity == nullptr) {
      continue;
    }
    if (auto* system = dynamic_cast<IStartSystem*>(entity)) {
      auto keep = entity->weak_from_this().lock();
      try {
        system->Start();
      } catch (...) {
        Entity::ReportHookFailure(*entity, "Start");
      }
    }
  }
  RunPass(InstanceQueueIndex::RendererUpdate, deltaTime);
}

// ---- event bus

void EventSystem::InitType() {
  // Publish walks a vector inside allEvents_ while it starts handlers; clearing the map meanwhile
  // would destroy that vector under the loop.
  if (publishDepth_ > 0) {
    throw std::logic_error("InitType cant run during a publication: call it once at start-up");
  }
  allEvents_.clear();
  for (const TypeInfo* type : registry_.GetTypes<EventAttribute>()) {
    std::shared_ptr<IEvent> handler = type->CanCreate() ? type->CreateAs<IEvent>() : nullptr;
    if (!handler) {
      throw std::runtime_error("type not is AEvent: " + type->Name());
    }
    // allEvents_ holds raw pointers, so this list is what keeps the handlers alive.
    handlers_.push_back(handler);
    for (const EventAttribute* attribute : type->GetAttributes<EventAttribute>(false)) {
      // One entry per attribute, sharing the one handler: a type marked for two scene types gets
      // two entries, and Publish picks by scene type.
      allEvents_[std::type_index(handler->Type())].push_back({handler.get(), attribute->SceneType()});
    }
  }
  for (const TypeInfo* type : registry_.GetTypes<InvokeAttribute>()) {
    std::shared_ptr<IInvoke> handler = type->CanCreate() ? type->CreateAs<IInvoke>() : nullptr;
    if (!handler) {
      throw std::runtime_error("type not is callback: " + type->Name());
    }
    for (const InvokeAttribute* attribute : type->GetAttributes<InvokeAttribute>(false)) {
      auto& inner = allInvokes_[std::type_index(handler->Type())];
      if (!inner.try_emplace(attribute->Type(), handler).second) {
        try {
          // Thrown and caught at once because std::throw_with_nested attaches the exception being
          // handled; the outer error names the argument type, the inner one the key.
          throw std::invalid_argument(
              fmt::format("An item with the same key has already been added. Key: {0}", attribute->Type()));
        } catch (...) {
          std::throw_with_nested(std::runtime_error(fmt::format(
              "action type duplicate: {0} {1}", RuntimeTypeName(handler->Type()), attribute->Type())));
        }
      }
    }
  }
}

// Never returns null: InitType refuses a null handler before storing it. The table keeps
// ownership.
IInvoke* EventSystem::FindInvoke(std::type_index argumentType, int type,
                                 std::string_view argumentName) const {
  auto outer = allInvokes_.find(argumentType);
  if (outer == allInvokes_.end()) {
    throw std::runtime_error("Invoke error: " + std::string(argumentName));
  }
  auto inner = outer->second.find(type);
  if (inner == outer->second.end()) {
    throw std::runtime_error(fmt::format("Invoke error: {0} {1}", argumentName, type));
  }
  return inner->second.get();
}

}  // namespace fw
