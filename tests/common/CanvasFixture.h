#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace testing_support {

// A 400 x 600 screen on the simulated clock, the UI toolkit installed and one canvas to put
// widgets on; no kernel, no content.
class CanvasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(400, 600);
    host::UISystem::Install();
    canvas = host::Node::CreateUI("Canvas");
    canvas->AddComponent<host::Canvas>();
  }
  void TearDown() override {
    host::UISystem::Uninstall();
    host::Application::Reset();
  }

  std::shared_ptr<host::Node> canvas;
};

}  // namespace testing_support
