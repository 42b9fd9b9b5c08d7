#include "framework/kernel/Scene.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/Root.h"

namespace fw {

std::string SceneTypeName(SceneType type) {
  switch (type) {
    case SceneType::Root:
      return "Root";
    case SceneType::Launch:
      return "Launch";
    case SceneType::Main:
      return "Main";
    case SceneType::Draw:
      return "Draw";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

// ---- Context

void Context::Awake() { attributes_ = ReferencePool::Allocate<Attributes>(); }

void Context::OnDestroy() {
  if (attributes_) {
    attributes_->clear();
    ReferencePool::Free(std::move(attributes_));
    attributes_.reset();
  }
}

bool Context::Contains(const std::string& name) const { return attributes_ && attributes_->contains(name); }

std::any Context::Get(const std::string& name) const {
  if (!attributes_) {
    return {};
  }
  auto it = attributes_->find(name);
  return it == attributes_->end() ? std::any() : it->second;
}

void Context::Set(const std::string& name, std::any value) {
  if (!attributes_) {
    attributes_ = ReferencePool::Allocate<Attributes>();
  }
  (*attributes_)[name] = std::move(value);
}

std::any Context::Remove(const std::string& name) {
  if (!attributes_) {
    return {};
  }
  auto it = attributes_->find(name);
  if (it == attributes_->end()) {
    return {};
  }
  std::any value = std::move(it->second);
  attributes_->erase(it);
  return value;
}

// ---- Scene

Scene::Scene(std::int64_t instanceId, fw::SceneType sceneType, std::string name)
    : sceneType_(sceneType), name_(std::move(name)) {
  SetId(instanceId);
  SetIsCreated(true);
  SetIsNew(true);
}

std::shared_ptr<Scene> Scene::Create(std::int64_t instanceId, fw::SceneType sceneType, std::string name,
                                     Entity* parent) {
  std::shared_ptr<Scene> scene(new Scene(instanceId, sceneType, std::move(name)));
  if (parent != nullptr) {
    // Scenes hang under their parent without taking its domain; a parent being disposed is
    // refused, as it would change the map its disposal walks.
    if (parent->IsDisposed()) {
      throw std::invalid_argument("cant set parent because parent domain is null: Scene " +
                                  RuntimeTypeName(typeid(*parent)));
    }
    scene->SetParentDirect(parent);
    parent->EnterChild(instanceId, scene);
  }
  scene->SetDomainDirect(scene.get());
  scene->SetIsRegister(true);
  scene->sceneContext_ = scene->AddComponent<Context>();
  Log::Msg(fmt::format("scene create: {0} {1} {2} ", SceneTypeName(sceneType), scene->name_, instanceId));
  return scene;
}

void Scene::AddContext(const std::string& key, std::shared_ptr<Context> context) {
  if (!contexts_.try_emplace(key, std::move(context)).second) {
    throw std::invalid_argument("context already present: " + key);
  }
}

void Scene::RemoveContext(const std::string& key) {
  auto it = contexts_.find(key);
  if (it == contexts_.end()) {
    return;
  }
  auto context = it->second;
  context->Dispose();
  contexts_.erase(key);
}

void Scene::Dispose() {
  if (IsDisposed()) {
    return;
  }
  const std::int64_t id = Id();
  auto self = weak_from_this().lock();
  DisposeEntity();
  if (auto context = sceneContext_.lock()) {
    context->Dispose();  // already disposed with the components: does nothing
  }
  sceneContext_.reset();
  Log::Msg(fmt::format("scene dispose: {0} {1} {2}", SceneTypeName(sceneType_), name_, id));
}

std::string Scene::ViewName() const {
  return fmt::format("{0} ({1})", RuntimeTypeName(typeid(*this)), SceneTypeName(sceneType_));
}

void Scene::VisitMembers(KObjectVisitor& visitor) const {
  Entity::VisitMembers(visitor);
  visitor.Int("SceneType", static_cast<std::int32_t>(sceneType_));
  visitor.Text("Name", name_);
}

// ---- SceneHelper

Scene* SceneHelper::DomainScene(const Entity& entity) { return dynamic_cast<Scene*>(entity.Domain()); }

Scene* SceneHelper::RootScene(const Entity* /*entity*/) {
  Root* root = Root::Instance();
  return root != nullptr ? root->Scene() : nullptr;
}

}  // namespace fw
