#pragma once

// The level-end, reward and skin windows on the windows fixture: the pass-progress rewards, a
// counted start-new-level hook in place of the level machine, and a few helpers on game time.

#include <memory>
#include <string>

#include "framework/kernel/EventSystem.h"
#include "game/data/GameEvents.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/SkinConfig.h"
#include "game/windows/WindowPattern.h"
#include "tests/game/windows/WindowsFixture.h"

namespace endwin_test {

class EndWindowsTest : public windows_test::WindowsTest {
 protected:
  void SetUp() override {
    Starts() = 0;
    WindowsTest::SetUp();
    if (HasFatalFailure()) return;
    fw::Game::AddSingleton<game::GamePassProgressRwd>();
    game::WindowHooks::Current().startNewLevel = [](fw::Scene&) { ++Starts(); };
  }

  static int& Starts() {
    static int starts = 0;
    return starts;
  }

  template <typename T>
  T* Open() {
    T* w = mainUi->Get<T>();
    return w != nullptr && !w->IsDisposed() ? w : nullptr;
  }
  template <typename T>
  T* WaitOpen(int maxFrames = 600) {
    StepsUntil([&] { return Open<T>() != nullptr && Open<T>()->Visibility(); }, maxFrames);
    return Open<T>();
  }
  // Runs the loop for `ms` of game time.
  void Wait(int ms) { Steps(ms * 60 / 1000 + 2); }
  void Publish(const auto& e) {
    fw::EventSystem::Instance()->Publish(*scene, e);
    Step();
  }
  std::string Errors() const { return ::testing::PrintToString(logs.errors); }

  static bool Shown(host::Node* n) { return n != nullptr && n->activeInHierarchy(); }
  template <typename C>
  static bool Shown(C* c) {
    return c != nullptr && Shown(c->node());
  }
  // A click delivered straight to the button, for buttons under a pop-up's dim or off screen.
  template <typename C>
  static void Tap(C* button) {
    ASSERT_NE(button, nullptr);
    button->OnSingleClick().Invoke();
  }

  int EventCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) n += e.name == name;
    return n;
  }
  int ReviewRequests() const {
    int n = 0;
    for (const auto& c : kit->review->log.Calls()) n += c == "RequestReviewFlow";
    return n;
  }

  // A pen the player does not own at the start.
  static int LastBrushId() {
    int id = 0;
    for (const auto& [key, brush] : game::BrushDataFactory::Instance()->GetAll()) id = key;
    return id;
  }
};

}  // namespace endwin_test
