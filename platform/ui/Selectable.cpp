/*
 * Turns pointer and selection events into one visual state per widget, and builds click, on/off
 * and one-of-many behaviour on top of it. Handlers record flags, EvaluateAndTransition reduces
 * them to a state, and DoStateTransition shows that state as a tint or a sprite. Update compares
 * the wanted state with the shown one, which catches changes that arrive without an event. A
 * toggle and its group call each other: the toggle announces that it is on, and the group switches
 * the others off through the same setter. For that to work, a toggle has to be registered before
 * it announces itself.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace host {

// ---------------------------------------------------------------------------------- Selectable
void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  // Stored before the selection is dropped, so a transition set off by the deselection already
  // resolves to Disabled.
  interactable_ = v;
  if (!v && EventSystem::current().currentSelectedGameObject() == node()) {
    EventSystem::current().SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

bool Selectable::IsInteractable() const {
  return interactable_ && node() != nullptr && GroupStateOf(node()).interactable;
}

// The order of the tests is the priority. A selected widget with the pointer held down on it is
// Pressed; after the release it is Selected, even though the pointer is still inside.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (node() != nullptr) EventSystem::current().SetSelectedGameObject(node());
}

void Selectable::Awake() {
  // A target that was already assigned wins; an empty handle falls back to a graphic on the same
  // node.
  if (!targetGraphic && node() != nullptr)
    targetGraphic = ComponentRef<Graphic>(node()->GetComponent<Graphic>());
}

void Selectable::OnEnable() {
  // Makes the first look snap instead of fade. If the evaluation is skipped because the widget is
  // not active, shownOnce_ stays false and Update snaps it later.
  shownOnce_ = false;
  EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
  // Flags are cleared because a release, exit or deselect may not arrive while disabled, and a
  // stale flag would show on the next enable. The look is then reset directly, since
  // EvaluateAndTransition returns early for an inactive widget.
  pointerDown_ = pointerInside_ = hasSelection_ = false;
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::Update() {
  // Canvas groups above may change interactability at any time; follow them.
  if (!shownOnce_ || currentSelectionState() != shown_) EvaluateAndTransition(!shownOnce_);
}

void Selectable::RemapReferences(const CloneMap& map) {
  // A clone starts with a copy of its source's handle; without this step it would go on tinting
  // the source's graphic.
  if (Graphic* g = targetGraphic.Get()) targetGraphic = ComponentRef<Graphic>(map.MapComponent(g));
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled()) return;
  shown_ = currentSelectionState();
  shownOnce_ = true;
  DoStateTransition(shown_, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (state) {
      case SelectionState::Normal:
        c = colors.normalColor;
        break;
      case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
      case SelectionState::Selected:
        c = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    if (Graphic* g = targetGraphic.Get()) {
      g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
    }
  } else if (transition == Transition::SpriteSwap) {
    // Stays null for Normal, so the override left by an earlier state is replaced with none.
    SpritePtr s;
    switch (state) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        s = spriteState.highlightedSprite;
        break;
      case SelectionState::Pressed:
        s = spriteState.pressedSprite;
        break;
      case SelectionState::Selected:
        s = spriteState.selectedSprite;
        break;
      case SelectionState::Disabled:
        s = spriteState.disabledSprite;
        break;
    }
    if (Image* img = image()) img->SetOverrideSprite(s);
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable: the state remains Disabled, but becomes Pressed if the
  // widget is enabled for input while still held.
  pointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // Cleared without asking for interactability, or a widget disabled during a press would look
  // Pressed once it is interactable again.
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition();
}

// -------------------------------------------------------------------------------------- Button
void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// -------------------------------------------------------------------------------------- Toggle
void Toggle::SetGroup(ToggleGroup* g) {
  // Leaves the old group first, so no toggle is listed in two groups. An inactive toggle only
  // stores the handle; OnEnable does the registration later.
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = ComponentRef<ToggleGroup>(g);
  if (g != nullptr && isActiveAndEnabled()) g->RegisterToggle(this);
  if (g != nullptr && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::Set(bool v, bool notify) {
  if (isOn_ == v) return;
  const bool old = isOn_;
  // The new state is written before the group is consulted, because AnyTogglesOn and the setters
  // of the other toggles read it.
  isOn_ = v;
  ToggleGroup* g = group_.Get();
  if (g != nullptr && g->isActiveAndEnabled() && IsActive()) {
    // Switching off the last toggle that is on is undone here unless the group allows it. With
    // only A on, a click on A sets it to false, AnyTogglesOn finds none, and A goes back to true.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      // The others are switched off, and their listeners called, before this toggle raises its own
      // event.
      g->NotifyToggleOn(this, notify);
    }
  }
  // The group may have kept it on: then nothing changed and nobody hears of it.
  if (isOn_ == old) return;
  PlayEffect(false);
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic.Get()) {
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f,
                      instant || toggleTransition == ToggleTransition::None ? 0.0f : 0.1f, true);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    // Registration comes first: a sibling told to switch off asks AnyTogglesOn, and would turn
    // itself back on if this toggle were not in the list yet.
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
  PlayEffect(true);
}

void Toggle::OnDisable() {
  // A disabled toggle keeps its own isOn_ but no longer counts for the group.
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  if (Graphic* g = graphic.Get()) graphic = ComponentRef<Graphic>(map.MapComponent(g));
  if (ToggleGroup* g = group_.Get()) group_ = ComponentRef<ToggleGroup>(map.MapComponent(g));
}

// --------------------------------------------------------------------------------- ToggleGroup
void ToggleGroup::RegisterToggle(Toggle* t) {
  // Dead handles are dropped here, and a toggle already listed is not added twice, so SetGroup and
  // OnEnable may both register it.
  std::erase_if(toggles_, [](const ComponentRef<Toggle>& r) { return !r.IsAlive(); });
  for (const auto& r : toggles_) {
    if (r.Get() == t) return;
  }
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [t](const ComponentRef<Toggle>& r) { return !r.IsAlive() || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  // Works on a copy, because a listener may register or unregister toggles and so change toggles_
  // during the loop.
  auto toggles = toggles_;
  for (const auto& r : toggles) {
    Toggle* other = r.Get();
    if (other == nullptr || other == t) continue;
    if (sendCallback)
      other->SetIsOn(false);
    else
      other->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& r : toggles_) {
    if (Toggle* t = r.Get(); t != nullptr && t->isOn()) return true;
  }
  return false;
}

// Results follow registration order, which decides the toggle GetFirstActiveToggle returns and the
// one EnsureValidState keeps.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_) {
    if (Toggle* t = r.Get(); t != nullptr && t->isOn()) out.push_back(t);
  }
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool keep = allowSwitchOff;
  // Lifted for the duration of the loop; otherwise the last toggle to go off would be turned back
  // on by its own Set.
  allowSwitchOff = true;
  auto toggles = toggles_;
  for (const auto& r : toggles) {
    if (Toggle* t = r.Get()) sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    if (Toggle* t = toggles_.front().Get()) t->SetIsOn(true);
  }
  auto on = ActiveToggles();
  // The earliest registered toggle that is on stays on. With the second and fourth on, the fourth
  // is switched off.
  for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace host
