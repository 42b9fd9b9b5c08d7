#pragma once

// The service that owns the root scene and indexes every registered entity by id.
//
// Lifetime: owned by Game; its awake makes the root scene, its Dispose (from Game.Close) disposes
// the root scene and so the whole tree. The index holds plain pointers: an entity leaves it when
// it is disposed or freed, so a pointer found there is always to a living object.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/Singleton.h"

namespace fw {

class Entity;
class Scene;

class Root : public Singleton<Root>, public ISingletonAwake {
 public:
  Root() = default;
  ~Root() override;

  void Awake() override;
  void Dispose() override;

  fw::Scene* Scene() const { return scene_.get(); }

  // Enters the entity under its Id; an id already present is refused (std::invalid_argument).
  void Add(Entity& entity);
  void Remove(std::int64_t instanceId);
  // The entity entered under that id, or nullptr.
  Entity* Get(std::int64_t instanceId) const {
    auto it = allEntities_.find(instanceId);
    return it == allEntities_.end() ? nullptr : it->second;
  }
  std::size_t Count() const { return allEntities_.size(); }

  // Classes without parent, classes without domain, and the classes with more than one entity.
  std::string ToString() const;

 private:
  OrderedMap<std::int64_t, Entity*> allEntities_;
  std::shared_ptr<fw::Scene> scene_;
};

}  // namespace fw
