#pragma once

// The base of every bind object, and the event lookups binds share.
//
// Lifetime: a bind is made by the reference pool (always through std::shared_ptr), owned by the
// bind factory of one view while in use and returned to the pool when the view is destroyed.
// Every listener a bind registers goes through Guard(): it holds the bind weakly together with
// the bind's generation, which changes at every detach, clear and re-initialisation, so a late
// call (a listener removed during a raise, or one that outlived its bind) does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/TypeName.h"
#include "framework/ui/BindInterfaces.h"
#include "framework/ui/ListenerChain.h"

namespace fw {

enum class BindType : std::int32_t { OnWay = 0, Revert = 1 };

class BaseBind : public IResetBind, public IReference, public std::enable_shared_from_this<BaseBind> {
 public:
  ~BaseBind() override = default;

  // Detaches every subscription of the last initialisation.
  void Reset() override {
    ++generation_;
    Detach();
  }
  // Detaches, then forgets every reference (the container stays).
  void Clear() override {
    ++generation_;
    Detach();
    Forget();
  }
  virtual void Init(IBindContainer* container) { container_ = container; }
  IBindContainer* Container() const { return container_; }
  std::uint64_t Generation() const { return generation_; }

 protected:
  // Undoes every subscription of the last initialisation; safe to call again.
  virtual void Detach() = 0;
  // Drops what the bind was given (widget, sources, callbacks); called after Detach.
  virtual void Forget() = 0;

  // Starts a new initialisation: the last one is detached and its listeners go quiet.
  void BeginInit() {
    Detach();
    ++generation_;
  }

  // `fn` wrapped so that it runs only while this bind lives and is still in the initialisation
  // that made the wrapper.
  template <typename F>
  auto Guard(F fn) {
    return [weak = weak_from_this(), generation = generation_, fn = std::move(fn)](auto&&... args) {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) {
        return;
      }
      fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  IBindContainer* container_ = nullptr;
  std::uint64_t generation_ = 0;
};

namespace detail {

template <typename I, typename C>
I* As(C* object) {
  if constexpr (std::is_polymorphic_v<C>) {
    return dynamic_cast<I*>(object);
  } else if constexpr (std::is_base_of_v<I, C>) {
    return object;
  } else {
    (void)object;
    return nullptr;
  }
}

// Lookup by implementer: the widget when it implements the interface (even if it answers
// nothing), else the wrapper.
template <typename T, typename C>
FieldSetter<T> SetterByImplementer(C* widget, IWrapper* wrapper) {
  if (auto* own = As<IFieldChangeCb<T>>(widget)) {
    return own->GetFieldChangeCb({});
  }
  if (auto* adapted = As<IFieldChangeCb<T>>(wrapper)) {
    return adapted->GetFieldChangeCb({});
  }
  return {};
}

// Lookup by result: the widget's answer, or the wrapper's when the widget gives none.
template <typename T, typename C>
FieldSetter<T> SetterByResult(C* widget, IWrapper* wrapper) {
  FieldSetter<T> setter;
  if (auto* own = As<IFieldChangeCb<T>>(widget)) {
    setter = own->GetFieldChangeCb({});
  }
  if (!setter) {
    if (auto* adapted = As<IFieldChangeCb<T>>(wrapper)) {
      setter = adapted->GetFieldChangeCb({});
    }
  }
  return setter;
}

template <typename C, typename... Args>
EventRef<Args...> EventByImplementer(C* widget, IWrapper* wrapper) {
  if (auto* own = As<IComponentEvent<Args...>>(widget)) {
    return own->GetComponentEvent({});
  }
  if (auto* adapted = As<IComponentEvent<Args...>>(wrapper)) {
    return adapted->GetComponentEvent({});
  }
  return {};
}

template <typename C, typename... Args>
EventRef<Args...> EventByResult(C* widget, IWrapper* wrapper) {
  EventRef<Args...> event;
  if (auto* own = As<IComponentEvent<Args...>>(widget)) {
    event = own->GetComponentEvent({});
  }
  if (!event) {
    if (auto* adapted = As<IComponentEvent<Args...>>(wrapper)) {
      event = adapted->GetComponentEvent({});
    }
  }
  return event;
}

// A registration on a widget event that can be undone safely after the widget went.
template <typename... Args>
struct EventSubscription {
  EventRef<Args...> event;
  host::ListenerId id = 0;

  void Remove() {
    if (id != 0) {
      if (auto* e = event.Get()) {
        e->RemoveListener(id);
      }
      id = 0;
    }
  }
};

}  // namespace detail

}  // namespace fw
