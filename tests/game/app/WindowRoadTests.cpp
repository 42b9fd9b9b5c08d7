#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "game/data/UserManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/common/VirtualDisplay.h"
#include "tests/game/app/RoadPlayer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

using testing_support::FindOnPath;
using testing_support::VirtualDisplay;

// The pointer as the window system delivers it: events in SDL's queue, window pixels from the top.
struct SdlQueuePointer final : app_test::PointerSink {
  static int Y(host::Vector2 at) { return host::Screen::height() - 1 - static_cast<int>(at.y); }
  void Move(host::Vector2 at) override {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = Y(at);
    SDL_PushEvent(&e);
  }
  void Button(bool down, host::Vector2 at) override {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = Y(at);
    SDL_PushEvent(&e);
  }
};

TEST_F(AppTest, InARealWindowLevelOneIsTracedAndPaintedWithTheMouse) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it): the real-window road is not run";
  VirtualDisplay display(xvfb);
  ASSERT_TRUE(display.Up()) << "Xvfb did not start";
#if defined(__SANITIZE_ADDRESS__)
  // The X, D-Bus and GL libraries a window loads keep allocations they never free; memory errors
  // are still caught, leaks are not counted for what this session allocates.
  __lsan_disable();
  struct LeakCheckBack {
    ~LeakCheckBack() { __lsan_enable(); }
  } leakCheckBack;
#endif
  windowed = true;
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  Screenshot("app_window_main.png");
  app_test::RoadPlayer player([] { Frame(); }, [] { return CurrentScene(); }, 1.0f / 60.0f, std::make_shared<SdlQueuePointer>());
  ASSERT_TRUE(player.TraceAll()) << testing::PrintToString(log.Errors());
  Screenshot("app_window_traced.png");
  ASSERT_TRUE(player.PaintAll()) << player.problem << testing::PrintToString(log.Errors());
  Screenshot("app_window_painted.png");
  ASSERT_TRUE(FramesUntil([] { return game::UserManager::Instance()->GameLevel().Value() == 1; }, 2400));
  Shutdown();
}

}  // namespace
