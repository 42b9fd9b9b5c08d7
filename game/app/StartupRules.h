#pragma once

// The small rules of start-up, apart from the host so that they can be checked on their own.

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace game {

// Turns the host's frame times into logic updates at about 15 Hz: logic runs at most once a
// frame, with the time gathered since the last one. A stall (a breakpoint, a suspended process)
// would hand one update many seconds, so the time given to one update is capped.
class FrameDriver {
 public:
  static constexpr float kLogicInterval = 0.06666667f;
  static constexpr float kMaxLogicStep = 1.0f / 3.0f;

  // Adds the frame time; answers the time to give a logic update, or 0 for none this frame.
  float Advance(float frameTime);
  float Accumulated() const { return timer_; }

 private:
  float timer_ = kLogicInterval;  // the very first frame runs a logic update
};

// Width-or-height match of the UI canvas scaler: wide screens (tablets) fit by height.
float CanvasMatchFor(int screenWidth, int screenHeight);
// Top offset of the UI roots that keeps their content below a notch, in canvas units.
float SafeAreaTopOffset(int screenHeight, const host::Rect& safeArea, float canvasScaleY);

// The A/B group to keep: "A" and "B" stay for life, anything else is drawn afresh with `draw`,
// which answers 1 or 2.
std::string ChooseABGroup(const std::string& saved, const std::function<int()>& draw);

// Sends the host's own log lines (device stand-ins, back ends) through the framework's log, so
// every console line has the same prefix and time, and file logging keeps them too.
void RouteHostLogToLog();

}  // namespace game
