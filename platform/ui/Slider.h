/*
 * Declares two draggable widgets, each holding its value privately and sending both public setters
 * through Set, which differ only in the flag telling it whether to notify listeners. Pointer
 * presses and drags arrive through the event handler overrides, while LateUpdate redraws the fill
 * or handle from the stored state each frame. The axis and reverse helpers turn a direction into a
 * coordinate index and a sense, so one code path can serve four layouts.
 */
#pragma once

// Value widgets driven by dragging: the slider (a value between limits shown by a fill and a
// handle) and the scroll bar (a 0..1 position with a handle of a given size).
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include "platform/ui/Selectable.h"

namespace host {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ComponentRef<RectTransform> fillRect;
  ComponentRef<RectTransform> handleRect;
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  // Clamps the fraction before mapping it: with limits 10 and 20, 0.25 gives 12.5 and 1.5 gives
  // 20. It goes through SetValue, so listeners are notified.
  void SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(v)); }
  UIEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnEnable() override;
  void LateUpdate() override { UpdateVisuals(); }
  void RemapReferences(const CloneMap& map) override;
  // The copy keeps value, limits and direction, but onValueChanged_ starts empty because copying a
  // UIEvent drops its listeners.
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Slider>(*this); }
  std::string TypeName() const override { return "Slider"; }

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  // 0 selects x for the horizontal directions, 1 selects y for the vertical ones.
  int axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  }
  // True when the value grows against the axis, towards the left or downwards.
  bool reverse() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  }

  SliderDirection direction_ = SliderDirection::LeftToRight;
  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
  bool wholeNumbers_ = false;
  Vector2 offset_;
  UIEvent<float> onValueChanged_;
};

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  ComponentRef<RectTransform> handleRect;
  // A plain field without a setter: axis() and reverse() read it on each call, so a change shows
  // at the next LateUpdate.
  SliderDirection direction = SliderDirection::LeftToRight;
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float s);
  // Writing this field does not pass through Set, so it neither changes value_ nor notifies by
  // itself.
  int numberOfSteps = 0;
  UIEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void LateUpdate() override { UpdateVisuals(); }
  void RemapReferences(const CloneMap& map) override;
  std::shared_ptr<Component> Clone() const override { return std::make_shared<Scrollbar>(*this); }
  std::string TypeName() const override { return "Scrollbar"; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  RectTransform* Container() const;
  int axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool reverse() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }

  float value_ = 0.0f, size_ = 0.2f;
  Vector2 offset_;
  UIEvent<float> onValueChanged_;
};

}  // namespace host
