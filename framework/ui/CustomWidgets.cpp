/*
 * Turns raw pointer callbacks into click gestures, gives binds typed setters, picks shared
 * materials for styled rich text and mirrors image meshes. In the button, down and up stamp the
 * times that the click, double-click and long-click checks compare, while Update repeats the long
 * press during a hold. Setters capture a component reference and look the widget up at each call,
 * so one that outlives its widget does nothing. Rich text first picks a material from a
 * process-wide cache and then writes its settings to it. The click-sound and language hooks are
 * function-local statics that start empty.
 */
#include "framework/ui/CustomWidgets.h"

#include <cmath>
#include <map>

#include "framework/ui/ComponentWrappers.h"
#include "platform/core/Application.h"

namespace fw {

namespace {
float Now() { return host::Time::time(); }
}  // namespace

// ------------------------------------------------------------------------------ CustomButton
std::function<void()>& CustomButton::ClickSoundAction() {
  // Built on first use, so static initialisers in other source files can set the hook without
  // depending on initialisation order.
  static std::function<void()> action;
  return action;
}

// Copies the settings and the label text, but not the press state, label references or events
// declared in this class, so a clone starts idle. Awake finds the clone's own label; carried-over
// references would point at the source's label. A new setting has to be added here by hand.
CustomButton::CustomButton(const CustomButton& o)
    : host::Button(o),
      singleClickIntervalTime(o.singleClickIntervalTime),
      doubleClickIntervalTime(o.doubleClickIntervalTime),
      longClickTime(o.longClickTime),
      longPressIntervalTime(o.longPressIntervalTime),
      text_(o.text_) {}

// Reads the label itself and prefers the plain text when both kinds exist. text_ is not consulted,
// so the result is empty until Awake has found a label.
std::string CustomButton::Text() const {
  if (auto* t = textComponent_.Get()) return t->text();
  if (auto* r = richText_.Get()) return r->text();
  return {};
}

void CustomButton::SetText(const std::string& value) {
  if (auto* t = textComponent_.Get()) t->SetText(value);
  if (auto* r = richText_.Get()) r->SetText(value);
  // Kept for calls made before Awake, when both references are still empty; Awake then applies it
  // to the label it finds.
  text_ = value;
}

void CustomButton::Awake() {
  host::Button::Awake();
  textComponent_ = node()->GetComponentInChildren<host::Text>(true);
  richText_ = node()->GetComponentInChildren<host::RichText>(true);
  // An empty text_ leaves the label with the text it already has.
  if (!text_.empty()) SetText(text_);
  onClick().AddListener([] {
    // The hook is read at each click, so one installed after Awake still takes effect.
    if (auto& sound = ClickSoundAction()) sound();
  });
}

EventRef<> CustomButton::GetComponentEvent(std::type_identity<EventRef<>>) {
  // The event is a member of the button, so the weak pointer is what tells the EventRef whether
  // that raw address is still valid.
  return EventRef<>(&onSingleClick_, std::weak_ptr<const void>(weak_from_this()));
}

FieldSetter<bool> CustomButton::GetFieldChangeCb(std::type_identity<bool>) {
  host::ComponentRef<CustomButton> self(this);
  return [self](const bool& shown) {
    if (auto* b = self.Get()) b->node()->SetActive(shown);
  };
}

void CustomButton::OnPointerDown(host::PointerEventData& e) {
  host::Button::OnPointerDown(e);
  if (!IsInteractable()) return;
  lastDownTime_ = downTime_;
  downTime_ = Now();
  onDown_.Invoke();
  isPointDown_ = true;
  // Starts the repeat timer at the press, so a time left from an earlier hold cannot affect the
  // test in Update.
  lastInvokeTime_ = downTime_;
}

void CustomButton::OnPointerUp(host::PointerEventData& e) {
  host::Button::OnPointerUp(e);
  if (!IsInteractable()) return;
  // The old release time must move over before the new one is stored, because the click checks
  // measure the gap between the last two releases.
  lastUpTime_ = upTime_;
  upTime_ = Now();
  onUp_.Invoke();
  DoubleClickCheck();
  LongClickCheck();
  isPointDown_ = false;
}

void CustomButton::OnPointerExit(host::PointerEventData& e) {
  host::Button::OnPointerExit(e);
  isPointDown_ = false;
}

void CustomButton::OnDisable() {
  // A button switched off (or hidden) mid-press must not fire long presses when it returns.
  isPointDown_ = false;
  host::Button::OnDisable();
}

void CustomButton::OnPointerClick(host::PointerEventData& e) {
  host::Button::OnPointerClick(e);
  if (IsActive() && IsInteractable()) SingleClickCheck();
}

void CustomButton::OnSubmit(host::BaseEventData& e) {
  host::Button::OnSubmit(e);
  if (IsActive() && IsInteractable()) SingleClickCheck();
}

void CustomButton::Update() {
  host::Button::Update();
  if (!isPointDown_) return;
  if (!IsInteractable()) {
    isPointDown_ = false;  // made non-interactable while held
    return;
  }
  const float now = Now();
  // Both conditions must hold. With the defaults, a press at 10.0 s first fires in the first frame
  // at or after 11.0 s, then again whenever more than 0.3 s has passed since the last call.
  if (now - downTime_ >= longClickTime && now - lastInvokeTime_ > longPressIntervalTime) {
    onLongPress_.Invoke();
    lastInvokeTime_ = now;
  }
}

void CustomButton::SingleClickCheck() {
  // Drops a click that follows the previous release too closely: with 0.3, a release at 10.2 after
  // one at 10.0 raises nothing. The times are those stored by OnPointerUp.
  if (upTime_ - lastUpTime_ < singleClickIntervalTime) return;
  onSingleClick_.Invoke();
  if (auto& sound = ClickSoundAction()) sound();
}

void CustomButton::DoubleClickCheck() {
  // A slow release starts a new count. With 0.3 and a long pause before, releases at 10.0, 10.2,
  // 10.4 and 10.6 count 1, 2, 1, 2, so the double click fires at 10.2 and 10.6 and not on the
  // third.
  if (upTime_ - lastUpTime_ > doubleClickIntervalTime) {
    clickCount_ = 1;
    return;
  }
  if (++clickCount_ == 2) {
    onDoubleClick_.Invoke();
    clickCount_ = 0;
  }
}

void CustomButton::LongClickCheck() {
  // Judged once, on release, with the same threshold that starts the long press, so one long hold
  // can raise both events.
  if (upTime_ - downTime_ >= longClickTime) onLongClick_.Invoke();
}

// ------------------------------------------------------------------------------- CustomSlider
FieldSetter<float> CustomSlider::GetFieldChangeCb(std::type_identity<float>) {
  host::ComponentRef<CustomSlider> self(this);
  return [self](const float& v) {
    if (auto* s = self.Get()) s->SetValue(v);
  };
}
FieldSetter<int> CustomSlider::GetFieldChangeCb(std::type_identity<int>) {
  host::ComponentRef<CustomSlider> self(this);
  return [self](const int& v) {
    if (auto* s = self.Get()) s->SetValue(static_cast<float>(v));
  };
}

// ------------------------------------------------------------------------------- ITextSetters
template <typename T, typename F>
FieldSetter<T> ITextSetters::Make(F format) {
  // The target is asked for once, when the setter is made; the stored reference is checked at each
  // later call. The overloads below supply only the conversion from their type to text.
  host::TextGraphic* target = SetterTarget();
  host::ComponentRef<host::TextGraphic> ref(target);
  return [ref, format](const T& v) {
    if (auto* t = ref.Get()) t->SetText(format(v));
  };
}
FieldSetter<bool> ITextSetters::GetFieldChangeCb(std::type_identity<bool>) {
  return Make<bool>([](bool v) { return std::string(v ? "True" : "False"); });
}
FieldSetter<std::string> ITextSetters::GetFieldChangeCb(std::type_identity<std::string>) {
  return Make<std::string>([](const std::string& v) { return v; });
}
FieldSetter<int> ITextSetters::GetFieldChangeCb(std::type_identity<int>) {
  return Make<int>([](int v) { return BindNumberText(static_cast<std::int32_t>(v)); });
}
FieldSetter<float> ITextSetters::GetFieldChangeCb(std::type_identity<float>) {
  return Make<float>([](float v) { return BindNumberText(v); });
}
FieldSetter<std::int64_t> ITextSetters::GetFieldChangeCb(std::type_identity<std::int64_t>) {
  return Make<std::int64_t>([](std::int64_t v) { return BindNumberText(v); });
}
FieldSetter<double> ITextSetters::GetFieldChangeCb(std::type_identity<double>) {
  return Make<double>([](double v) { return BindNumberText(v); });
}

// --------------------------------------------------------------------------------- CustomText
std::function<std::string(const std::string&)>& CustomText::GetLanguageStr() {
  static std::function<std::string(const std::string&)> lookup;
  return lookup;
}

void CustomText::Awake() {
  host::Text::Awake();
  // The key is looked up once, on waking, so the hook must be set by then; otherwise the text
  // stays as it was.
  if (!languageKey.empty() && GetLanguageStr()) SetText(GetLanguageStr()(languageKey));
}

// ----------------------------------------------------------------------------- CustomRichText
namespace {

// Every setting that reaches the material, compared exactly: a sum of hashes lets different
// settings (say, swapped shadow offsets) meet on one key and share a material they disagree on.
using MatKey = std::tuple<std::uintptr_t, float, float, float, float, float, bool, float, float, float, float, float,
                          float, float, float, int, int, int, int, float>;

std::map<MatKey, host::MaterialPtr>& Hash2Mat() {
  // Entries are added and not erased, so each distinct combination of settings keeps its material
  // until the process ends.
  static std::map<MatKey, host::MaterialPtr> cache;
  return cache;
}

std::uint8_t ToLinearByte(std::uint8_t b) {
  // The byte is scaled to 0..1 for the conversion and back again; the cast cuts the fraction off,
  // so 99.9 becomes 99.
  return static_cast<std::uint8_t>(host::Mathf::GammaToLinearSpace(static_cast<float>(b) / 255.0f) * 255.0f);
}

}  // namespace

std::size_t CustomRichText::SharedMaterialCount() { return Hash2Mat().size(); }

void CustomRichText::Awake() {
  host::RichText::Awake();
  // Must come before Refresh, which writes to whatever material the text has at that moment.
  CheckNewMat();
  Refresh();
}

void CustomRichText::CheckNewMat() {
  const host::Color c = color();
  const host::MaterialPtr& base = fontSharedMaterial();
  // Shadow values enter the key as zero while the shadow is off, so texts that differ only in
  // unused shadow settings share one material. A setting that Refresh writes to the material has
  // to be part of this key, or texts that disagree on it would share one.
  MatKey key{reinterpret_cast<std::uintptr_t>(base.get()),
             c.r, c.g, c.b, c.a, faceDilate,
             shadow,
             shadow ? shadowColor.r : 0.f, shadow ? shadowColor.g : 0.f, shadow ? shadowColor.b : 0.f,
             shadow ? shadowColor.a : 0.f, shadow ? offsetX : 0.f, shadow ? offsetY : 0.f, shadow ? dilate : 0.f,
             shadow ? softness : 0.f,
             customOutLineColor.r, customOutLineColor.g, customOutLineColor.b, customOutLineColor.a,
             customOutLineWidth};
  auto& cache = Hash2Mat();
  auto it = cache.find(key);
  host::MaterialPtr mat;
  if (it != cache.end()) {
    mat = it->second;
  } else {
    // Works on a copy, so these settings do not reach other texts through the font's own material.
    mat = std::make_shared<host::Material>(*base);
    cache.emplace(key, mat);
  }
  SetFontMaterial(mat);
}

void CustomRichText::Refresh() {
  host::MaterialPtr mat = fontMaterial();
  if (!mat) return;
  mat->SetFloat("_FaceDilate", faceDilate);
  if (shadow) {
    mat->EnableKeyword("UNDERLAY_ON");
    mat->SetColor("_UnderlayColor", shadowColor);
    mat->SetFloat("_UnderlayOffsetX", offsetX);
    // The sign is flipped here: an offsetY of 0.5 is stored as -0.5.
    mat->SetFloat("_UnderlayOffsetY", -offsetY);
    mat->SetFloat("_UnderlayDilate", dilate);
    mat->SetFloat("_UnderlaySoftness", softness);
  }
  // The keyword needs both visible alpha and a positive width, so the default colour with alpha 0
  // does not enable it.
  if (customOutLineColor.a != 0 && customOutLineWidth > 0) mat->EnableKeyword("OUTLINE_ON");
  SetOutlineColor(host::Color32{ToLinearByte(customOutLineColor.r), ToLinearByte(customOutLineColor.g),
                                ToLinearByte(customOutLineColor.b), ToLinearByte(customOutLineColor.a)});
  SetOutlineWidth(customOutLineWidth);
  UpdateMeshPadding();
}

// ---------------------------------------------------------------------------------- ImageFlip
void ImageFlip::SetFlipType(FlipType t) {
  type_ = t;
  SetGraphicDirty();
}

void ImageFlip::ModifyMesh(host::VertexHelper& vh) {
  if (type_ == FlipType::Nothing || node() == nullptr || node()->rectTransform() == nullptr) return;
  const host::Rect r = node()->rectTransform()->rect();
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  for (auto& v : vh.mutableVertices()) {
    // Reflection about the centre is 2 * c - p: with x 10 and width 100 the centre is 60, so 10
    // becomes 110 and 30 becomes 90. Texture coordinates stay with their vertices, which is what
    // mirrors the picture. Both passes through this line and the next.
    if (type_ == FlipType::Horizontally || type_ == FlipType::Both) v.position.x = 2 * cx - v.position.x;
    if (type_ == FlipType::Vertically || type_ == FlipType::Both) v.position.y = 2 * cy - v.position.y;
  }
}

}  // namespace fw
