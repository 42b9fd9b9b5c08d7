/*
 * Turns each frame's touch or mouse input into handler calls on the nodes under the pointer.
 * Process fetches a lasting record per pointer, and ProcessPointer casts a ray and then runs
 * press, enter/exit and drag in that order, each step reading what the one before left in the
 * record. Press, hover and drag targets stay there between frames, which is how a release finds
 * its press. Handlers may destroy nodes, so the steps read the handles again after calling out.
 * The selected node gets its update last.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace host {

namespace {

// Goes from the hit graphic to its canvas; a result without a live graphic or canvas gives
// nullptr, the same answer as an overlay canvas.
Camera* CameraOf(const RaycastResult& r) {
  Graphic* g = r.graphic.Get();
  Canvas* c = g != nullptr ? g->canvas() : nullptr;
  return c != nullptr ? c->eventCamera() : nullptr;
}

bool ShouldStartDrag(Vector2 press, Vector2 current, float threshold, bool useThreshold) {
  if (!useThreshold) return true;
  // Squared lengths save a square root: with a threshold of 10, a move of (6, 8) gives 36 + 64 =
  // 100 and just starts the drag.
  return (press - current).sqrMagnitude() >= threshold * threshold;
}

}  // namespace

void LogHandlerException(const Component& handler, const std::exception& e) {
  Node* n = handler.node();
  Debug::LogError(fmt::format("{} on \"{}\" failed to handle a pointer event: {}", handler.TypeName(),
                              n != nullptr ? n->GetPath() : std::string("?"), e.what()));
}

Camera* PointerEventData::enterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
Camera* PointerEventData::pressEventCamera() const { return CameraOf(pointerPressRaycast); }

EventSystem& EventSystem::current() {
  static EventSystem system;
  return system;
}

void EventSystem::FeedText(std::string utf8) { Input::FeedText(utf8); }

void EventSystem::Reset() {
  pointers_.clear();
  selected_ = NodeRef();
  text_.clear();
  pixelDragThreshold = 10;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
  return UISystem::Get().Raycast(screenPosition);
}

bool EventSystem::IsPointerOverGameObject() const {
  for (const auto& p : pointers_) {
    if (p->data.pointerEnter.IsAlive()) return true;
  }
  return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& p : pointers_) {
    if (p->data.pointerId == pointerId) return p->data.pointerEnter.IsAlive();
  }
  return false;
}

// The old node hears OnDeselect while it is still the current selection; the new one hears
// OnSelect once it already is. Selecting the current node again sends nothing.
void EventSystem::SetSelectedGameObject(Node* node) {
  Node* old = selected_.Get();
  if (old == node) return;
  BaseEventData e;
  if (old != nullptr)
    ExecuteEvents::Execute<IDeselectHandler>(old, e,
                                             [](IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); });
  selected_ = NodeRef(node);
  if (node != nullptr)
    ExecuteEvents::Execute<ISelectHandler>(node, e,
                                           [](ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); });
}

PointerEventData* EventSystem::GetPointerData(int pointerId) {
  for (auto& p : pointers_) {
    if (p->data.pointerId == pointerId) return &p->data;
  }
  return nullptr;
}

// Records are made on first use and stay until Reset, so a finger id that comes back finds its
// earlier lastPress and clickTime. Each is allocated on its own, so a pointer from GetPointerData
// survives growth of the vector.
std::shared_ptr<EventSystem::PointerState> EventSystem::State(int id) {
  for (auto& p : pointers_) {
    if (p->data.pointerId == id) return p;
  }
  pointers_.push_back(std::make_shared<PointerState>());
  pointers_.back()->data.pointerId = id;
  return pointers_.back();
}

void EventSystem::Process() {
  text_ = Input::inputString();
  if (Input::touchCount() > 0) {
    for (const Touch& t : Input::touches()) {
      const auto held = State(t.fingerId);
      PointerState& st = *held;
      bool pressed = t.phase == TouchPhase::Began;
      bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      ProcessPointer(st, t.position, pressed, released, !released);
      // A lifted finger no longer hovers over anything, so its nodes get their exits now; the
      // mouse keeps its hover after a release.
      if (released) HandleEnterExit(st.data, nullptr);
    }
  } else {
    Vector3 m = Input::mousePosition();
    const auto held = State(-1);
    PointerState& st = *held;
    ProcessPointer(st, {m.x, m.y}, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                   Input::GetMouseButton(0));
    Vector2 scroll = Input::mouseScrollDelta();
    // Has to follow ProcessPointer, which zeroes scrollDelta and refreshes the raycast that
    // decides where the scroll goes.
    if (scroll.sqrMagnitude() > 0.0f) {
      st.data.scrollDelta = scroll;
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(
          st.data.pointerCurrentRaycast.gameObject(), st.data,
          [](IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); });
    }
  }
  if (Node* sel = selected_.Get()) {
    BaseEventData e;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(
        sel, e, [](IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); });
  } else {
    selected_ = NodeRef();
  }
}

void EventSystem::ProcessPointer(PointerState& st, Vector2 pos, bool pressed, bool released, bool /*held*/) {
  PointerEventData& e = st.data;
  // The first sighting has no earlier position to measure from, so it counts as no movement.
  e.delta = st.seen ? pos - e.position : Vector2();
  st.seen = true;
  e.position = pos;
  e.scrollDelta = {};
  e.button = InputButton::Left;
  auto hits = UISystem::Get().Raycast(pos);
  e.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
  // A press and release in the same frame are both handled in this one call, down before up. On
  // release the drag step is skipped, so movement in that frame sends no OnDrag.
  ProcessPress(e, pressed, released);
  ProcessMove(e);
  if (!released) ProcessDrag(e);
  st.wasDown = (st.wasDown || pressed) && !released;
}

