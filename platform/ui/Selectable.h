#pragma once

// Widgets that take input: the selectable base with its looks (normal, highlighted, pressed,
// selected, disabled by colour tint or sprite swap), the button, the toggle and toggle group.
// Sections: Selectable · Button · Toggle · ToggleGroup.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIEvent.h"

namespace host {

class Image;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  SpritePtr highlightedSprite;
  SpritePtr pressedSprite;
  SpritePtr selectedSprite;
  SpritePtr disabledSprite;
};

// ---------------------------------------------------------------------------------- Selectable
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap, Animation };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  ComponentRef<Graphic> targetGraphic;
  // The target graphic as an image, or nullptr.
  Image* image() const;

  // Interactable itself and through every canvas group above.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& o)
      : IEventSystemHandler(),
        Component(o),
        IPointerDownHandler(),
        IPointerUpHandler(),
        IPointerEnterHandler(),
        IPointerExitHandler(),
        ISelectHandler(),
        IDeselectHandler(),
        transition(o.transition),
        colors(o.colors),
        spriteState(o.spriteState),
        targetGraphic(o.targetGraphic),
        interactable_(o.interactable_) {}
  void EvaluateAndTransition(bool instant = false);
  virtual void DoStateTransition(SelectionState state, bool instant);

 private:
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  SelectionState shown_ = SelectionState::Normal;
  bool shownOnce_ = false;
};

// -------------------------------------------------------------------------------------- Button
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<>& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Button>(*this); }
  std::string TypeName() const override { return "Button"; }

 protected:
  void Press();

 private:
  UIEvent<> onClick_;
};

class ToggleGroup;

// -------------------------------------------------------------------------------------- Toggle
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None, Fade };
  ToggleTransition toggleTransition = ToggleTransition::Fade;
  // The check mark: shown while on.
  ComponentRef<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool v) { Set(v, true); }
  // Changes the state (and the group) without raising onValueChanged.
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }
  UIEvent<bool>& onValueChanged() { return onValueChanged_; }
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Toggle>(*this); }
  std::string TypeName() const override { return "Toggle"; }

 private:
  friend class ToggleGroup;
  void Set(bool v, bool notify);
  void PlayEffect(bool instant);
  bool isOn_ = false;
  ComponentRef<ToggleGroup> group_;
  UIEvent<bool> onValueChanged_;
};

// --------------------------------------------------------------------------------- ToggleGroup
// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup final : public Cloneable<ToggleGroup, Component> {
 public:
  bool allowSwitchOff = false;
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  void EnsureValidState();
  void Start() override { EnsureValidState(); }
  std::string TypeName() const override { return "ToggleGroup"; }

 private:
  std::vector<ComponentRef<Toggle>> toggles_;
};

}  // namespace host
