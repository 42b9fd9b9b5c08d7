#include "framework/ui/ComponentWrappers.h"

#include <cctype>
#include <cstdint>
#include <unordered_map>

#include <fmt/format.h>

#include "framework/ui/BindTool.h"

namespace fw {

namespace {

// General format as the wrappers show floats: exponent form in capitals ("1E+07").
std::string GeneralFormat(double value, int digits) {
  std::string text = fmt::format("{:.{}g}", value, digits);
  for (char& c : text) {
    if (c == 'e') {
      c = 'E';
    }
  }
  if (text == "inf") return "∞";
  if (text == "-inf") return "-∞";
  if (text == "nan" || text == "-nan") return "NaN";
  return text;
}

// The newest picture request per widget. Entries live from a request until the newest request
// of that widget completes.
class PictureRequests {
 public:
  static std::uint64_t Begin(const void* widget) {
    auto ticket = ++Next();
    Latest()[widget] = ticket;
    return ticket;
  }
  // Forgets the widget's pending request: whatever is loading for it no longer lands.
  static void Drop(const void* widget) { Latest().erase(widget); }
  // Whether `ticket` is the newest request of the widget (and then forgets it).
  static bool End(const void* widget, std::uint64_t ticket) {
    auto& latest = Latest();
    auto it = latest.find(widget);
    if (it == latest.end() || it->second != ticket) {
      return false;
    }
    latest.erase(it);
    return true;
  }

