#pragma once

// A small pointer listener the recycling views put on their scroll bars: click, double click,
// down and up callbacks, and whether a pointer is held on it.
// Lifetime: a host component owned by its node.

#include <functional>

#include "platform/core/Node.h"
#include "platform/ui/EventSystem.h"

namespace fw {

class ClickEventListener : public host::Cloneable<ClickEventListener>,
                           public host::IPointerClickHandler,
                           public host::IPointerDownHandler,
                           public host::IPointerUpHandler {
 public:
  using Handler = std::function<void(host::Node*)>;

  static ClickEventListener* Get(host::Node& node) { return node.GetOrAddComponent<ClickEventListener>(); }

  void SetClickEventHandler(Handler h) { mClickedHandler = std::move(h); }
  void SetDoubleClickEventHandler(Handler h) { mDoubleClickedHandler = std::move(h); }
  void SetPointerDownHandler(Handler h) { mOnPointerDownHandler = std::move(h); }
  void SetPointerUpHandler(Handler h) { mOnPointerUpHandler = std::move(h); }
  bool IsPressd() const { return mIsPressed; }

  void OnPointerClick(host::PointerEventData& e) override {
    if (e.clickCount == 2) {
      if (mDoubleClickedHandler) mDoubleClickedHandler(node());
    } else if (mClickedHandler) {
      mClickedHandler(node());
    }
  }
  void OnPointerDown(host::PointerEventData&) override {
    mIsPressed = true;
    if (mOnPointerDownHandler) mOnPointerDownHandler(node());
  }
  void OnPointerUp(host::PointerEventData&) override {
    mIsPressed = false;
    if (mOnPointerUpHandler) mOnPointerUpHandler(node());
  }
  std::string TypeName() const override { return "ClickEventListener"; }

  ClickEventListener() = default;
  // A clone starts without handlers, as the handlers belong to the view that set them.
  ClickEventListener(const ClickEventListener& o) : host::Cloneable<ClickEventListener>(o) {}

 private:
  Handler mClickedHandler, mDoubleClickedHandler, mOnPointerDownHandler, mOnPointerUpHandler;
  bool mIsPressed = false;
};

}  // namespace fw
