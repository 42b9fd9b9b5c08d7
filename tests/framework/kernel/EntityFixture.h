#pragma once

// A kernel with the services the entity tree needs, in start-up order, and a captured log.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/KernelServices.h"
#include "tests/common/LogCapture.h"

namespace testing_support {

class EntityFixture : public ::testing::Test, public KernelServices {
 protected:
  void SetUp() override { StartKernel(); }
  void TearDown() override { StopKernel(); }

  LogCapture log;
};

// Hooks and tree operations append what happened here.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

}  // namespace testing_support