 private:
  static std::uint64_t& Next() {
    static std::uint64_t next = 0;
    return next;
  }
  static std::unordered_map<const void*, std::uint64_t>& Latest() {
    static std::unordered_map<const void*, std::uint64_t> latest;
    return latest;
  }
};

template <typename TWidget, typename TAsset, typename Load, typename Apply>
FieldSetter<std::string> PictureSetter(const host::ComponentRef<TWidget>& widget, bool known,
                                       IBindContainer* container, Load load, Apply apply) {
  return [widget, known, container, load, apply](const std::string& path) {
    if (path.empty()) {
      // Nothing to show: the widget keeps its picture, and a load still under way for an earlier
      // path (a recycled cell's previous item) must not land on it.
      if (TWidget* target = widget.Get()) {
        PictureRequests::Drop(target);
      }
      return;
    }
    if (!known) {
      throw NullReferenceError("picture setter: the wrapped widget is not an image");
    }
    if (container == nullptr) {
      throw NullReferenceError("picture setter: no view to load \"" + path + "\" through");
    }
    TWidget* target = widget.Get();
    if (target == nullptr) {
      return;
    }
    const void* key = target;
    std::uint64_t ticket = PictureRequests::Begin(key);
    load(*container, path, [widget, key, ticket, apply](TAsset asset) {
      if (!PictureRequests::End(key, ticket)) {
        return;  // a newer picture was asked for meanwhile
      }
      if (auto* live = widget.Get(); live != nullptr && asset) {
        apply(*live, std::move(asset));
      }
    });
  };
}

}  // namespace

std::string BindNumberText(std::int32_t value) { return std::to_string(value); }
std::string BindNumberText(std::int64_t value) { return std::to_string(value); }
std::string BindNumberText(float value) { return GeneralFormat(static_cast<double>(value), 7); }
std::string BindNumberText(double value) { return GeneralFormat(value, 15); }

// ------------------------------------------------------------------------------------- button
void ButtonWrapper::Init(host::Component* component, host::Node* node, IBindContainer* container) {
  BaseWrapper<host::Button>::Init(component, node, container);
  if (auto* button = Component()) {
    text_ = host::ComponentRef<host::Text>(button->node()->GetComponentInChildren<host::Text>());
    richText_ = host::ComponentRef<host::RichText>(button->node()->GetComponentInChildren<host::RichText>());
  }
}

void ButtonWrapper::Clear() {
  BaseWrapper<host::Button>::Clear();
  text_ = {};
  richText_ = {};
}

EventRef<> ButtonWrapper::GetComponentEvent(std::type_identity<EventRef<>>) {
  auto* button = Component();
  if (button == nullptr) {
    throw NullReferenceError("ButtonWrapper: no button to take the click event from");
  }
  return EventRef<>(&button->onClick(), button->weak_from_this());
}

FieldSetter<std::string> ButtonWrapper::LabelSetter() const {
  return [text = text_, richText = richText_](const std::string& value) {
    if (auto* t = text.Get()) {
      t->SetText(value);
    }
    if (auto* r = richText.Get()) {
      r->SetText(value);
    }
  };
}

FieldSetter<std::string> ButtonWrapper::GetFieldChangeCb(std::type_identity<std::string>) { return LabelSetter(); }

FieldSetter<std::int32_t> ButtonWrapper::GetFieldChangeCb(std::type_identity<std::int32_t>) {
  return [label = LabelSetter()](const std::int32_t& v) { label(BindNumberText(v)); };
}
FieldSetter<float> ButtonWrapper::GetFieldChangeCb(std::type_identity<float>) {
  return [label = LabelSetter()](const float& v) { label(BindNumberText(v)); };
}
FieldSetter<std::int64_t> ButtonWrapper::GetFieldChangeCb(std::type_identity<std::int64_t>) {
  return [label = LabelSetter()](const std::int64_t& v) { label(BindNumberText(v)); };
}
FieldSetter<double> ButtonWrapper::GetFieldChangeCb(std::type_identity<double>) {
  return [label = LabelSetter()](const double& v) { label(BindNumberText(v)); };
}

// ------------------------------------------------------------------------------------- toggle
FieldSetter<bool> ToggleWrapper::GetFieldChangeCb(std::type_identity<bool>) {
  return [toggle = widget_, known = Component() != nullptr](const bool& value) {
    if (!known) {
      throw NullReferenceError("ToggleWrapper: the wrapped widget is not a toggle");
    }
    if (auto* t = toggle.Get()) {
      t->SetIsOn(value);
    }
  };
}

EventRef<bool> ToggleWrapper::GetComponentEvent(std::type_identity<EventRef<bool>>) {
  auto* toggle = Component();
  if (toggle == nullptr) {
    throw NullReferenceError("ToggleWrapper: no toggle to take the value-changed event from");
  }
  return EventRef<bool>(&toggle->onValueChanged(), toggle->weak_from_this());
}

// ----------------------------------------------------------------------------------- dropdown
BindListFunc<host::Dropdown::OptionData> DropdownWrapper::GetBindListFunc() {
  return [dropdown = widget_](NotifyCollectionChangedAction type, const host::Dropdown::OptionData& option, int index) {
    auto* d = dropdown.Get();
    if (d == nullptr) {
      return;
    }
    auto& options = d->options();
    auto check = [&](int max) {
      if (index < 0 || index > max) {
        throw std::out_of_range("dropdown option index " + std::to_string(index) + " outside 0.." +
                                std::to_string(max));
      }
    };
    switch (type) {
      case NotifyCollectionChangedAction::Add:
        check(static_cast<int>(options.size()));
        options.insert(options.begin() + index, option);
        break;
      case NotifyCollectionChangedAction::Remove:
        check(static_cast<int>(options.size()) - 1);
        options.erase(options.begin() + index);
        break;
      case NotifyCollectionChangedAction::Replace:
        check(static_cast<int>(options.size()) - 1);
        options[static_cast<std::size_t>(index)] = option;
        break;
      case NotifyCollectionChangedAction::Move:
        break;
      case NotifyCollectionChangedAction::Reset:
        options.clear();
        break;
      default:
        throw ArgumentOutOfRangeError("type", "unknown list change kind " + std::to_string(static_cast<int>(type)));
    }
  };
}

// ------------------------------------------------------------------------------------ pictures
FieldSetter<std::string> ImageWrapper::GetFieldChangeCb(std::type_identity<std::string>) {
  return PictureSetter<host::Image, host::SpritePtr>(
      widget_, Component() != nullptr, container_,
      [](IBindContainer& c, const std::string& path, std::function<void(host::SpritePtr)> done) {
        c.LoadSpriteForBind(path, std::move(done));
      },
      [](host::Image& image, host::SpritePtr sprite) { image.SetSprite(std::move(sprite)); });
}

FieldSetter<std::string> RawImageWrapper::GetFieldChangeCb(std::type_identity<std::string>) {
  using TexturePtr = std::shared_ptr<const host::Texture>;
  return PictureSetter<host::RawImage, TexturePtr>(
      widget_, Component() != nullptr, container_,
      [](IBindContainer& c, const std::string& path, std::function<void(TexturePtr)> done) {
        c.LoadTextureForBind(path, std::move(done));
      },
      [](host::RawImage& image, TexturePtr texture) { image.SetTexture(std::move(texture)); });
}

// ------------------------------------------------------------------------------------ BindTool
std::shared_ptr<IWrapper> BindTool::GetDefaultWrapper(IBindContainer* container, host::Component* component,
                                                      host::Node* node) {
  std::shared_ptr<IWrapper> wrapper;
  if (dynamic_cast<host::Text*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<TextWrapper>();
  } else if (dynamic_cast<host::Toggle*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<ToggleWrapper>();
  } else if (dynamic_cast<host::InputField*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<InputFieldWrapper>();
  } else if (dynamic_cast<host::Slider*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<SliderWrapper>();
  } else if (dynamic_cast<host::Button*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<ButtonWrapper>();
  } else if (dynamic_cast<host::Image*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<ImageWrapper>();
  } else if (dynamic_cast<host::Dropdown*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<DropdownWrapper>();
  } else if (dynamic_cast<host::RichText*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<RichWrapper>();
  } else if (dynamic_cast<host::RichInputField*>(component) != nullptr) {
    wrapper = ReferencePool::Allocate<RichInputFieldWrapper>();
  } else if (dynamic_cast<host::RawImage*>(component) != nullptr) {
    // A raw image loads its texture by path like an image does.
    wrapper = ReferencePool::Allocate<RawImageWrapper>();
  } else {
    wrapper = ReferencePool::Allocate<DefaultWrapper>();
  }
  wrapper->Init(component, node, container);
  return wrapper;
}

}  // namespace fw
