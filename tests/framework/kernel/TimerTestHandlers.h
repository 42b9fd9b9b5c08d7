/*
 * Turns timer callbacks into strings a test can compare: the handlers write through a static
 * pointer that the fixture aims at its own vector. StartKernel builds the singletons on a manual
 * clock, and Frame moves that clock and updates the timers, so a test decides how much time
 * passes. Logged errors and warnings are kept in the fixture's lists.
 */
#pragma once

// Timer handlers for the timer and lock tests, and a fixture that registers the clock, the event
// bus with these handlers (plus the given kernel list) and the timers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"

namespace testing_support {

inline constexpr int kRecord = 50;
inline constexpr int kSchedule = 51;
inline constexpr int kThrow = 52;

struct TimerTrace {
  // Set only between StartKernel and TearDown; the handlers dereference it unchecked, so no timer
  // may fire outside that span.
  static inline std::vector<std::string>* trace = nullptr;
  // Optional hook that lets a test act from inside a running handler; it runs after "schedule" is
  // recorded.
  static inline std::function<void()> onSchedule;
};

class RecordTimer : public fw::ATimer<std::string> {
 public:
  void Run(std::string text) override { TimerTrace::trace->push_back(text); }
};

class ScheduleTimer : public fw::AInvokeHandler<fw::TimerCallback> {
 public:
  void Handle(fw::TimerCallback) override {
    TimerTrace::trace->push_back("schedule");
    if (TimerTrace::onSchedule) {
      TimerTrace::onSchedule();
    }
  }
};

class ThrowTimer : public fw::AInvokeHandler<fw::TimerCallback> {
 public:
  void Handle(fw::TimerCallback) override { throw std::runtime_error("handler failed"); }
};

class TimerFixture : public ::testing::Test {
 protected:
  void StartKernel(fw::TypeList extra = {}) {
    // SetUp has already started a kernel, so a test that calls StartKernel again with extra
    // handlers needs the old one closed first.
    fw::Game::Close();
    TimerTrace::trace = &trace;
    clock = fw::ManualClock::Create();
    auto& events = fw::Game::AddSingleton<fw::EventSystem>();
    fw::TypeList list;
    list.Add<RecordTimer>(fw::InvokeAttribute(kRecord));
    list.Add<ScheduleTimer>(fw::InvokeAttribute(kSchedule));
    list.Add<ThrowTimer>(fw::InvokeAttribute(kThrow));
    events.Add(list);
    events.Add(extra);
    events.InitType();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    timers = &fw::Game::AddSingleton<fw::TimerComponent>();
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      (level == fw::LogLevel::Error ? errors : warnings).emplace_back(text);
    });
  }
  void SetUp() override { StartKernel(); }
  void TearDown() override {
    fw::Game::Close();
    // The sink captures this, so it must go before the fixture does.
    fw::Log::SetConsoleSink(nullptr);
    TimerTrace::trace = nullptr;
    TimerTrace::onSchedule = nullptr;
  }

  void Frame(std::int64_t advanceMs) {
    // The clock moves first, so the update sees the new time in the same frame.
    clock->Advance(advanceMs);
    timers->RendererUpdate(0);
  }

  std::shared_ptr<fw::ManualClock> clock;
  fw::TimerComponent* timers = nullptr;
  std::vector<std::string> trace;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

}  // namespace testing_support
