#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

// Tests never need a display or a sound card, however they are started (ctest, by hand, a debugger).
// A test that wants a real driver sets it for itself.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
