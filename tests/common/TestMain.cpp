#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/TempDir.h"

namespace {

// Each test's folder goes when the test does, so one test never sees another's files.
class TestDirCleaner : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { testing_support::detail::EndTestDir(); }
};

}  // namespace

// Tests never need a display or a sound card, however they are started (ctest, by hand, a debugger).
// A test that wants a real driver sets it for itself.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TestDirCleaner);
  return RUN_ALL_TESTS();
}
