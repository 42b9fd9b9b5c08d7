#pragma once

// A component that receives every pointer and selection event of its node and runs the
// callbacks registered for each kind. Derived components replace the handling of single kinds.
//
// Components here live on their nodes (owned by them, copied by template clones); the widgets
// they point at are held by weak handles, so a destroyed target is simply gone.

#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/UIEvent.h"

namespace host {

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  Drag,
  Drop,
  Scroll,
  UpdateSelected,
  Select,
  Deselect,
  Move,
  InitializePotentialDrag,
  BeginDrag,
  EndDrag,
  Submit,
  Cancel
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler {
 public:
  struct Entry {
    EventTriggerType eventID;
    UIEvent<BaseEventData&> callback;
  };
  std::vector<Entry> triggers;
  // The entry's callback list for a kind, made when missing.
  UIEvent<BaseEventData&>& On(EventTriggerType type);

  void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    Run(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { Run(EventTriggerType::Submit, e); }

  std::shared_ptr<Component> Clone() const override { return std::make_shared<EventTrigger>(*this); }
  std::string TypeName() const override { return "EventTrigger"; }

 protected:
  void Run(EventTriggerType type, BaseEventData& e) {
    // By index: a callback may add entries (and move the vector).
    for (std::size_t i = 0; i < triggers.size(); ++i) {
      if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
    }
  }
};

inline UIEvent<BaseEventData&>& EventTrigger::On(EventTriggerType type) {
  for (auto& t : triggers) {
    if (t.eventID == type) return t.callback;
  }
  triggers.push_back({type, {}});
  return triggers.back().callback;
}

}  // namespace host
