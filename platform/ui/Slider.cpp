/*
 * Maps a value to anchor positions and pointer positions back to a value, for a slider with a free
 * range and a scroll bar fixed to 0..1. In both widgets a press or drag becomes a fraction of the
 * track, the setter limits it and drops unchanged results, and UpdateVisuals moves the handle or
 * fill by its anchors. A grab offset taken when the handle is caught is shared with the later drag
 * steps, so the handle does not jump under the pointer.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace host {

namespace {

RectTransform* ParentRect(RectTransform* rt) {
  // Null when there is no parent or when the parent is not a RectTransform; callers treat both as
  // having no track.
  return rt != nullptr && rt->parent() != nullptr ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}

void SetAxisAnchors(RectTransform* rt, int axis, float min, float max) {
  Vector2 a = rt->anchorMin(), b = rt->anchorMax();
  a[axis] = min;
  b[axis] = max;
  // The other axis keeps its anchors, and an unchanged pair is not written again.
  if (a != rt->anchorMin()) rt->SetAnchorMin(a);
  if (b != rt->anchorMax()) rt->SetAnchorMax(b);
}

}  // namespace

// -------------------------------------------------------------------------------------- Slider
void Slider::SetDirection(SliderDirection d) { direction_ = d, UpdateVisuals(); }
// Set returns early when the value still fits, yet its place on the track has moved, so the
// visuals are refreshed separately. Value 5 in 0..10 sits at 0.5; with the maximum raised to 20 it
// sits at 0.25. Listeners are not told about a value changed by new limits.
void Slider::SetMinValue(float v) { min_ = v, Set(value_, false), UpdateVisuals(); }
void Slider::SetMaxValue(float v) { max_ = v, Set(value_, false), UpdateVisuals(); }
void Slider::SetWholeNumbers(bool v) { wholeNumbers_ = v, Set(value_, false), UpdateVisuals(); }

float Slider::ClampValue(float v) const {
  // Minimum and maximum may be given in either order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range has no meaningful fraction; it counts as the start of the track.
  if (Mathf::Approximately(min_, max_)) return 0.0f;
  return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::Set(float v, bool notify) {
  float n = ClampValue(v);
  // Compared after clamping, so dragging on past an end raises no further events.
  if (value_ == n) return;
  value_ = n;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const int a = axis();
  // For n = 0.3 the fill spans 0 to 0.3 and the handle sits at 0.3; in a reversed direction the
  // fill spans 0.7 to 1 and the handle sits at 0.7.
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    if (reverse())
      SetAxisAnchors(fill, a, 1.0f - n, 1.0f);
    else
      SetAxisAnchors(fill, a, 0.0f, n);
  }
  if (RectTransform* handle = handleRect.Get()) {
    float p = reverse() ? 1.0f - n : n;
    SetAxisAnchors(handle, a, p, p);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The handle's parent is the track; a slider without a usable one is measured against the fill's
  // parent instead.
  RectTransform* clickRect = ParentRect(handleRect.Get());
  if (clickRect == nullptr) clickRect = ParentRect(fillRect.Get());
  if (clickRect == nullptr) return;
  const int a = axis();
  float size = clickRect->rect().size()[a];
  if (size <= 0.0f) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, e.pressEventCamera(),
                                                                local))
    return;
  // Moves the origin to the corner of the track. On a track 200 long, a pointer 60 from the corner
  // with a grab offset of 10 gives 50 / 200 = 0.25, or 0.75 when reversed.
  local = local - clickRect->rect().position();
  float v = Mathf::Clamp01((local - offset_)[a] / size);
  SetNormalizedValue(reverse() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  offset_ = {};
  RectTransform* handle = handleRect.Get();
  if (handle != nullptr &&
      RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(),
                                                                 local)) {
      // Catching the handle only remembers where it was held and leaves the value alone. A press
      // elsewhere goes on to UpdateDrag with a zero offset and moves the value at once.
      offset_ = local;
    }
    return;
  }
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  if (auto* r = fillRect.Get()) fillRect = ComponentRef<RectTransform>(map.MapComponent(r));
  if (auto* r = handleRect.Get()) handleRect = ComponentRef<RectTransform>(map.MapComponent(r));
}

// ----------------------------------------------------------------------------------- Scrollbar
void Scrollbar::SetSize(float s) {
  s = Mathf::Clamp01(s);
  if (s != size_) size_ = s, UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
  v = Mathf::Clamp01(v);
  // Snaps to evenly spaced stops that include both ends. With 5 steps, 0.6 becomes round(2.4) / 4
  // = 0.5. A count of 0 or 1 leaves the value continuous.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

RectTransform* Scrollbar::Container() const { return ParentRect(handleRect.Get()); }

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (handle == nullptr) return;
  // The handle fills size_ of the track, so the value travels over the rest. Value 0.25 with size
  // 0.2 gives a movement of 0.2 and anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  float movement = Mathf::Clamp01(value_) * (1.0f - size_);
  if (reverse())
    SetAxisAnchors(handle, axis(), 1.0f - movement - size_, 1.0f - movement);
  else
    SetAxisAnchors(handle, axis(), movement, movement + size_);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
  RectTransform* c = Container();
  if (c == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(c, e.position, e.pressEventCamera(), local))
    return;
  const int a = axis();
  Rect r = c->rect();
  Vector2 handleCorner = local - offset_ - r.position();
  // The pointer stands for the handle's centre, so half the handle is taken off to reach its
  // corner. On a track of 100 with size 0.2, a pointer at 50 gives 40 / 80 = 0.5.
  handleCorner = handleCorner - handleRect.Get()->rect().size() * 0.5f;
  float remaining = r.size()[a] * (1.0f - size_);
  // A handle as long as its track has nowhere to go, and the division below needs a positive
  // length.
  if (remaining <= 0.0f) return;
  float v = handleCorner[a] / remaining;
  SetValue(reverse() ? 1.0f - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  RectTransform* handle = handleRect.Get();
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable() || handle == nullptr) return;
  if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera())) return;
  // A press beside the handle pages one handle size towards the pointer.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(),
                                                                local))
    return;
  float axisCoord = local[axis()];
  // A handle of zero size would page by nothing, so a tenth is used.
  float step = size_ > 0.0f ? size_ : 0.1f;
  bool towardsEnd = (axisCoord > 0.0f) != reverse();
  SetValue(value_ + (towardsEnd ? step : -step));
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  offset_ = {};
  RectTransform* handle = handleRect.Get();
  if (handle == nullptr) return;
  // Tests the press position, not the current one, as the pointer may have left the handle by the
  // time the drag begins.
  if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.pressPosition, e.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.pressPosition,
                                                                 e.pressEventCamera(), local)) {
      // Measured from the centre to match the half-size step in UpdateDrag. If the handle was not
      // hit, the offset stays zero and the handle centres on the pointer.
      offset_ = local - handle->rect().center();
    }
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
  UpdateDrag(e);
}

void Scrollbar::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  // Points the clone at its own handle, so that it does not move the one belonging to its source.
  if (auto* r = handleRect.Get()) handleRect = ComponentRef<RectTransform>(map.MapComponent(r));
}

}  // namespace host
