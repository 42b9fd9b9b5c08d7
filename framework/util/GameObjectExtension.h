#pragma once

// Chainable operations on host nodes and components: show, hide, scale, layers, component
// fetch-or-create, destroy, clone and naming.
// Sections: GameObjectExtension (nodes, then components) · ObjectExtension · BehaviourExtension ·
// ComponentExtension.
//
// "Absent" is nullptr or a destroyed object. Every operation is a no-op on an absent object and
// returns it unchanged, where the host would have failed on a dead reference.

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Node.h"

namespace fw {

template <typename T>
concept HostComponent = std::derived_from<T, host::Component>;

template <typename T>
concept HostObject = std::same_as<T, host::Node> || HostComponent<T>;

namespace detail {
inline host::Node* NodeOf(host::Node* node) { return node; }
inline host::Node* NodeOf(const host::Component* component) { return component ? component->node() : nullptr; }
}  // namespace detail

// Stateless; main thread only.
struct GameObjectExtension {
  // ---------------------------------------------------------------------------------- nodes
  // Activates only when the node's own flag is off (an inactive parent still hides it).
  static host::Node* ActiveShow(host::Node* node);
  static host::Node* ActiveHide(host::Node* node);
  static host::Node* Layer(host::Node* node, int layer);
  // An unknown layer name raises std::invalid_argument naming it.
  static host::Node* Layer(host::Node* node, std::string_view layerName);
  static host::Node* ScaleShow(host::Node* node);
  static host::Node* ScaleHide(host::Node* node);
  // Pre-order over the subtree; an absent node does nothing.
  static void SetLayerRecursively(host::Node* obj, int newLayer);

  template <HostComponent T>
  static T* GetOrAddComponent(host::Node* node) {
    if (!host::IsAlive(node)) {
      return nullptr;
    }
    if (T* existing = node->GetComponent<T>(); existing != nullptr && host::IsAlive(existing)) {
      return existing;
    }
    return node->AddComponent<T>();
  }

  // ---------------------------------------------------------------------- component forms
  template <HostComponent T>
  static T* ActiveShow(T* component) {
    ActiveShow(detail::NodeOf(component));
    return component;
  }
  template <HostComponent T>
  static T* ActiveHide(T* component) {
    ActiveHide(detail::NodeOf(component));
    return component;
  }
  template <HostComponent T>
  static T* ScaleShow(T* component) {
    ScaleShow(detail::NodeOf(component));
    return component;
  }
  template <HostComponent T>
  static T* ScaleHide(T* component) {
    ScaleHide(detail::NodeOf(component));
    return component;
  }
  template <HostComponent T>
  static T* Layer(T* component, int layer) {
    Layer(detail::NodeOf(component), layer);
    return component;
  }
  template <HostComponent T>
  static T* Layer(T* component, std::string_view layerName) {
    Layer(detail::NodeOf(component), layerName);
    return component;
  }

  template <HostComponent T>
  static void DestroyGameObj(T* component) {
    DestroyNode(detail::NodeOf(component), 0.0f);
  }
  template <HostComponent T>
  static void DestroyGameObjGracefully(T* component) {
    if (host::IsAlive(component) && host::IsAlive(detail::NodeOf(component))) {
      DestroyNode(detail::NodeOf(component), 0.0f);
    }
  }
  template <HostComponent T>
  static T* DestroyGameObjAfterDelay(T* component, float delay) {
    DestroyNode(detail::NodeOf(component), delay);
    return component;
  }
  template <HostComponent T>
  static T* DestroyGameObjAfterDelayGracefully(T* component, float delay) {
    if (host::IsAlive(component) && host::IsAlive(detail::NodeOf(component))) {
      DestroyNode(detail::NodeOf(component), delay);
    }
    return component;
  }

 private:
  static void DestroyNode(host::Node* node, float delay);

