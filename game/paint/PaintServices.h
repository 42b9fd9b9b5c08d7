#pragma once

// What both kinds of level ask of the main scene's painting services, in one place so both
// follow one rule: the services reached at each use (never kept across an await), the coverage
// of the region being painted, and whether the pointer's press belongs to the painting at all.

#include "framework/kernel/Entity.h"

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
