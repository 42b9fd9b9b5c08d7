#pragma once

// What binds ask of widgets, wrappers and their container. Sections: FieldSetter · EventRef ·
// widget interfaces · IWrapper · IBindContainer.
//
// A class may offer several setters or events: each interface's getter takes a tag of its type,
// so IFieldChangeCb<int> and IFieldChangeCb<std::string> live side by side on one class.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/kernel/ReferencePool.h"
#include "framework/ui/ObservableList.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIEvent.h"

namespace host {
class Component;
class Node;
}  // namespace host

namespace fw {

// Shows one value on a widget. Setters from wrappers check that their widget is still alive.
template <typename T>
using FieldSetter = std::function<void(const T&)>;

// A widget event together with the life of its owner: Get() answers nullptr once the owner's
// memory is gone, so a bind never reaches an event that went with its widget.
template <typename... Args>
class EventRef {
 public:
  EventRef() = default;
  EventRef(host::UIEvent<Args...>* event, std::weak_ptr<const void> owner) : event_(event), owner_(std::move(owner)) {}
  // An event owned by something the caller guarantees outlives every use (tests, statics).
  static EventRef Unowned(host::UIEvent<Args...>* event) {
    static const auto forever = std::make_shared<char>(0);
    return EventRef(event, forever);
  }

  host::UIEvent<Args...>* Get() const { return event_ != nullptr && !owner_.expired() ? event_ : nullptr; }
  explicit operator bool() const { return event_ != nullptr; }
  bool operator==(const EventRef& other) const { return event_ == other.event_; }

 private:
  host::UIEvent<Args...>* event_ = nullptr;
  std::weak_ptr<const void> owner_;
};

template <typename T>
class IFieldChangeCb {
 public:
  virtual ~IFieldChangeCb() = default;
  // A setter for T, or an empty one.
  virtual FieldSetter<T> GetFieldChangeCb(std::type_identity<T>) = 0;
};

// IComponentEvent<> is the event without argument, IComponentEvent<T> the one with a T.
template <typename... Args>
class IComponentEvent {
 public:
  virtual ~IComponentEvent() = default;
  virtual EventRef<Args...> GetComponentEvent(std::type_identity<EventRef<Args...>>) = 0;
};

// A list change handler: (kind, item, index).
template <typename T>
using BindListFunc = std::function<void(NotifyCollectionChangedAction, const T&, int)>;

template <typename T>
class IBindList {
 public:
  virtual ~IBindList() = default;
  virtual BindListFunc<T> GetBindListFunc() = 0;
};

class IBindContainer;

// Adapter that gives a plain widget the interfaces above.
class IWrapper : public IReference {
 public:
  // `component` is the widget as a host component (or nullptr), `node` the widget when it is a
  // node itself (or nullptr).
  virtual void Init(host::Component* component, host::Node* node, IBindContainer* container) = 0;
};

// The owner of a bind factory (the view). Loads go through it so that what a view loads is
// released with the view.
class IBindContainer {
 public:
  virtual ~IBindContainer() = default;
  // Starts loading a picture; `done` runs on the main thread with the picture, or with nullptr
  // when the load failed (the container logs why). The default cannot load: it raises
  // NullReferenceError, as a container that is no view.
  virtual void LoadSpriteForBind(const std::string& path, std::function<void(host::SpritePtr)> done);
  virtual void LoadTextureForBind(const std::string& path,
                                  std::function<void(std::shared_ptr<const host::Texture>)> done);
};

}  // namespace fw
