#include "framework/kernel/Root.h"

#include <algorithm>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/Scene.h"
#include "framework/kernel/TypeName.h"

namespace fw {

Root::~Root() = default;

void Root::Awake() { scene_ = EntitySceneFactory::CreateScene(SceneType::Root, nullptr); }

void Root::Dispose() {
  if (scene_) {
    auto scene = std::move(scene_);
    scene->Dispose();
  }
}

void Root::Add(Entity& entity) {
  if (!allEntities_.try_emplace(entity.Id(), &entity).second) {
    throw std::invalid_argument(
        fmt::format("entity id already registered: {0} {1}", RuntimeTypeName(typeid(entity)), entity.Id()));
  }
}

void Root::Remove(std::int64_t instanceId) { allEntities_.erase(instanceId); }

std::string Root::ToString() const {
  std::vector<const std::type_info*> noParent;
  std::vector<const std::type_info*> noDomain;
  struct Count {
    const std::type_info* type;
    int count;
  };
  std::vector<Count> counts;
  auto addOnce = [](std::vector<const std::type_info*>& list, const std::type_info* type) {
    if (std::find_if(list.begin(), list.end(), [&](const std::type_info* t) { return *t == *type; }) ==
        list.end()) {
      list.push_back(type);
    }
  };
  for (const auto& [id, entity] : allEntities_) {
    const std::type_info* type = &typeid(*entity);
    if (entity->Parent() == nullptr) {
      addOnce(noParent, type);
    }
    if (entity->Domain() == nullptr) {
      addOnce(noDomain, type);
    }
    auto it = std::find_if(counts.begin(), counts.end(), [&](const Count& c) { return *c.type == *type; });
    if (it == counts.end()) {
      counts.push_back({type, 1});
    } else {
      ++it->count;
    }
  }
  std::stable_sort(counts.begin(), counts.end(),
                   [](const Count& a, const Count& b) { return a.count > b.count; });

  std::string text = "not set parent type: \n";
  for (const auto& type : noParent) {
    text += "\t" + RuntimeTypeName(*type) + "\n";
  }
  text += "not set domain type: \n";
  for (const auto& type : noDomain) {
    text += "\t" + RuntimeTypeName(*type) + "\n";
  }
  text += "Entity Count: \n";
  for (const auto& count : counts) {
    if (count.count != 1) {
      text += fmt::format("\t{0}: {1}\n", RuntimeTypeName(*count.type), count.count);
    }
  }
  return text;
}

}  // namespace fw
