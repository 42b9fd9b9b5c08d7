/*
 * Lets the painting states share the painter, progress and move-check components of their scene,
 * and turns input into pen movement. Services are looked up on every call, and a missing one reads
 * as no coverage or no movement. PressGate decides whether a press belongs to the UI, SteerPen
 * moves the target and paints for group A, and PenHold silences the drawing sound when the pen
 * rests.
 */
#include "game/paint/PaintServices.h"

#include "framework/kernel/Scene.h"
#include "framework/util/ApplicationHelper.h"
#include "game/paint/LevelSounds.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "platform/core/Input.h"
#include "platform/core/Application.h"
#include "platform/ui/EventSystem.h"

namespace game::paint_services {

namespace {

template <typename T>
T* Service(const fw::Entity& from) {
  auto* scene = dynamic_cast<fw::Scene*>(from.Domain());
  return scene ? scene->GetComponent<T>() : nullptr;
}

}  // namespace

PainterComponent* Painter(const fw::Entity& from) { return Service<PainterComponent>(from); }
PainterProgressComponent* Progress(const fw::Entity& from) { return Service<PainterProgressComponent>(from); }
PainterMoveCheckComponent* MoveCheck(const fw::Entity& from) { return Service<PainterMoveCheckComponent>(from); }

float Coverage(const fw::Entity& from) {
  PainterProgressComponent* p = Progress(from);
  return p ? p->Progress() : 0.0f;
}

bool ReachedFinish(const fw::Entity& from, float finishProgress) { return Coverage(from) >= finishProgress; }

// The first call only notes the time. If that was 2.0 s, the sound is stopped by calls later than
// 2.3 s.
void PenHold::Held() {
  const float now = host::Time::time();
  if (!stillSince_) {
    stillSince_ = now;
  } else if (now - *stillSince_ > 0.3f) {
    line_level::StopSingle();
  }
}

// `asked` means the player tried to move the pen, `moved` that the range allowed it. A refused
// step leaves `target` as it was, so the pen waits at its last allowed position.
PenSteer SteerPen(const fw::Entity& from, host::Vector3& target, PenHold& hold) {
  PenSteer steer;
  host::Vector3 offset{0, 0, 0};
  PainterMoveCheckComponent* check = MoveCheck(from);
  if (check == nullptr || !check->Move(target, offset)) return steer;
  steer.asked = true;
  const host::Vector3 next{target.x + offset.x, target.y + offset.y, target.z + offset.z};
  if (!check->CanMove(next)) return steer;
  steer.moved = true;
  hold.Moved();
  target = next;
  if (PaintPlayer::GroupA()) {
    if (PainterComponent* p = Painter(from)) p->ClickDraw(target);
  }
  return steer;
}

bool PressTakenByUi() {
  if (fw::ApplicationHelper::IsOnUi()) return true;
  // The mouse is no touch, so the helper above never sees it; and the UI's own routing may run
  // after the painter in the frame, so its record can lag the press: ask the hit test. A picture
  // without a handler (a fading loading screen) takes nothing; a button or a list does.
  const host::Vector3 m = host::Input::mousePosition();
  host::Vector2 at{m.x, m.y};
  if (host::Input::touchCount() > 0) at = host::Input::GetTouch(0).position;
  const auto hits = host::EventSystem::current().RaycastAll(at);
  // Only the first hit counts: if it has no handler the press goes to the painting, even with a
  // button further down the list.
  host::Node* top = hits.empty() ? nullptr : hits.front().node.Get();
  using Events = host::ExecuteEvents;
  return top != nullptr && (Events::GetEventHandler<host::IPointerDownHandler>(top) != nullptr ||
                            Events::GetEventHandler<host::IPointerClickHandler>(top) != nullptr ||
                            Events::GetEventHandler<host::IDragHandler>(top) != nullptr);
}

bool PressGate::TakenByUi() {
  if (host::Input::GetMouseButtonDown(0)) ui_ = PressTakenByUi();
  // Copied before the reset, so the frame of the release still reports a press that began on the
  // UI. The verdict is made once at the press: dragging off a button does not start painting.
  const bool taken = ui_;
  if (!host::Input::GetMouseButton(0)) ui_ = false;
  return taken;
}

}  // namespace game::paint_services
