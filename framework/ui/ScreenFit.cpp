/*
 * Implements a scroll view that asks for pages, a camera fit and nodes that follow the fitted
 * corners. In the scroll view, scroll events during a drag only record a verdict, and the end of
 * the drag acts on it. The camera handler registers itself in a file-level pointer when it wakes
 * and computes its corners at once. An anchor waits in a coroutine until that pointer answers,
 * then places its node once; later moves need another UpdateAnchor call.
 */
#include "framework/ui/ScreenFit.h"

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/ui/Layout.h"

namespace fw {

// -------------------------------------------------------------------------- RefreshScrollRect
void RefreshScrollRect::Awake() {
  // The listener keeps a ComponentRef instead of this, so an event that arrives after the
  // component is gone finds null and does nothing.
  host::ComponentRef<RefreshScrollRect> self(this);
  onValueChanged().AddListener([self](host::Vector2 v) {
    if (auto* s = self.Get()) s->OnScrolled(v);
  });
}

float RefreshScrollRect::ContentHeight() const {
  auto* fitter = node()->GetComponentInChildren<host::ContentSizeFitter>(true);
  return fitter != nullptr && fitter->node()->rectTransform() ? fitter->node()->rectTransform()->rect().height : 0.0f;
}

void RefreshScrollRect::OnBeginDrag(host::PointerEventData& e) {
  host::ScrollRect::OnBeginDrag(e);
  isDrag_ = true;
}

void RefreshScrollRect::OnScrolled(host::Vector2 v) {
  // Movement outside a drag, such as the content springing back after release, must not ask for a
  // page.
  if (!isDrag_) return;
  const float h = ContentHeight();
  const float at = v.y * h;
  // With f at -300 and a height of 1000, a normalised y of -0.4 gives -400 and selects PageUp,
  // while 1.4 gives 1400, past 1300, and selects PageDown. A height of 0 selects neither.
  if (f > at) {
    isRef_ = true, isUp_ = true;
  } else if (h - f < at) {
    isRef_ = true, isUp_ = false;
  } else {
    // Pulling back inside the limits before letting go withdraws the request.
    isRef_ = false;
  }
}

void RefreshScrollRect::OnEndDrag(host::PointerEventData& e) {
  host::ScrollRect::OnEndDrag(e);
  if (isRef_) {
    if (isUp_) {
      if (PageUp) PageUp();
    } else if (PageDown) {
      PageDown();
    }
  }
  // Cleared after the callback, so a scroll event the callback itself raises cannot leave a
  // verdict for the next drag.
  isRef_ = false;
  isDrag_ = false;
}

// ---------------------------------------------------------------------------- ViewportHandler
namespace {
ViewportHandler* gViewport = nullptr;
}

ViewportHandler* ViewportHandler::Instance() {
  return gViewport != nullptr && !gViewport->IsDestroyed() ? gViewport : nullptr;
}

ViewportHandler::~ViewportHandler() {
  // Clears the pointer only if it is still this handler's, so a newer handler stays registered
  // when an older one is destroyed.
  if (gViewport == this) gViewport = nullptr;
}

void ViewportHandler::Awake() {
  gViewport = this;
  // The only call, so a later change of screen shape or UnitsSize does not alter the corners.
  ComputeResolution();
}

void ViewportHandler::ComputeResolution() {
  host::Camera* camera = node()->GetComponent<host::Camera>();
  if (camera == nullptr) return;
  const host::Vector3 p = node()->transform()->position();
  if (camera->orthographic) {
    const float aspect = camera->aspect();
    // Portrait treats UnitsSize as the visible height, Landscape as the visible width. For 16
    // units at aspect 2, Portrait gives size 8 and a view 32 by 16; Landscape gives size 4 and 16
    // by 8.
    camera->orthographicSize = constraint == Constraint::Portrait ? UnitsSize / 2 : UnitsSize / aspect / 2;
    height_ = 2 * camera->orthographicSize;
    width_ = height_ * aspect;
    bottomLeft_ = {p.x - width_ / 2, p.y - height_ / 2, 0};
    topRight_ = {p.x + width_ / 2, p.y + height_ / 2, 0};
  } else {
    // The host camera here has no field of view to rescale; the corners follow the screen.
    width_ = static_cast<float>(host::Screen::width());
    height_ = static_cast<float>(host::Screen::height());
    bottomLeft_ = camera->ScreenToWorldPoint({0, 0, Depth - p.z});
    topRight_ = camera->ScreenToWorldPoint({width_, height_, Depth});
    topRight_.z -= p.z;
  }
  midCenter_ = bottomLeft_ + (topRight_ - bottomLeft_) / 2;
}

// ------------------------------------------------------------------------------- CameraAnchor
void CameraAnchor::Start() { StartCoroutine(WaitForHandler()); }

host::Routine CameraAnchor::WaitForHandler() {
  int frames = 0;
  while (ViewportHandler::Instance() == nullptr) {
    ++frames;
    co_yield host::YieldValue(std::make_shared<host::WaitForEndOfFrame>());
  }
  if (frames > 0) {
    host::Debug::Log(fmt::format(
        "CameraAnchor found ViewportHandler instance after waiting {0} frame(s). You might want to check that "
        "ViewportHandler has an earlie execution order.",
        frames));
  }
  UpdateAnchor();
}

void CameraAnchor::UpdateAnchor() {
  ViewportHandler* h = ViewportHandler::Instance();
  if (h == nullptr) return;
  switch (anchorType) {
    case AnchorType::BottomLeft: SetAnchor(h->BottomLeft()); break;
    case AnchorType::BottomCenter: SetAnchor(h->BottomCenter()); break;
    case AnchorType::BottomRight: SetAnchor(h->BottomRight()); break;
    case AnchorType::MiddleLeft: SetAnchor(h->MiddleLeft()); break;
    case AnchorType::MiddleCenter: SetAnchor(h->MidCenter()); break;
    case AnchorType::MiddleRight: SetAnchor(h->MiddleRight()); break;
    case AnchorType::TopLeft: SetAnchor(h->TopLeft()); break;
    case AnchorType::TopCenter: SetAnchor(h->TopCenter()); break;
    case AnchorType::TopRight: SetAnchor(h->TopRight()); break;
  }
}

void CameraAnchor::SetAnchor(host::Vector3 anchor) {
  const host::Vector3 target = anchor + anchorOffset;
  // Writes the position only when it differs, so repeated updates leave a placed node untouched.
  if (node()->transform()->position() != target) node()->transform()->SetPosition(target);
}

}  // namespace fw
