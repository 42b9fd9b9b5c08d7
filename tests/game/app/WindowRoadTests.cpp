#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "game/data/UserManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/RoadPlayer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace {

using app_test::AppTest;
namespace fs = std::filesystem;

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

// A virtual X display for the length of a test.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb) {
    display_ = ":" + std::to_string(90 + getpid() % 500);
    std::string screen = "800x1400x24";
    std::vector<std::string> args = {xvfb, display_, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && pid_ > 0 && !fs::exists(socket); ++i) usleep(50000);
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~VirtualDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Up() const { return pid_ > 0; }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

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
