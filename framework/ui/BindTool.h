#pragma once

// Picks and attaches the wrapper of a widget by the widget's type.

#include <memory>
#include <type_traits>

#include "framework/ui/BindInterfaces.h"
#include "platform/core/Node.h"


namespace fw {

class BindTool {
 public:
  // The wrapper class for the widget's kind (text, toggle, input field, slider, button, image,
  // dropdown, rich text, rich input field; anything else gets the default wrapper), from the
  // reference pool, attached to the widget.
  static std::shared_ptr<IWrapper> GetDefaultWrapper(IBindContainer* container, host::Component* component,
                                                     host::Node* node);

  template <typename T>
  static std::shared_ptr<IWrapper> GetDefaultWrapper(IBindContainer* container, T* component) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, host::Node>) {
      return GetDefaultWrapper(container, nullptr, component);
    } else if constexpr (std::is_polymorphic_v<T>) {
      return GetDefaultWrapper(container, dynamic_cast<host::Component*>(component), nullptr);
    } else {
      (void)component;
      return GetDefaultWrapper(container, nullptr, nullptr);
    }
  }
};

}  // namespace fw
