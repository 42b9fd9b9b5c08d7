#pragma once

// A kernel with the services the entity tree needs, in start-up order, and a captured log.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "tests/common/LogCapture.h"

namespace testing_support {

class EntityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    events = &fw::Game::AddSingleton<fw::EventSystem>();
    clock = fw::ManualClock::Create();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    fw::Game::AddSingleton<fw::IdGenerator>();
    root = &fw::Game::AddSingleton<fw::Root>();
  }
  void TearDown() override {
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
  }

  fw::Scene& RootScene() { return *root->Scene(); }

  LogCapture log;
  std::shared_ptr<fw::ManualClock> clock;
  fw::EventSystem* events = nullptr;
  fw::Root* root = nullptr;
};

// Hooks and tree operations append what happened here.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

}  // namespace testing_support
