#pragma once

// `WidgetBind<TComponent>`: the part every bind on one widget shares, the widget it was given
// and the wrapper found for it, forgotten together so a bind kind forgets only its own sources.
//
// Lifetime: as BaseBind; the widget is not owned.

#include <memory>
#include <string>
#include <typeinfo>

#include "framework/kernel/TypeName.h"
#include "framework/ui/BaseBind.h"
#include "framework/ui/BindTool.h"
#include "framework/ui/UIErrors.h"

namespace fw {

namespace detail {

template <typename C>
std::string WidgetName(C* widget) {
  return widget ? RuntimeTypeName(typeid(*widget)) : std::string("(none)");
}

// The failures of a bind that cannot reach its widget or its observable.
template <typename T, typename C>
NullReferenceError NoSetterError(C* widget) {
  return NullReferenceError("Bind: " + WidgetName(widget) + " offers no setter of " +
                            RuntimeTypeName(typeid(T)));
}
template <typename T, typename C>
NullReferenceError NoEventError(C* widget) {
  return NullReferenceError("RevertBind: " + WidgetName(widget) + " offers no event of " +
                            RuntimeTypeName(typeid(T)));
}
template <typename C>
NullReferenceError NoObservableError(C* widget) {
  return NullReferenceError("Bind: no observable given for " + WidgetName(widget));
}

}  // namespace detail

template <typename TComponent>
class WidgetBind : public BaseBind {
 protected:
  // Starts a new initialisation on `component`.
  void BeginInit(TComponent* component) {
    BaseBind::BeginInit();
    component_ = component;
  }
  // The wrapper the container keeps for the widget (needed where the widget itself offers no
  // setter or event).
  IWrapper* FindDefaultWrapper() {
    defaultWrapper_ = BindTool::GetDefaultWrapper(Container(), component_);
    return defaultWrapper_.get();
  }
  void Forget() final {
    component_ = nullptr;
    defaultWrapper_.reset();
    ForgetSources();
  }
  // Drops the values, callbacks and events the bind kind was given.
  virtual void ForgetSources() = 0;

  TComponent* component_ = nullptr;
  std::shared_ptr<IWrapper> defaultWrapper_;
};

}  // namespace fw
