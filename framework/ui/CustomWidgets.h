/*
 * Extends toolkit components by inheritance with the typed interfaces through which binds obtain
 * setters and events. A std::type_identity argument picks the setter, since overloads cannot
 * differ by return type alone. The two text kinds share ITextSetters and supply only the target it
 * writes to. The button keeps its gesture state privately and reports through its events, while
 * its thresholds and the rich-text style are public fields. Style fields have to be set before
 * Awake to take part in choosing the shared material.
 */
#pragma once

// The framework's own widget classes that node templates use instead of the toolkit's plain
// ones: typed setters the binds find, click gestures, a localisation hook, shared rich-text
// materials, and a mesh flip. Sections: CustomButton · plain kinds · CustomSlider · CustomText ·
// CustomRichText · ImageFlip.
//
// Lifetime: host components owned by their nodes; setters and events handed to binds check that
// their widget is still alive.

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "framework/ui/BindInterfaces.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fw {

// ------------------------------------------------------------------------------ CustomButton
class CustomButton : public host::Button, public IComponentEvent<>, public IFieldChangeCb<bool> {
 public:
  // Least time in seconds between two releases for the later one to count as a single click.
  float singleClickIntervalTime = 0.3f;
  // Longest gap in seconds between two releases that still makes a double click.
  float doubleClickIntervalTime = 0.3f;
  // Seconds a press must last for its release to be a long click, and also the delay before the
  // long press starts to fire.
  float longClickTime = 1.0f;
  // Time that must pass between two long-press calls. Update tests it once per frame, so the real
  // gap stretches to the next frame.
  float longPressIntervalTime = 0.3f;

  // Process-wide click-sound hook.
  static std::function<void()>& ClickSoundAction();

  // These hand out the button's own event members, so the references are valid only as long as the
  // button.
  host::UIEvent<>& OnSingleClick() { return onSingleClick_; }
  host::UIEvent<>& OnDoubleClick() { return onDoubleClick_; }
  host::UIEvent<>& OnLongClick() { return onLongClick_; }
  host::UIEvent<>& OnLongPress() { return onLongPress_; }
  host::UIEvent<>& OnDown() { return onDown_; }
  host::UIEvent<>& OnUp() { return onUp_; }

  std::string Text() const;
  void SetText(const std::string& value);
  bool IsPointDown() const { return isPointDown_; }

  // Gives binds the single click, which has the minimum interval applied, rather than the base
  // class's onClick.
  EventRef<> GetComponentEvent(std::type_identity<EventRef<>>) override;
  // A bool bind shows or hides the whole node; it does not change whether the button is
  // interactable.
  FieldSetter<bool> GetFieldChangeCb(std::type_identity<bool>) override;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(host::PointerEventData& e) override;
  void OnPointerUp(host::PointerEventData& e) override;
  void OnPointerExit(host::PointerEventData& e) override;
  void OnPointerClick(host::PointerEventData& e) override;
  void OnSubmit(host::BaseEventData& e) override;

  // Declared because the copy constructor below suppresses the implicit default one.
  CustomButton() = default;
  CustomButton(const CustomButton& o);
  // Goes through the copy constructor, so whatever that leaves out starts from the defaults given
  // below.
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<CustomButton>(*this); }
  std::string TypeName() const override { return "CustomButton"; }

 private:
  void SingleClickCheck();
  void DoubleClickCheck();
  void LongClickCheck();

  // Set by an accepted press and cleared by release, pointer exit, disabling or loss of
  // interactivity; the long press repeats only while it is true.
  bool isPointDown_ = false;
  // Seconds on the host clock, zero until the first press or release.
  float lastInvokeTime_ = 0, lastUpTime_ = 0, lastDownTime_ = 0, downTime_ = 0, upTime_ = 0;
  host::ComponentRef<host::Text> textComponent_;
  host::ComponentRef<host::RichText> richText_;
  // Last text given to SetText. Clones receive it, and their Awake puts it on their label.
  std::string text_;
  // Quick releases counted so far. It rests at 0 or 1, because the second one fires the double
  // click and resets it.
  int clickCount_ = 0;
  host::UIEvent<> onSingleClick_, onDoubleClick_, onLongClick_, onLongPress_, onDown_, onUp_;
};

// ---------------------------------------------------------------------------------- plain kinds
class CustomImage : public host::Cloneable<CustomImage, host::Image> {
 public:
  std::string TypeName() const override { return "CustomImage"; }
};
class CustomRawImage : public host::Cloneable<CustomRawImage, host::RawImage> {
 public:
  std::string TypeName() const override { return "CustomRawImage"; }
};
// Clone is written out here so that a copy is a CustomToggle and not just a host::Toggle.
class CustomToggle : public host::Toggle {
 public:
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<CustomToggle>(*this); }
  std::string TypeName() const override { return "CustomToggle"; }
};
class CustomInputField : public host::Cloneable<CustomInputField, host::InputField> {
 public:
  std::string TypeName() const override { return "CustomInputField"; }
};
class CustomInputFieldRich : public host::Cloneable<CustomInputFieldRich, host::RichInputField> {
 public:
  std::string TypeName() const override { return "CustomInputFieldRich"; }
};

