#pragma once

// Wrappers: adapters that give the toolkit's plain widgets the setters and events binds ask for.
// Sections: BaseWrapper · text-like wrappers · input wrappers · picture wrappers · DefaultWrapper ·
// number text.
//
// Lifetime: a wrapper belongs to the bind that asked for it and is dropped when that bind is
// initialised again or cleared. It holds its widget weakly: setters it handed out do nothing once
// the widget is gone, and fail with NullReferenceError only when the wrapper was attached to a
// widget of another kind.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kernel/TypeName.h"
#include "framework/ui/BindInterfaces.h"
#include "framework/ui/UIErrors.h"
#include "platform/core/Node.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fw {

// Number text as the wrappers show it: integers in decimal, floats in the general format with at
// most 7 (float) or 15 (double) significant digits and "." as the point.
std::string BindNumberText(std::int32_t value);
std::string BindNumberText(std::int64_t value);
std::string BindNumberText(float value);
std::string BindNumberText(double value);

template <typename T>
class BaseWrapper : public IWrapper, public IFieldChangeCb<bool> {
 public:
  void Init(host::Component* component, host::Node* node, IBindContainer* container) override {
    widget_ = host::ComponentRef<T>(dynamic_cast<T*>(component));
    anyComponent_ = host::ComponentRef<host::Component>(component);
    node_ = host::NodeRef(node);
    container_ = container;
  }
  void Clear() override {
    widget_ = {};
    anyComponent_ = {};
    node_ = {};
    container_ = nullptr;
  }
  // Shows or hides the widget's node (or the node itself when the widget is a node).
  FieldSetter<bool> GetFieldChangeCb(std::type_identity<bool>) override {
    if (anyComponent_.Get() != nullptr) {
      return [component = anyComponent_](const bool& value) {
        if (auto* c = component.Get()) {
          c->node()->SetActive(value);
        }
      };
    }
    if (node_.Get() != nullptr) {
      return [node = node_](const bool& value) {
        if (auto* n = node.Get()) {
          n->SetActive(value);
        }
      };
    }
    return {};
  }

  T* Component() const { return widget_.Get(); }
  IBindContainer* Container() const { return container_; }

 protected:
  host::ComponentRef<T> widget_;
  host::ComponentRef<host::Component> anyComponent_;
  host::NodeRef node_;
  IBindContainer* container_ = nullptr;
};

// Text and rich text: strings as they are, numbers as BindNumberText.
template <typename TText>
class TextLikeWrapper : public BaseWrapper<TText>,
                        public IFieldChangeCb<std::string>,
                        public IFieldChangeCb<std::int32_t>,
                        public IFieldChangeCb<float>,
                        public IFieldChangeCb<double>,
                        public IFieldChangeCb<std::int64_t> {
 public:
  using BaseWrapper<TText>::GetFieldChangeCb;
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override {
    return Setter<std::string>([](const std::string& v) { return v; });
  }
  FieldSetter<std::int32_t> GetFieldChangeCb(std::type_identity<std::int32_t>) override {
    return Setter<std::int32_t>([](const std::int32_t& v) { return BindNumberText(v); });
  }
  FieldSetter<float> GetFieldChangeCb(std::type_identity<float>) override {
    return Setter<float>([](const float& v) { return BindNumberText(v); });
  }
  FieldSetter<double> GetFieldChangeCb(std::type_identity<double>) override {
    return Setter<double>([](const double& v) { return BindNumberText(v); });
  }
  FieldSetter<std::int64_t> GetFieldChangeCb(std::type_identity<std::int64_t>) override {
    return Setter<std::int64_t>([](const std::int64_t& v) { return BindNumberText(v); });
  }

 private:
  template <typename V, typename F>
  FieldSetter<V> Setter(F toText) {
    return [widget = this->widget_, known = this->Component() != nullptr, toText](const V& value) {
      if (!known) {
        throw NullReferenceError("text setter: the wrapped widget is not a text");
      }
      if (auto* text = widget.Get()) {
        text->SetText(toText(value));
      }
    };
  }
};

class TextWrapper final : public TextLikeWrapper<host::Text> {};
class RichWrapper final : public TextLikeWrapper<host::RichText> {};

