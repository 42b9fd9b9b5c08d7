#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/async/Executors.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"
#include "game/services/AdMobAds.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/services/ServicesPlayer.h"
#include "game/services/ServicesSettings.h"
#include "game/services/FakeServices.h"
#include "platform/core/Application.h"
#include "tests/common/LogCapture.h"

namespace services_test {

// A fresh host on an Android player with the kernel's clock and timers, the fakes in every SDK
// slot and, after AddManagers, the three managers. One Frame() drains the main-thread queue
// and runs every phase once.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    host::Time::UseSimulatedClock();
    fw::Executors::Reset();
    fw::Executors::Create(true, false);
    fw::Game::Close();
    fw::Game::AddSingleton(std::shared_ptr<fw::ISingleton>(std::make_shared<fw::TimeInfo>(clock->Source())));
    fw::Game::AddSingleton<fw::TimerComponent>();
    kit = std::make_unique<game::FakeServices>();
  }
  void TearDown() override {
    fw::Game::Close();
    kit.reset();
    host::Application::Reset();
    fw::Executors::Reset();
  }

  // A fresh fixture inside one test, for tables of cases.
  void Restart() {
    TearDown();
    SetUp();
    log.entries.clear();
  }

  void Frame(float dt = 1.0f / 60.0f) {
    clock->Advance(static_cast<std::int64_t>(dt * 1000.0f));
    host::Application::RunFrame(dt);
    fw::Game::Update(dt);
    fw::Game::RendererUpdate(dt);
    fw::Game::LateUpdate(dt);
    fw::Game::FrameFinishUpdate();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      Frame(dt);
    }
  }

  static game::GoogleAdsManager& Manager() { return *game::GoogleAdsManager::Instance(); }
  static game::AdMobAds& Adapter() { return *std::dynamic_pointer_cast<game::AdMobAds>(Manager().CurrentAd); }
  static const game::AdUnitIds& Units() { return game::ServicesSettings::Current().units; }

  // Names of the events of one service, in order.
  std::vector<std::string> Names(host::FakeAnalytics::Service service) const {
    std::vector<std::string> names;
    for (const auto& e : kit->analytics->EventsOf(service)) {
      names.push_back(e.name);
    }
    return names;
  }
  int Count(host::FakeAnalytics::Service service, const std::string& name) const {
    auto names = Names(service);
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  std::shared_ptr<fw::ManualClock> clock = fw::ManualClock::Create(1767000000000, 1000);
  std::unique_ptr<game::FakeServices> kit;
  testing_support::LogCapture log;
};

using Service = host::FakeAnalytics::Service;

// Records each answer of a completion.
struct Answers {
  std::vector<bool> got;
  game::AdCallback Callback() {
    return [this](bool r) { got.push_back(r); };
  }
};

}  // namespace services_test
