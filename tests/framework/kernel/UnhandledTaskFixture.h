#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/KTask.h"

namespace testing_support {

// Collects what reaches the unhandled-exception handlers of tasks while it lives.
class UnhandledTasks {
 public:
  UnhandledTasks() {
    fw::KTask<>::ExceptionHandler.Clear();
    fw::KTask<>::ExceptionHandler.Add([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        messages.push_back(ex.what());
      }
    });
  }
  ~UnhandledTasks() { fw::KTask<>::ExceptionHandler.Clear(); }
  UnhandledTasks(const UnhandledTasks&) = delete;
  UnhandledTasks& operator=(const UnhandledTasks&) = delete;

  std::vector<std::string> messages;
};

// The same for one test.
class UnhandledTaskFixture : public ::testing::Test {
 protected:
  UnhandledTasks capture_;
  std::vector<std::string>& unhandled = capture_.messages;
};

}  // namespace testing_support
