/*
 * Moves a content rectangle inside a view in response to drags, the wheel and two optional
 * scrollbars. Pointer handlers move the content at once, while LateUpdate handles glide and
 * elastic return, samples the drag speed and tells scrollbars and listeners about changes. They
 * share cached view and content bounds, both in the view's local space, which UpdateBounds must
 * refresh before CalculateOffset or the scrollbar code reads them. A snapshot of the last reported
 * state lets LateUpdate stay quiet when nothing moved.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Application.h"
#include "platform/ui/Canvas.h"

namespace host {

namespace {

// Turns the distance pulled past an edge into a smaller visible one that approaches viewSize but
// does not pass it. For 100 in a view of 200: 100 * 0.55 / 200 = 0.275, 1 - 1 / 1.275 is about
// 0.216, so the content shows about 43. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
         Mathf::Sign(overStretching);
}

}  // namespace

// velocity is both input and output, so the caller has to keep it between frames for the motion to
// stay smooth.
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                     float deltaTime) {
  return Mathf::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

// Copies settings and widget handles but not listener ids, velocity, drag state, cached bounds or
// onValueChanged_ subscribers. The copied handles still name the source's widgets until
// RemapReferences runs.
ScrollRect::ScrollRect(const ScrollRect& o)
    : IEventSystemHandler(),
      Component(o),
      IInitializePotentialDragHandler(),
      IBeginDragHandler(),
      IDragHandler(),
      IEndDragHandler(),
      IScrollHandler(),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity),
      horizontalScrollbarVisibility(o.horizontalScrollbarVisibility),
      verticalScrollbarVisibility(o.verticalScrollbarVisibility),
      hBar_(o.hBar_),
      vBar_(o.vBar_) {}

// Falls back to the component's own rectangle when no viewport is set or it is gone; null if there
// is no node either.
RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return node() != nullptr ? node()->rectTransform() : nullptr;
}

// Removes the old subscription before adding one, so repeated Listen(true) calls leave a single
// listener per bar. An id of 0 stands for "not subscribed".
void ScrollRect::Listen(bool on) {
  if (Scrollbar* h = hBar_.Get()) {
    h->onValueChanged().RemoveListener(hListener_);
    hListener_ = 0;
    if (on) {
      // Captures a weak handle instead of this, so a bar that outlives the scroll rect calls into
      // nothing.
      hListener_ = h->onValueChanged().AddListener([self = ComponentRef<ScrollRect>(this)](float v) {
        if (ScrollRect* s = self.Get()) s->SetNormalizedPosition(v, 0);
      });
    }
  }
  if (Scrollbar* v = vBar_.Get()) {
    v->onValueChanged().RemoveListener(vListener_);
    vListener_ = 0;
    if (on) {
      vListener_ = v->onValueChanged().AddListener([self = ComponentRef<ScrollRect>(this)](float x) {
        if (ScrollRect* s = self.Get()) s->SetNormalizedPosition(x, 1);
      });
    }
  }
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
  // Must run while hBar_ still names the old bar, or its listener would stay attached. It detaches
  // both bars, and Listen(true) reattaches both; when inactive, that is left to OnEnable.
  Listen(false);
  hBar_ = ComponentRef<Scrollbar>(s);
  if (isActiveAndEnabled()) Listen(true);
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
  Listen(false);
  vBar_ = ComponentRef<Scrollbar>(s);
  if (isActiveAndEnabled()) Listen(true);
}

void ScrollRect::OnEnable() { Listen(true); }

void ScrollRect::OnDisable() {
  Listen(false);
  // OnDrag requires dragging_, so a drag cut off by disabling does not resume on re-enable; it
  // takes a new OnBeginDrag.
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {};
}

// Swaps the handles without moving listeners, so it has to happen before Listen(true) subscribes
// to the bars. Handles that are empty or dead are left alone.
void ScrollRect::RemapReferences(const CloneMap& map) {
  if (auto* r = content.Get()) content = ComponentRef<RectTransform>(map.MapComponent(r));
  if (auto* r = viewport.Get()) viewport = ComponentRef<RectTransform>(map.MapComponent(r));
  if (auto* s = hBar_.Get()) hBar_ = ComponentRef<Scrollbar>(map.MapComponent(s));
  if (auto* s = vBar_.Get()) vBar_ = ComponentRef<Scrollbar>(map.MapComponent(s));
}

ScrollRect::Bounds ScrollRect::GetContentBounds() const {
  RectTransform* c = content.Get();
  RectTransform* view = viewRect();
  if (c == nullptr || view == nullptr) return {};
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  const Matrix4x4& toView = view->worldToLocalMatrix();
  // Starts inside out so that the first corner sets both limits. The result is the axis-aligned
  // box around the four corners, which also covers rotated or scaled content.
  Vector2 mn(Mathf::Infinity, Mathf::Infinity), mx(-Mathf::Infinity, -Mathf::Infinity);
  for (auto& w : corners) {
    Vector3 p = toView.MultiplyPoint3x4(w);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return {mn, mx};
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  RectTransform* c = content.Get();
  // Without a view both cached bounds keep their previous values.
  if (view == nullptr) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  contentBounds_ = GetContentBounds();
  if (c == nullptr) return;
  // Content smaller than the view is treated as the view's size, placed by the content's pivot.
  Vector2 size = contentBounds_.size(), center = contentBounds_.center();
  Vector2 excess = viewBounds_.size() - size;
  Vector2 pivot = c->pivot();
  // The pivot decides which edge stays put. View width 200, content 0 to 100, pivot 0: excess is
  // 100, the center moves from 50 to 100 and the padded bounds are 0 to 200, left edge unmoved.
  // Pivot 1 holds the right edge, and 0.5 grows both sides equally.
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that closes any gap between content and view edges after a move by delta;
// zero on a disabled axis. With a view of 0 to 200 and moved content of -300 to 100, maxOffset is
// 100, so the content must go 100 to the right. UpdateBounds pads content to at least the view's
// size, so a gap opens on one side at a time.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = viewBounds_.max.x - mx.x, minOffset = viewBounds_.min.x - mn.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = viewBounds_.max.y - mx.y, minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  Vector2 cur = c->anchoredPosition();
  // A locked axis keeps its current coordinate whatever the caller asks for.
  if (!horizontal) position.x = cur.x;
  if (!vertical) position.y = cur.y;
  if (position.x != cur.x || position.y != cur.y) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // Pressing the content stops a glide even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || content.Get() == nullptr) return;
  UpdateBounds();
  pointerStartLocal_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                           pointerStartLocal_);
  // OnDrag works from this start position and pointer, not from the previous event, so rounding
  // does not build up over a long drag.
  contentStartPosition_ = content.Get()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || content.Get() == nullptr)
    return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                                local))
    return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // The cached bounds describe the content where it is now, so the offset is asked for the step
  // from there to the wanted position.
  Vector2 offset = CalculateOffset(position - content.Get()->anchoredPosition());
  position = position + offset;
  // position now sits at the edge. Subtracting the damped offset lets it go past again by less: a
  // pull of 100 beyond the edge of a 200 view shows about 43.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // velocity_ is kept, so LateUpdate can carry on the glide from the release speed.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || content.Get() == nullptr) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y *= -1.0f;
  // With one axis enabled, the stronger wheel component drives it, so a sideways wheel also
  // scrolls a vertical list: (3, 1) becomes (3, -1) above and then (0, 3).
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (e.dragging) scrolling_ = true;
  Vector2 position = content.Get()->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may overshoot here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped)
    position = position + CalculateOffset(position - content.Get()->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  UpdateBounds();
  // Unscaled time keeps scrolling alive when game time is slowed or paused.
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  // Skipped during a drag, when the pointer owns the position, and when the content is at rest
  // within bounds.
  if (dt > 0.0f && !dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = velocity_[axis];
        // Wheel input flagged during a drag triples the smoothing time, giving a softer return for
        // this frame.
        float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
        position[axis] =
            SmoothDampStep(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis], speed,
                           smooth, Mathf::Infinity, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        velocity_[axis] = speed;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second, and the power makes the
        // decay independent of frame rate: at 0.25, half a second leaves 0.5 of the speed. Speeds
        // below 1 are cut to zero so that the glide ends.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      offset = CalculateOffset(position - c->anchoredPosition());
      position = position + offset;
    }
    SetContentAnchoredPosition(position);
  }
  // Samples the drag speed for use after release, blended so that one jerky frame counts for
  // little: dt 0.02 gives a weight of 0.2. It must precede UpdatePrevData, which would make the
  // difference zero.
  if (dragging_ && inertia && dt > 0.0f) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
  }
  if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged_.Invoke(normalizedPosition());
    // Taken after the listeners have run, so a move made by one of them is part of the snapshot
    // and is not reported again next frame.
    UpdatePrevData();
  }
  UpdateScrollbarVisibility();
  scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
  if (RectTransform* c = content.Get()) prevPosition_ = c->anchoredPosition();
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = hBar_.Get()) {
    float cs = contentBounds_.size().x;
    // The handle shows the visible share of the content: view 200 over content 400 gives 0.5. An
    // overshoot of 40 shrinks it to 160 / 400 = 0.4. Content of no size fills the bar and avoids
    // dividing by zero.
    h->SetSize(cs > 0.0f ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / cs) : 1.0f);
    h->SetValue(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = vBar_.Get()) {
    float cs = contentBounds_.size().y;
    v->SetSize(cs > 0.0f ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / cs) : 1.0f);
    v->SetValue(verticalNormalizedPosition());
  }
}

void ScrollRect::UpdateScrollbarVisibility() {
  auto apply = [](Scrollbar* bar, ScrollbarVisibility mode, bool needed) {
    if (bar == nullptr || bar->node() == nullptr) return;
    bool show = mode == ScrollbarVisibility::Permanent || needed;
    // Touches the node only when its state differs, avoiding repeated activation each frame.
    if (bar->node()->activeSelf() != show) bar->node()->SetActive(show);
  };
  apply(hBar_.Get(), horizontalScrollbarVisibility, contentBounds_.size().x > viewBounds_.size().x + 0.01f);
  apply(vBar_.Get(), verticalScrollbarVisibility, contentBounds_.size().y > viewBounds_.size().y + 0.01f);
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  if (contentBounds_.size().x <= viewBounds_.size().x ||
      Mathf::Approximately(contentBounds_.size().x, viewBounds_.size().x)) {
    // Nothing is hidden, so the division below would be by zero or a tiny number; the answer snaps
    // to one end.
    return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  }
  // Share of the hidden width lying left of the view: view 0 to 200 and content -50 to 350 give 50
  // / 200 = 0.25. Not clamped, so an elastic overshoot falls outside 0 to 1.
  return (viewBounds_.min.x - contentBounds_.min.x) / (contentBounds_.size().x - viewBounds_.size().x);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  if (contentBounds_.size().y <= viewBounds_.size().y ||
      Mathf::Approximately(contentBounds_.size().y, viewBounds_.size().y)) {
    return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  }
  // Measured from the lower edges, so 0 is the bottom of the content and 1 the top.
  return (viewBounds_.min.y - contentBounds_.min.y) / (contentBounds_.size().y - viewBounds_.size().y);
}

// Inverse of the getters: value 0.25 with 200 hidden puts the content's minimum edge 50 below the
// view's. It writes the local position directly, so the horizontal and vertical locks do not
// apply.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float contentMin = viewBounds_.min[axis] - value * hidden;
  Vector3 local = c->localPosition();
  float newPos = local[axis] + contentMin - contentBounds_.min[axis];
  // Tiny differences are ignored, so a scrollbar echoing the current position does not kill the
  // velocity.
  if (std::fabs(local[axis] - newPos) > 0.01f) {
    local[axis] = newPos;
    c->SetLocalPosition(local);
    velocity_[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::Rebuild(CanvasUpdate stage) {
  // Runs once layout has settled the rectangles. Taking the snapshot here keeps the next
  // LateUpdate from reporting a mere layout change as scrolling.
  if (stage == CanvasUpdate::PostLayout) {
    UpdateBounds();
    UpdateScrollbars({});
    UpdatePrevData();
  }
}

}  // namespace host
