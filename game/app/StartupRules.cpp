/*
 * Stateless start-up decisions, plus the frame timer, which carries time from one frame to the
 * next.
 */
#include "game/app/StartupRules.h"

#include <algorithm>
#include <string>

#include "framework/kernel/Log.h"
#include "platform/core/Application.h"

namespace game {

float FrameDriver::Advance(float frameTime) {
  timer_ += frameTime;
  if (timer_ < kLogicInterval) return 0.0f;
  // A 2 s frame yields a step of about 0.333 s; zeroing the timer drops the rest, so no catch-up
  // updates follow.
  const float step = std::min(timer_, kMaxLogicStep);
  timer_ = 0.0f;
  return step;
}

float CanvasMatchFor(int screenWidth, int screenHeight) {
  if (screenHeight <= 0) return 0.0f;
  // 720 x 1280 is exactly 0.5625 and gives 0; 1536 x 2048 is 0.75 and gives 0.8.
  return static_cast<float>(screenWidth) / static_cast<float>(screenHeight) > 0.5625f ? 0.8f : 0.0f;
}

float SafeAreaTopOffset(int screenHeight, const host::Rect& safeArea, float canvasScaleY) {
  const int inset = static_cast<int>(static_cast<float>(screenHeight) - (safeArea.height + safeArea.y));
  if (inset == 0 || canvasScaleY == 0.0f) return 0.0f;
  // Height 2400 with a safe area of y 0, height 2300 and scale 2 gives -50.
  return -static_cast<float>(inset) / canvasScaleY;
}

std::string ChooseABGroup(const std::string& saved, const std::function<int()>& draw) {
  if (saved == "A" || saved == "B") return saved;
  return draw() == 1 ? "A" : "B";
}

void RouteHostLogToLog() {
  host::Debug::SetSink([](host::LogType type, std::string_view message) {
    const std::string text(message);
    if (type == host::LogType::Log) {
      fw::Log::Msg(text);
    } else if (type == host::LogType::Warning) {
      fw::Log::Warning(text);
    } else {
      fw::Log::Error(text);
    }
  });
}

}  // namespace game
