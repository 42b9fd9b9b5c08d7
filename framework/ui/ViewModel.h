#pragma once

// The base of every view model: an entity holding the observables a view binds. Observables
// allocated through it come from the reference pool and are released when its view is destroyed.
//
// Lifetime: made by the game (usually a child of its scene) and disposed by the window manager
// after the window; the observables it hands out are shared with the view model's own members and
// must not be used after OnViewDestroy.

#include <memory>

#include "framework/kernel/Entity.h"
#include "framework/kernel/Recyclable.h"
#include "framework/kernel/ReferencePool.h"
#include "framework/ui/ObservableProperty.h"

namespace fw {

class ViewModel : public Entity {
 public:
  ~ViewModel() override = default;

  // A T from the reference pool (or a new one), recorded for release.
  template <typename T>
  std::shared_ptr<T> AllocateObservable() {
    static_assert(std::is_base_of_v<IReference, T>, "view models pool only IReference objects");
    auto observable = ReferencePool::Allocate<T>();
    Record(observable);
    return observable;
  }

  template <typename T>
  std::shared_ptr<ObservableProperty<T>> AllocateObservableProperty(T val) {
    auto property = AllocateObservable<ObservableProperty<T>>();
    property->SetValue(std::move(val));
    return property;
  }

  // No step of the framework calls it.
  virtual void OnViewHide() {}
  // Clears every recorded observable (listeners dropped, value reset) and offers each to the
  // reference pool, which keeps those nobody else holds. Overrides call the base.
  virtual void OnViewDestroy();

  bool HasAllocations() const { return static_cast<bool>(references_); }
  std::size_t AllocationCount() const { return references_ ? references_->size() : 0; }

 private:
  void Record(std::shared_ptr<IReference> reference);

  RecyclableList<std::shared_ptr<IReference>>::Owner references_;
};

}  // namespace fw
