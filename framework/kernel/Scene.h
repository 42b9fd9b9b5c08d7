#pragma once

// Scenes: entities that are their own domain. Sections: SceneType · Context · Scene ·
// SceneChangedData · SceneHelper · CustomSceneAttribute.
//
// Lifetime: a scene is owned by its parent's children map (the root scene by Root; a scene made
// without a parent by whoever holds the shared_ptr Create returned). Its context component lives
// and dies with it; the contexts added by key are owned by the scene's context map.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/kernel/Entity.h"
#include "framework/kernel/OrderedMap.h"
#include "framework/kernel/TypeRegistry.h"

namespace fw {

enum class SceneType : std::int32_t {
  Root = 31,
  Launch = 32,
  Main = 33,
  Draw = 34,
};

// The member name ("Root", "Launch", "Main", "Draw"); another value gives its number.
std::string SceneTypeName(SceneType type);

// A scene's named values. Lifetime: a component (or keyed context) of its scene.
class Context : public Entity, public IAwakeSystem<>, public IDestroySystem {
 public:
  using Attributes = std::unordered_map<std::string, std::any>;

  void Awake() override;
  void OnDestroy() override;

  bool Contains(const std::string& name) const;
  // The stored value, or an empty std::any when nothing is stored under the name.
  std::any Get(const std::string& name) const;
  void Set(const std::string& name, std::any value);
  // Removes and returns the value (empty std::any when absent).
  std::any Remove(const std::string& name);

 private:
  std::shared_ptr<Attributes> attributes_;
};

class Scene : public Entity {
 public:
  // Makes the scene and, with a parent, enters it in the parent's children under its id; the
  // scene is its own domain, is registered and has its context component.
  static std::shared_ptr<Scene> Create(std::int64_t instanceId, fw::SceneType sceneType, std::string name,
                                       Entity* parent);

  fw::SceneType SceneType() const { return sceneType_; }
  const std::string& Name() const { return name_; }
  Context* SceneContext() const { return sceneContext_.lock().get(); }

  // A key already present is refused (std::invalid_argument naming the key).
  void AddContext(const std::string& key, std::shared_ptr<Context> context);
  template <typename T>
  void AddContext(std::shared_ptr<T> context) {
    AddContext(std::string(TypeName<T>()), std::move(context));
  }
  template <typename T>
  T* GetContext(const std::string& key) const {
    auto it = contexts_.find(key);
    return it == contexts_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  template <typename T>
  T* GetContext() const {
    return GetContext<T>(std::string(TypeName<T>()));
  }
  void RemoveContext(const std::string& key);
  template <typename T>
  void RemoveContext() {
    RemoveContext(std::string(TypeName<T>()));
  }

  void Dispose() override;
  // "Scene (Main)"
  std::string ViewName() const override;
  void VisitMembers(KObjectVisitor& visitor) const override;

 protected:
  Scene(std::int64_t instanceId, fw::SceneType sceneType, std::string name);

 private:
  fw::SceneType sceneType_;
  std::string name_;
  OrderedMap<std::string, std::shared_ptr<Context>> contexts_;
  std::weak_ptr<Context> sceneContext_;  // owned by the components map
};

// The record of a scene switch; the clean-up handler of the UI layer listens for it.
struct SceneChangedData {
  SceneType OldType = SceneType::Root;
  SceneType NewType = SceneType::Root;
  SceneChangedData() = default;
  SceneChangedData(SceneType oldType, SceneType newType) : OldType(oldType), NewType(newType) {}
};

class SceneHelper {
 public:
  // The entity's domain if it is a scene, else nullptr.
  static Scene* DomainScene(const Entity& entity);
  // Root's scene (nullptr without Root); the argument is not used.
  static Scene* RootScene(const Entity* entity = nullptr);
};

// Marks the class that drives scenes of a type (the scene switcher maps types to classes).
class CustomSceneAttribute : public AttributeOf<CustomSceneAttribute> {
 public:
  explicit CustomSceneAttribute(fw::SceneType sceneType) : sceneType_(sceneType) {}
  fw::SceneType SceneType() const { return sceneType_; }
  bool operator==(const CustomSceneAttribute&) const = default;

 private:
  fw::SceneType sceneType_;
};

}  // namespace fw
