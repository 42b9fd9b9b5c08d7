#include "framework/util/GameObjectExtension.h"

#include "platform/core/Math.h"

namespace fw {

host::Node* GameObjectExtension::ActiveShow(host::Node* node) {
  if (host::IsAlive(node) && !node->activeSelf()) {
    node->SetActive(true);
  }
  return node;
}

host::Node* GameObjectExtension::ActiveHide(host::Node* node) {
  if (host::IsAlive(node) && node->activeSelf()) {
    node->SetActive(false);
  }
  return node;
}

host::Node* GameObjectExtension::Layer(host::Node* node, int layer) {
  if (host::IsAlive(node)) {
    node->SetLayer(layer);
  }
  return node;
}

host::Node* GameObjectExtension::Layer(host::Node* node, std::string_view layerName) {
  int layer = host::NameToLayer(layerName);
  if (layer < 0) {
    throw std::invalid_argument("Layer: no layer named \"" + std::string(layerName) + "\"");
  }
  return Layer(node, layer);
}

host::Node* GameObjectExtension::ScaleShow(host::Node* node) {
  if (host::IsAlive(node)) {
    node->transform()->SetLocalScale(host::Vector3(1, 1, 1));
  }
  return node;
}

host::Node* GameObjectExtension::ScaleHide(host::Node* node) {
  if (host::IsAlive(node)) {
    node->transform()->SetLocalScale(host::Vector3(0, 0, 0));
  }
  return node;
}

void GameObjectExtension::SetLayerRecursively(host::Node* obj, int newLayer) {
  if (!host::IsAlive(obj)) {
    return;
  }
  obj->SetLayer(newLayer);
  for (const auto& child : obj->children()) {
    SetLayerRecursively(child.get(), newLayer);
  }
}

void GameObjectExtension::DestroyNode(host::Node* node, float delay) {
  if (node != nullptr) {
    host::Destroy(node, delay);
  }
}

host::Node* ObjectExtension::Instantiate(host::Node* selfObj) {
  if (!host::IsAlive(selfObj)) {
    return nullptr;
  }
  return host::Instantiate(*selfObj).get();
}

void ComponentExtension::GetAllChild(host::Transform* self, const std::function<void(host::Transform*)>& action) {
  if (self == nullptr) {
    return;
  }
  for (int i = 0; i < self->childCount(); ++i) {
    host::Transform* child = self->GetChild(i);
    if (child->childCount() > 0) {
      GetAllChild(child, action);
    }
    if (action) {
      action(child);
    }
  }
}

}  // namespace fw
