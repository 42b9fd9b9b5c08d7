#pragma once

#include "framework/async/Executors.h"
#include "platform/core/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace async_test {

// A fresh host with the main-thread executor; one Frame() is one fixed step, hence one drain.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
  }
  void TearDown() override {
    host::Application::Reset();
    fw::Executors::Reset();
  }
  static void Frame() { host::Application::RunFrame(0.02f); }

  // Runs on a worker thread and waits for it.
  static void OnWorker(const std::function<void()>& fn) {
    std::thread worker(fn);
    worker.join();
  }

  // Frames until `done` answers true, for at most `seconds` of real time.
  static bool FramesUntil(const std::function<bool()>& done, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

}  // namespace async_test