// ------------------------------------------------------------------------------- CustomSlider
class CustomSlider : public host::Slider, public IFieldChangeCb<float>, public IFieldChangeCb<int> {
 public:
  // Both setters end in the same float value, so an int above 16,777,216 may not arrive exactly.
  FieldSetter<float> GetFieldChangeCb(std::type_identity<float>) override;
  FieldSetter<int> GetFieldChangeCb(std::type_identity<int>) override;
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<CustomSlider>(*this); }
  std::string TypeName() const override { return "CustomSlider"; }
};

// The six text setters of CustomText and CustomRichText.
class ITextSetters : public IFieldChangeCb<bool>,
                     public IFieldChangeCb<std::string>,
                     public IFieldChangeCb<int>,
                     public IFieldChangeCb<float>,
                     public IFieldChangeCb<std::int64_t>,
                     public IFieldChangeCb<double> {
 public:
  // Writes the word True or False, unlike the button's bool setter, which switches visibility.
  FieldSetter<bool> GetFieldChangeCb(std::type_identity<bool>) override;
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override;
  FieldSetter<int> GetFieldChangeCb(std::type_identity<int>) override;
  FieldSetter<float> GetFieldChangeCb(std::type_identity<float>) override;
  FieldSetter<std::int64_t> GetFieldChangeCb(std::type_identity<std::int64_t>) override;
  FieldSetter<double> GetFieldChangeCb(std::type_identity<double>) override;

 protected:
  // Pure virtual because this mixin is not a text component itself; each text class below returns
  // itself.
  virtual host::TextGraphic* SetterTarget() = 0;

 private:
  // The body is in the .cpp file, so it can be instantiated only there; that is enough while just
  // the six overloads use it.
  template <typename T, typename F>
  FieldSetter<T> Make(F format);
};

// --------------------------------------------------------------------------------- CustomText
class CustomText : public host::Text, public ITextSetters {
 public:
  // Passed to the language lookup on waking; an empty key leaves the text alone.
  std::string languageKey;
  // Process-wide language lookup; empty until someone sets it.
  static std::function<std::string(const std::string&)>& GetLanguageStr();

  void Awake() override;
  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<CustomText>(*this); }
  std::string TypeName() const override { return "CustomText"; }

 protected:
  host::TextGraphic* SetterTarget() override { return this; }
};

// ----------------------------------------------------------------------------- CustomRichText
class CustomRichText : public host::RichText, public ITextSetters {
 public:
  // Alpha 0 keeps the outline keyword off by default, whatever the width.
  host::Color32 customOutLineColor{0, 0, 0, 0};
  float customOutLineWidth = 0.0f;
  // While false, Refresh skips the shadow values below and they play no part in choosing the
  // material.
  bool shadow = false;
  host::Color shadowColor{0, 0, 0, 1};
  float offsetX = 0.0f, offsetY = 0.5f, dilate = 0.1f, softness = 0.0f;
  // Applied whether or not there is a shadow.
  float faceDilate = 0.0f;

  void Awake() override;
  // Applies face dilation, shadow and outline to the text's material.
  void Refresh();
  // Number of shared materials made so far (for tests).
  static std::size_t SharedMaterialCount();

  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<CustomRichText>(*this); }
  std::string TypeName() const override { return "CustomRichText"; }

 protected:
  host::TextGraphic* SetterTarget() override { return this; }

 private:
  // Called only from Awake, so the material is chosen by the settings as they stand at that
  // moment.
  void CheckNewMat();
};

// ---------------------------------------------------------------------------------- ImageFlip
enum class FlipType : std::int32_t { Nothing = 0, Horizontally = 1, Vertically = 2, Both = 3 };

// Moves vertices after the graphic has built its mesh, so the node's rectangle and the sprite stay
// as they are.
class ImageFlip : public host::Cloneable<ImageFlip, host::BaseMeshEffect> {
 public:
  FlipType flipType() const { return type_; }
  // Marks the graphic dirty even when the type is unchanged, so avoid calling it every frame.
  void SetFlipType(FlipType t);
  void ModifyMesh(host::VertexHelper& vh) override;
  std::string TypeName() const override { return "ImageFlip"; }

 private:
  FlipType type_ = FlipType::Nothing;
};

}  // namespace fw
