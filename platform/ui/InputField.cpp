/*
 * Edits text from the characters typed each frame. While the field has focus, OnUpdateSelected
 * filters input through Accepts and hands the result to Set, which refreshes the label and tells
 * listeners. The real value is text_; UpdateLabel rebuilds what is shown from it, and masking and
 * the cursor mark are added only there.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Application.h"
#include "platform/core/Input.h"

namespace host {

// The limit counts code points, not bytes, so a cut cannot split a character's encoding. Text set
// from code is not run through Accepts.
void InputFieldBase::Set(std::string t, bool notify) {
  std::u32string cps = DecodeUtf8(t);
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) {
    cps.resize(static_cast<std::size_t>(characterLimit));
    t = EncodeUtf8(cps);
  }
  if (t == text_) return;
  text_ = std::move(t);
  UpdateLabel();
  if (notify) onValueChanged_.Invoke(text_);
}

bool InputFieldBase::Accepts(char32_t c, const std::u32string& current) const {
  if (c == U'\n' || c == U'\r') return lineType == LineType::MultiLineNewline;
  if (c < 0x20) return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
      return (c >= U'0' && c <= U'9') || (c == U'-' && current.empty());
    case ContentType::DecimalNumber:
      return (c >= U'0' && c <= U'9') || (c == U'-' && current.empty()) ||
             (c == U'.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Pin:
      return c >= U'0' && c <= U'9';
    case ContentType::Alphanumeric:
      return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    default:
      return true;
  }
}

void InputFieldBase::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
  Select();
  UpdateLabel();
}

// Focus is cleared before the event, so a second call, such as one from OnDeselect after Return,
// stops at the check and onEndEdit_ fires once per edit.
void InputFieldBase::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  UpdateLabel();
  onEndEdit_.Invoke(text_);
}

void InputFieldBase::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  ActivateInputField();
}

void InputFieldBase::OnUpdateSelected(BaseEventData&) {
  if (!focused_) return;
  std::u32string cps = DecodeUtf8(text_);
  bool changed = false;
  // The buffer grows as characters pass, so the limit and rules such as the single decimal point
  // also hold within one frame's input.
  for (char32_t c : DecodeUtf8(EventSystem::current().inputString())) {
    if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) break;
    if (!Accepts(c, cps)) continue;
    cps.push_back(c);
    changed = true;
  }
  if (Input::GetKeyDown(KeyCode::Backspace) && !cps.empty()) {
    cps.pop_back();
    changed = true;
  }
  if (changed) Set(EncodeUtf8(cps), true);
  if (Input::GetKeyDown(KeyCode::Return) && lineType != LineType::MultiLineNewline) {
    onSubmit_.Invoke(text_);
    DeactivateInputField();
  } else if (Input::GetKeyDown(KeyCode::Escape)) {
    DeactivateInputField();
  }
}

void InputFieldBase::OnSubmit(BaseEventData&) {
  if (!focused_) ActivateInputField();
}

void InputFieldBase::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputFieldBase::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputFieldBase::UpdateLabel() {
  std::string shown = text_;
  if (contentType == ContentType::Password || contentType == ContentType::Pin) {
    shown = EncodeUtf8(std::u32string(DecodeUtf8(text_).size(), asteriskChar));
  }
  // Twice the time in whole steps is even for half a second and odd for the next, which makes the
  // cursor blink.
  if (focused_ && static_cast<int>(Time::unscaledTime() * 2.0f) % 2 == 0) shown += "|";
  if (TextGraphic* t = textComponent.Get()) t->SetText(shown);
  if (Graphic* p = placeholder.Get()) {
    bool show = text_.empty() && !focused_;
    if (p->enabled() != show) p->SetEnabled(show);
  }
}

void InputFieldBase::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  if (auto* t = textComponent.Get()) textComponent = ComponentRef<TextGraphic>(map.MapComponent(t));
  if (auto* p = placeholder.Get()) placeholder = ComponentRef<Graphic>(map.MapComponent(p));
}

}  // namespace host
