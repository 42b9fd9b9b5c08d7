#pragma once

// The scroll rect under a recycling view: whether the view can run in it, and how the view follows
// its scrollbars (snapping waits while a bar is held, and a held bar moves the content itself).

#include <string>

#include "framework/kernel/Log.h"
#include "framework/ui/ClickEventListener.h"
#include "platform/core/Node.h"
#include "platform/ui/ScrollRect.h"

namespace fw::recycle_scroll {

// The node's scroll rect when it has content; nullptr (logged) otherwise. A bar that hides and
// expands the viewport is logged too, as the view lays items out in a viewport of fixed size.
inline host::ScrollRect* UsableScrollRect(host::Node& node, const std::string& viewKind) {
  host::ScrollRect* scroll = node.GetComponent<host::ScrollRect>();
  if (scroll == nullptr) {
    Log::Error(viewKind + " Init Failed! ScrollRect component not found!");
    return nullptr;
  }
  if (scroll->content.Get() == nullptr) {
    Log::Error(viewKind + " Init Failed! the ScrollRect has no content!");
    return nullptr;
  }
  using V = host::ScrollRect::ScrollbarVisibility;
  if (scroll->horizontalScrollbar() != nullptr && scroll->horizontalScrollbarVisibility == V::AutoHideAndExpandViewport) {
    Log::Error(viewKind + ": ScrollRect.horizontalScrollbarVisibility cannot be set to AutoHideAndExpandViewport");
  }
  if (scroll->verticalScrollbar() != nullptr && scroll->verticalScrollbarVisibility == V::AutoHideAndExpandViewport) {
    Log::Error(viewKind + ": ScrollRect.verticalScrollbarVisibility cannot be set to AutoHideAndExpandViewport");
  }
  return scroll;
}

// A press on `bar` sets the view's `held` flag and drops its snap target; the release clears the
// flag and lets the snap check run again. Gives the bar's listener, so the view can ask it later.
template <typename ViewT>
ClickEventListener* PauseSnapWhileHeld(host::Scrollbar& bar, host::ComponentRef<ViewT> self, bool ViewT::*held) {
  auto* listener = ClickEventListener::Get(*bar.node());
  listener->SetPointerDownHandler([self, held](host::Node*) {
    if (auto* view = self.Get()) {
      view->*held = true;
      view->ClearSnapData();
    }
  });
  listener->SetPointerUpHandler([self, held](host::Node*) {
    if (auto* view = self.Get()) {
      view->*held = false;
      view->ForceSnapUpdateCheck();
    }
  });
  return listener;
}

// While `held`, the bar's value sets the scroll rect's normalised position along the bar's axis.
template <typename ViewT>
void ScrollWithBarWhileHeld(host::Scrollbar& bar, host::ComponentRef<ViewT> self, bool ViewT::*held, bool vertical) {
  auto& changed = bar.onValueChanged();
  changed.RemoveAllListeners();
  changed.AddListener([self, held, vertical](float value) {
    auto* view = self.Get();
    if (view == nullptr || !(view->*held)) return;
    host::ScrollRect* scroll = view->ScrollRect();
    if (scroll == nullptr) return;
    if (vertical) {
      scroll->SetVerticalNormalizedPosition(value);
    } else {
      scroll->SetHorizontalNormalizedPosition(value);
    }
  });
}

}  // namespace fw::recycle_scroll
