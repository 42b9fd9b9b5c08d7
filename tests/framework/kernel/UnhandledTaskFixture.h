#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/KTask.h"

namespace testing_support {

// Collects what reaches the unhandled-exception handlers of tasks during one test.
class UnhandledTaskFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::KTask<>::ExceptionHandler.Clear();
    fw::KTask<>::ExceptionHandler.Add([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        unhandled.push_back(ex.what());
      }
    });
  }
  void TearDown() override { fw::KTask<>::ExceptionHandler.Clear(); }

  std::vector<std::string> unhandled;
};

}  // namespace testing_support
