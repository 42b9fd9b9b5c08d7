#pragma once

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/tween/Tween.h"
#include "tests/platform/core/HostFixture.h"

namespace host::testing_tween {

// A clean host per test, frames of an exact binary fraction of a second, and a journal that
// callbacks write into.
class TweenTest : public testing_host::HostTest {
 protected:
  static constexpr float kFrame = 0.125f;

  void SetUp() override {
    HostTest::SetUp();
    Tweens::SetShakeSeed(12345);
  }
  static void Frames(int n, float dt = kFrame) { Application::RunFrames(n, dt); }
  TweenCallback Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }

  std::vector<std::string> journal;
};

// A float a tween can drive through a getter and a setter.
struct Box {
  float value = 0.0f;
  Tween To(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

}  // namespace host::testing_tween