 public:
  // Demonstration on a node made for it: show, hide, delayed destroy and layers, on the node, its
  // transform, a behaviour and a box collider of it.
  static void Example();
};

// Stateless; generic on a node or a component.
struct ObjectExtension {
  // Asks the host to destroy the object at the end of the frame; a second request is harmless.
  template <HostObject T>
  static void DestroySelf(T* obj) {
    if (obj != nullptr) {
      host::Destroy(obj);
    }
  }
  template <HostObject T>
  static T* DestroySelfAfterDelay(T* obj, float afterDelay) {
    if (obj != nullptr) {
      host::Destroy(obj, afterDelay);
    }
    return obj;
  }
  template <HostObject T>
  static T* DestroySelfGracefully(T* obj) {
    if (host::IsAlive(obj)) {
      host::Destroy(obj);
    }
    return obj;
  }
  template <HostObject T>
  static T* DestroySelfAfterDelayGracefully(T* obj, float delay) {
    if (host::IsAlive(obj)) {
      host::Destroy(obj, delay);
    }
    return obj;
  }

  // A clone of the node; for a component, a clone of its node and the matching component of the
  // clone. The clone is owned by the host scene (the returned pointer is the scene's).
  static host::Node* Instantiate(host::Node* selfObj);
  template <HostComponent T>
  static T* Instantiate(T* selfObj) {
    host::Node* node = detail::NodeOf(selfObj);
    if (!host::IsAlive(node)) {
      return nullptr;
    }
    const auto& originals = node->components();
    std::size_t index = 0;
    while (index < originals.size() && originals[index].get() != selfObj) {
      ++index;
    }
    host::Node* clone = Instantiate(node);
    if (clone == nullptr || index >= clone->components().size()) {
      return nullptr;
    }
    return dynamic_cast<T*>(clone->components()[index].get());
  }

  template <HostObject T>
  static T* Name(T* selfObj, std::string name) {
    if (host::Node* node = detail::NodeOf(selfObj)) {
      node->SetName(std::move(name));
    }
    return selfObj;
  }
  template <HostObject T>
  static T* DontDestroyOnLoad(T* selfObj) {
    if (host::Node* node = detail::NodeOf(selfObj); host::IsAlive(node)) {
      host::DontDestroyOnLoad(node);
    }
    return selfObj;
  }
  template <typename T, typename F>
  static T* ApplySelfTo(T* selfObj, F&& toFunction) {
    if constexpr (requires { toFunction == nullptr; }) {
      if (toFunction == nullptr) {
        return selfObj;
      }
    }
    toFunction(selfObj);
    return selfObj;
  }
  template <typename T, typename U>
  static T* As(U* selfObj) {
    return dynamic_cast<T*>(selfObj);
  }
  // Demonstration: clones a node, names the clones, destroys them in the four ways and prints
  // their names.
  static void Example();
};

// Stateless; a behaviour is a component with an enabled flag.
struct BehaviourExtension {
  template <HostComponent T>
  static T* Enable(T* selfBehaviour) {
    if (selfBehaviour != nullptr) selfBehaviour->SetEnabled(true);
    return selfBehaviour;
  }
  template <HostComponent T>
  static T* Disable(T* selfBehaviour) {
    if (selfBehaviour != nullptr) selfBehaviour->SetEnabled(false);
    return selfBehaviour;
  }
  // Demonstration: enables a behaviour made for it.
  static void Example();
};

// Stateless.
struct ComponentExtension {
  // The tag of the component's node and of every descendant node.
  template <HostComponent T>
  static T* SetAllTag(T* self, const std::string& targetTag) {
    host::Node* node = detail::NodeOf(self);
    if (node == nullptr) {
      return self;
    }
    node->SetTag(targetTag);
    GetAllChild(node->transform(), [&](host::Transform* t) { t->node()->SetTag(targetTag); });
    return self;
  }
  // Every descendant after all of its own descendants (post-order); `self` is not passed.
  static void GetAllChild(host::Transform* self, const std::function<void(host::Transform*)>& action);
};

}  // namespace fw
