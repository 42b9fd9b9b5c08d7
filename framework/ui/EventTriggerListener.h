#pragma once

// Plain callbacks for the pointer and selection events of any UI node, without a component per
// node. Lifetime: a host component owned by its node; callbacks are held by the component.

#include "platform/ui/EventTrigger.h"
#include "platform/ui/UIEvent.h"

namespace fw {

class EventTriggerListener : public host::EventTrigger {
 public:
  // The node's listener, added when it has none.
  static EventTriggerListener* Get(host::Node& node) { return node.GetOrAddComponent<EventTriggerListener>(); }

  host::UIEvent<> onClick, onDown, onDrag, onEnter, onExit, onUp, onSelect, onUpdateSelect;
  host::UIEvent<host::PointerEventData&> onEndDrag, onScroll;

  void OnPointerClick(host::PointerEventData&) override { onClick.Invoke(); }
  void OnPointerDown(host::PointerEventData&) override { onDown.Invoke(); }
  void OnPointerUp(host::PointerEventData&) override { onUp.Invoke(); }
  void OnPointerEnter(host::PointerEventData&) override { onEnter.Invoke(); }
  void OnPointerExit(host::PointerEventData&) override { onExit.Invoke(); }
  void OnDrag(host::PointerEventData&) override { onDrag.Invoke(); }
  void OnEndDrag(host::PointerEventData& e) override { onEndDrag.Invoke(e); }
  void OnScroll(host::PointerEventData& e) override { onScroll.Invoke(e); }
  void OnSelect(host::BaseEventData&) override { onSelect.Invoke(); }
  void OnUpdateSelected(host::BaseEventData&) override { onUpdateSelect.Invoke(); }

  std::shared_ptr<host::Component> Clone() const override { return std::make_shared<EventTriggerListener>(*this); }
  std::string TypeName() const override { return "EventTriggerListener"; }
};

}  // namespace fw
