#pragma once

// What both kinds of level ask of the main scene's painting services, in one place so both
// follow one rule: the services reached at each use (never kept across an await), the coverage
// of the region being painted, and whether the pointer's press belongs to the painting at all.

#include <optional>

#include "framework/kernel/Entity.h"
#include "platform/core/Math.h"

namespace game {

class PainterComponent;
class PainterMoveCheckComponent;
class PainterProgressComponent;

namespace paint_services {

// The service on the scene `from` lives in; null outside a scene or before it has the service.
PainterComponent* Painter(const fw::Entity& from);
PainterProgressComponent* Progress(const fw::Entity& from);
PainterMoveCheckComponent* MoveCheck(const fw::Entity& from);

// The share of the current region painted, 0 to 1: the coverage measure's rule, so a region
// without samples counts as painted in both levels; 0 without a measure.
float Coverage(const fw::Entity& from);

// Whether the current region's coverage reached `finishProgress`, the level's finish threshold.
bool ReachedFinish(const fw::Entity& from, float finishProgress);

// The pen's loop sound while a press lasts: it stops once the pen has not moved for 0.3 s.
class PenHold {
 public:
  void Moved() { stillSince_.reset(); }
  // Call each frame of the press, after the pen's move.
  void Held();

 private:
  std::optional<float> stillSince_;
};

// One frame of the pointer steering the pen's target through the scene's move check: `asked` when
// the pointer gave a move, `moved` when the target took it (it stays inside the region). A move
// taken resets `hold`, and in the group whose pen paints at once it paints at the new target.
struct PenSteer {
  bool asked = false;
  bool moved = false;
};
PenSteer SteerPen(const fw::Entity& from, host::Vector3& target, PenHold& hold);

// The press now starting lands on a UI element that handles it (a button, a list; the UI as
// last drawn), or the first touch is over the UI.
bool PressTakenByUi();

// Per painter: a press that lands on the UI (a button such as Done) is the UI's until it is
// released, so no frame of it paints, moves the pen or counts as a paint press.
class PressGate {
 public:
  // Call once a frame before the pointer is read; true while the press is the UI's (including
  // its release frame).
  bool TakenByUi();

 private:
  bool ui_ = false;
};

}  // namespace paint_services
}  // namespace game
