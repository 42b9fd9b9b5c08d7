#pragma once

#include <functional>
#include <memory>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"

namespace testing_support {

// The kernel services the entity tree needs, in start-up order, with a manual clock. Fixtures
// mix it in beside ::testing::Test so every one starts and ends the kernel the same way.
class KernelServices {
 public:
  // Closes what a previous test left open, then adds the services.
  void StartKernel(const std::function<void()>& beforeRoot = {}) {
    StopKernel();
    AddKernelServices(beforeRoot);
  }
  // `beforeRoot` adds a fixture's own services where start-up adds them: after the id
  // generator, before the root.
  void AddKernelServices(const std::function<void()>& beforeRoot = {}) {
    events = &fw::Game::AddSingleton<fw::EventSystem>();
    clock = fw::ManualClock::Create();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    fw::Game::AddSingleton<fw::IdGenerator>();
    if (beforeRoot) beforeRoot();
    root = &fw::Game::AddSingleton<fw::Root>();
  }
  static void StopKernel() {
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
  }

  fw::Scene& RootScene() { return *root->Scene(); }

  std::shared_ptr<fw::ManualClock> clock;
  fw::EventSystem* events = nullptr;
  fw::Root* root = nullptr;
};

}  // namespace testing_support
