#pragma once

// Pointer routing: the event data, the handler interfaces a component implements, delivery up
// the hierarchy, and the event system that turns the host's pointer input into pointer down,
// up, click, enter, exit, begin drag, drag, end drag and scroll.
// Sections: RaycastResult · PointerEventData · handlers · ExecuteEvents · EventSystem.
//
// The event system is process-wide (EventSystem::current), driven by a frame hook that
// UISystem::Install adds; nodes are held by handles, so a handler that destroys its own window
// (or any node an event still names) leaves the routing safe: a destroyed node gets nothing more.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace host {

class Camera;
class Canvas;
class Graphic;

// ------------------------------------------------------------------------------- RaycastResult
struct RaycastResult {
  NodeRef node;
  ComponentRef<Graphic> graphic;
  float distance = 0.0f;
  int index = 0;         // place in the frame's sorted hit list
  int depth = 0;         // draw order within its canvas; higher is drawn later (on top)
  int sortingLayer = 0;  // sorting layer value of its canvas
  int sortingOrder = 0;  // sorting order of its canvas
  Vector3 worldPosition;
  Vector2 screenPosition;
  bool isValid() const { return node.IsAlive(); }
  Node* gameObject() const { return node.Get(); }
};

// ---------------------------------------------------------------------------- PointerEventData
enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// Selection and submit events carry only the event system's state.
class BaseEventData {
 public:
  bool used = false;
  void Use() { used = true; }
};

// One pointer's state; the event system reuses one record per pointer, handlers get it by
// reference and may keep a copy.
class PointerEventData : public BaseEventData {
 public:
  int pointerId = -1;  // -1 the mouse's primary button, touches their finger id
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0.0f;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  NodeRef pointerEnter;
  NodeRef pointerPress;
  NodeRef lastPress;
  NodeRef rawPointerPress;
  NodeRef pointerDrag;
  NodeRef pointerClick;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<NodeRef> hovered;
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;
};

// ------------------------------------------------------------------------------------ handlers
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& e) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& e) = 0;
};

// ------------------------------------------------------------------------------- ExecuteEvents
// Delivery: every live, enabled component of the node that implements H gets the call, in
// component order (all of them, not only the first). Destroyed nodes and components are skipped,
// also when a handler destroys them during the delivery. An exception from one handler is
// logged and the next handler still gets the event.
void LogHandlerException(const Component& handler, const std::exception& e);

struct ExecuteEvents {
  template <typename H, typename E, typename Call>
  static bool Execute(Node* node, E& data, Call call) {
    if (!IsAlive(node)) return false;
    std::vector<std::shared_ptr<Component>> targets;
    for (const auto& c : node->components()) {
      if (!c->IsDestroyed() && c->enabled() && dynamic_cast<H*>(c.get()) != nullptr) targets.push_back(c);
    }
    for (const auto& c : targets) {
      if (c->IsDestroyed() || c->node() == nullptr || c->node()->IsDestroyed()) continue;
      if (!c->isActiveAndEnabled()) continue;
      try {
        call(*dynamic_cast<H*>(c.get()), data);
      } catch (const std::exception& e) {
        LogHandlerException(*c, e);
      }
    }
    return !targets.empty();
  }
  // The first node from `node` upwards that has a live handler of H; nullptr when none.
  template <typename H>
  static Node* GetEventHandler(Node* node) {
    for (Node* n = node; n != nullptr; n = n->parent()) {
      if (!IsAlive(n)) return nullptr;
      if (CanHandle<H>(n)) return n;
    }
    return nullptr;
  }
  template <typename H>
  static bool CanHandle(const Node* n) {
    for (const auto& c : n->components()) {
      if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) return true;
    }
    return false;
  }
  // Delivers to the first node up the hierarchy that handles H; returns that node.
  template <typename H, typename E, typename Call>
  static Node* ExecuteHierarchy(Node* node, E& data, Call call) {
    Node* target = GetEventHandler<H>(node);
    if (target != nullptr) Execute<H>(target, data, call);
    return target;
  }
};

// --------------------------------------------------------------------------------- EventSystem
class EventSystem {
 public:
  // The process-wide event system.
  static EventSystem& current();

  // Reads the host's pointer and touch input of this frame and routes it. Called once per frame
  // by the hook UISystem installs.
  void Process();

  // Every graphic under the screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;

  Node* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(Node* node);
  // Whether a pointer (any, or the one with this id: -1 the mouse, touches their finger id) is
  // over a UI graphic, as of the last routing pass.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;
  int pixelDragThreshold = 10;
  bool sendNavigationEvents = true;
  // Text typed this frame (UTF-8), for the input fields: the host input's typed text (which
  // the window back end feeds). FeedText feeds the host input, for tests.
  static void FeedText(std::string utf8);
  const std::string& inputString() const { return text_; }

  // The record of a pointer (mouse -1, touches by finger id), for tests and tools.
  PointerEventData* GetPointerData(int pointerId);
  void Reset();

 private:
  struct PointerState {
    PointerEventData data;
    bool wasDown = false;
    bool seen = false;
  };
  // Shared: a handler may reset the event system (reinstalling the toolkit) while the routing
  // still works on the record it handed out.
  std::shared_ptr<PointerState> State(int id);
  void ProcessPointer(PointerState& st, Vector2 pos, bool pressed, bool released, bool held);
  void ProcessPress(PointerEventData& e, bool pressed, bool released);
  void ProcessMove(PointerEventData& e);
  void ProcessDrag(PointerEventData& e);
  void HandleEnterExit(PointerEventData& e, Node* newEnter);

  std::vector<std::shared_ptr<PointerState>> pointers_;
  NodeRef selected_;
  std::string text_;
};

}  // namespace host