// A button: its click, and labels written into its first text and rich text.
class ButtonWrapper final : public BaseWrapper<host::Button>,
                            public IComponentEvent<>,
                            public IFieldChangeCb<std::string>,
                            public IFieldChangeCb<std::int32_t>,
                            public IFieldChangeCb<float>,
                            public IFieldChangeCb<std::int64_t>,
                            public IFieldChangeCb<double> {
 public:
  using BaseWrapper<host::Button>::GetFieldChangeCb;
  void Init(host::Component* component, host::Node* node, IBindContainer* container) override;
  void Clear() override;
  EventRef<> GetComponentEvent(std::type_identity<EventRef<>>) override;
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override;
  FieldSetter<std::int32_t> GetFieldChangeCb(std::type_identity<std::int32_t>) override;
  FieldSetter<float> GetFieldChangeCb(std::type_identity<float>) override;
  FieldSetter<std::int64_t> GetFieldChangeCb(std::type_identity<std::int64_t>) override;
  FieldSetter<double> GetFieldChangeCb(std::type_identity<double>) override;

 private:
  FieldSetter<std::string> LabelSetter() const;

  host::ComponentRef<host::Text> text_;
  host::ComponentRef<host::RichText> richText_;
};

// A toggle: its on state (this replaces the show/hide flag) and its value-changed event.
class ToggleWrapper final : public BaseWrapper<host::Toggle>, public IComponentEvent<bool> {
 public:
  FieldSetter<bool> GetFieldChangeCb(std::type_identity<bool>) override;
  EventRef<bool> GetComponentEvent(std::type_identity<EventRef<bool>>) override;
};

// A widget with one value of type V, shown with Set and reported by one event.
template <typename TWidget, typename V>
class ValueWidgetWrapper : public BaseWrapper<TWidget>, public IFieldChangeCb<V>, public IComponentEvent<V> {
 public:
  using BaseWrapper<TWidget>::GetFieldChangeCb;
  FieldSetter<V> GetFieldChangeCb(std::type_identity<V>) override {
    return [widget = this->widget_, known = this->Component() != nullptr](const V& value) {
      if (!known) {
        throw NullReferenceError("setter: the wrapped widget is not a " + RuntimeTypeName(typeid(TWidget)));
      }
      if (auto* w = widget.Get()) {
        Set(*w, value);
      }
    };
  }
  EventRef<V> GetComponentEvent(std::type_identity<EventRef<V>>) override {
    auto* w = this->Component();
    if (w == nullptr) {
      throw NullReferenceError("no " + RuntimeTypeName(typeid(TWidget)) + " to take the event from");
    }
    return EventRef<V>(&Event(*w), w->weak_from_this());
  }

 private:
  static void Set(TWidget& w, const V& value) {
    if constexpr (std::is_base_of_v<host::InputFieldBase, TWidget>) {
      w.SetText(value);
    } else {
      w.SetValue(value);
    }
  }
  // Input fields report the end of an edit; the others their value change.
  static host::UIEvent<V>& Event(TWidget& w) {
    if constexpr (std::is_base_of_v<host::InputFieldBase, TWidget>) {
      return w.onEndEdit();
    } else {
      return w.onValueChanged();
    }
  }
};

class SliderWrapper final : public ValueWidgetWrapper<host::Slider, float> {};
class InputFieldWrapper final : public ValueWidgetWrapper<host::InputField, std::string> {};
class RichInputFieldWrapper final : public ValueWidgetWrapper<host::RichInputField, std::string> {};

// A dropdown: its selected index, its value-changed event and an editor of its option list.
class DropdownWrapper final : public ValueWidgetWrapper<host::Dropdown, int>,
                              public IBindList<host::Dropdown::OptionData> {
 public:
  // Add inserts, Remove removes, Replace replaces at the index; Reset empties; Move does nothing.
  // The shown caption is not refreshed.
  BindListFunc<host::Dropdown::OptionData> GetBindListFunc() override;
};

// Pictures by resource path, loaded through the container. A load that completes after a newer
// one was asked for the same widget is dropped, so the widget ends with the picture last asked for.
class ImageWrapper final : public BaseWrapper<host::Image>, public IFieldChangeCb<std::string> {
 public:
  using BaseWrapper<host::Image>::GetFieldChangeCb;
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override;
};

class RawImageWrapper final : public BaseWrapper<host::RawImage>, public IFieldChangeCb<std::string> {
 public:
  using BaseWrapper<host::RawImage>::GetFieldChangeCb;
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override;
};

class DefaultWrapper final : public BaseWrapper<host::Component> {};

}  // namespace fw
