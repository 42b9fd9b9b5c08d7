#pragma once

// Text entry: the input field over a text (or a rich text for the rich input field), with a
// placeholder, a character limit and content types; typed text comes from
// EventSystem::FeedText, Backspace deletes, Return ends a single-line edit.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace host {

class InputFieldBase : public Selectable,
                       public IPointerClickHandler,
                       public IUpdateSelectedHandler,
                       public ISubmitHandler {
 public:
  enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
  };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  ComponentRef<TextGraphic> textComponent;
  ComponentRef<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // 0: no limit
  char32_t asteriskChar = U'*';

  const std::string& text() const { return text_; }
  void SetText(std::string t) { Set(std::move(t), true); }
  void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
  UIEvent<std::string>& onValueChanged() { return onValueChanged_; }
  UIEvent<std::string>& onEndEdit() { return onEndEdit_; }
  UIEvent<std::string>& onSubmit() { return onSubmit_; }
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override;
  void LateUpdate() override { UpdateLabel(); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  InputFieldBase() = default;
  InputFieldBase(const InputFieldBase& o)
      : IEventSystemHandler(),
        Selectable(o),
        IPointerClickHandler(),
        IUpdateSelectedHandler(),
        ISubmitHandler(),
        textComponent(o.textComponent),
        placeholder(o.placeholder),
        contentType(o.contentType),
        lineType(o.lineType),
        characterLimit(o.characterLimit),
        asteriskChar(o.asteriskChar),
        text_(o.text_) {}

 private:
  void Set(std::string t, bool notify);
  bool Accepts(char32_t c, const std::u32string& current) const;
  void UpdateLabel();

  std::string text_;
  bool focused_ = false;
  UIEvent<std::string> onValueChanged_;
  UIEvent<std::string> onEndEdit_;
  UIEvent<std::string> onSubmit_;
};

class InputField : public InputFieldBase {
 public:
  std::shared_ptr<Component> Clone() const override { return std::make_shared<InputField>(*this); }
  std::string TypeName() const override { return "InputField"; }
};

// The input field of the rich text component; not an InputField (binds tell them apart).
class RichInputField : public InputFieldBase {
 public:
  std::shared_ptr<Component> Clone() const override { return std::make_shared<RichInputField>(*this); }
  std::string TypeName() const override { return "RichInputField"; }
};

}  // namespace host
