#pragma once

// The scroll view: drags its content inside a viewport with inertia and elasticity (or clamped,
// or unrestricted movement), follows scroll wheels, drives its scroll bars and reports its
// normalised position.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIEvent.h"

namespace host {

enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

// The host's critically damped step towards a target (velocity is the caller's state); the same
// as Mathf::SmoothDamp.
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                     float deltaTime);

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

  ComponentRef<RectTransform> content;
  ComponentRef<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;

  Scrollbar* horizontalScrollbar() const { return hBar_.Get(); }
  void SetHorizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const { return vBar_.Get(); }
  void SetVerticalScrollbar(Scrollbar* s);

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v) { SetNormalizedPosition(v.x, 0), SetNormalizedPosition(v.y, 1); }
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  UIEvent<Vector2>& onValueChanged() { return onValueChanged_; }

  // The viewport (or this node's rectangle when there is none).
  RectTransform* viewRect() const;
  void Rebuild(CanvasUpdate stage);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<ScrollRect>(*this); }
  std::string TypeName() const override { return "ScrollRect"; }

  ScrollRect() = default;
  ScrollRect(const ScrollRect& o);

 protected:
  void SetContentAnchoredPosition(Vector2 position);

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    friend bool operator==(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }
  };
  void UpdateBounds();
  Bounds GetContentBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalizedPosition(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void UpdateScrollbarVisibility();
  void UpdatePrevData();
  void Listen(bool on);

  ComponentRef<Scrollbar> hBar_, vBar_;
  ListenerId hListener_ = 0, vListener_ = 0;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
  Vector2 velocity_;
  Vector2 prevPosition_;
  bool dragging_ = false;
  bool scrolling_ = false;
  UIEvent<Vector2> onValueChanged_;
};

}  // namespace host