void EventSystem::ProcessPress(PointerEventData& e, bool pressed, bool released) {
  Node* over = e.pointerCurrentRaycast.gameObject();
  if (pressed) {
    e.eligibleForClick = true;
    // Zero movement makes ProcessDrag return in the press frame, even when a finger lands far from
    // where it last lifted.
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    // Pressing outside the selected node clears the selection before the down handlers run, so one
    // of them can still select something new.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.Get())
      SetSelectedGameObject(nullptr);
    Node* pressedNode = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, e, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
    // A node that handles only clicks still has to be remembered as pressed, or the release would
    // have nothing to match.
    if (pressedNode == nullptr) pressedNode = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    if (pressedNode != nullptr && pressedNode == e.lastPress.Get()) {
      // Two presses on the same node 0.2 s apart count 2; at 0.4 s, or on another node, the count
      // starts again at 1.
      e.clickCount = now - e.clickTime < 0.3f ? e.clickCount + 1 : 1;
    } else {
      e.clickCount = 1;
    }
    e.clickTime = now;
    e.pointerPress = NodeRef(pressedNode);
    e.rawPointerPress = NodeRef(over);
    Node* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    e.pointerDrag = NodeRef(drag);
    if (drag != nullptr) {
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, e,
          [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
    }
  }
  if (released) {
    Node* press = e.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(
        press, e, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    // A click needs the node found under the pointer at release to be the one pressed. A drag
    // handled by that same node leaves eligibleForClick set, so letting go over it sends a click
    // and no drop.
    Node* clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject());
    press = e.pointerPress.Get();  // the up handler may have destroyed it
    if (press != nullptr && press == clickHandler && e.eligibleForClick) {
      e.pointerClick = e.pointerPress;
      ExecuteEvents::Execute<IPointerClickHandler>(
          press, e, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    } else if (e.pointerDrag.IsAlive() && e.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(
          e.pointerCurrentRaycast.gameObject(), e, [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); });
    }
    e.eligibleForClick = false;
    e.lastPress = e.pointerPress;
    e.pointerPress = NodeRef();
    e.rawPointerPress = NodeRef();
    // OnEndDrag comes after any OnDrop and still sees dragging and pointerDrag set; both are
    // cleared only afterwards.
    if (e.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(
          e.pointerDrag.Get(), e, [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
    e.dragging = false;
    e.pointerDrag = NodeRef();
  }
}

void EventSystem::ProcessMove(PointerEventData& e) {
  HandleEnterExit(e, e.pointerCurrentRaycast.gameObject());
}

// Moves the hover from pointerEnter to newEnter, sending exits and then enters, each from the
// inner node outwards. Going from one row of a panel to another leaves the panel itself untouched,
// as it is the common ancestor.
void EventSystem::HandleEnterExit(PointerEventData& e, Node* newEnter) {
  auto sendExit = [&](Node* n) {
    ExecuteEvents::Execute<IPointerExitHandler>(
        n, e, [](IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); });
  };
  // With the old node gone its parents can't be walked, so the exits come from the hovered list
  // instead. It is copied and cleared before handlers run. Any new node then enters with its whole
  // chain of ancestors.
  if (newEnter == nullptr || !e.pointerEnter.IsAlive()) {
    auto hovered = e.hovered;
    e.hovered.clear();
    for (auto& h : hovered) sendExit(h.Get());
    if (newEnter == nullptr) {
      e.pointerEnter = NodeRef();
      return;
    }
  }
  Node* old = e.pointerEnter.Get();
  if (old == newEnter && old != nullptr) return;
  // The closest node that is an ancestor of both (or itself) gets neither exit nor enter.
  Node* common = nullptr;
  for (Node* a = old; a != nullptr && common == nullptr; a = a->parent()) {
    for (Node* b = newEnter; b != nullptr; b = b->parent()) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  for (Node* n = old; n != nullptr && n != common; n = n->parent()) {
    sendExit(n);
    std::erase_if(e.hovered, [n](const NodeRef& r) { return r.Get() == n || !r.IsAlive(); });
  }
  e.pointerEnter = NodeRef(newEnter);
  for (Node* n = newEnter; n != nullptr && n != common; n = n->parent()) {
    // An exit or enter handler may have destroyed this node; the climb stops there.
    if (!IsAlive(n)) break;
    ExecuteEvents::Execute<IPointerEnterHandler>(
        n, e, [](IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); });
    e.hovered.emplace_back(n);
  }
}

void EventSystem::ProcessDrag(PointerEventData& e) {
  Node* drag = e.pointerDrag.Get();
  // A pointer held still sends no OnDrag, even in the middle of a drag.
  if (drag == nullptr || !e.IsPointerMoving()) return;
  if (!e.dragging && ShouldStartDrag(e.pressPosition, e.position, static_cast<float>(pixelDragThreshold),
                                     e.useDragThreshold)) {
    ExecuteEvents::Execute<IBeginDragHandler>(
        drag, e, [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
    e.dragging = true;
  }
  if (!e.dragging) return;
  // OnBeginDrag may have destroyed the target.
  drag = e.pointerDrag.Get();
  if (drag == nullptr) return;
  // When a button inside a draggable parent was pressed, the parent takes over: the button gets
  // its up event before the first OnDrag and the later release can't click it.
  if (e.pointerPress.Get() != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(
        e.pointerPress.Get(), e, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    e.eligibleForClick = false;
    e.pointerPress = NodeRef();
    e.rawPointerPress = NodeRef();
  }
  ExecuteEvents::Execute<IDragHandler>(drag, e, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

}  // namespace host
