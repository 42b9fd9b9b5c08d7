#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/render/RenderBackend.h"

namespace host {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Starts Xvfb on a free display number for this test process and stops it afterwards.
class Xvfb {
 public:
  Xvfb() {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    for (const char* c : candidates) {
      if (Exists(c)) binary_ = c;
    }
    if (binary_.empty()) return;
    for (int n = 90 + getpid() % 50; n < 400 && pid_ <= 0; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (Exists(lock) || Exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      display_ = ":" + std::to_string(n);
      pid_t pid = fork();
      if (pid == 0) {
        execl(binary_.c_str(), "Xvfb", display_.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      pid_ = pid;
      // Wait for its socket.
      for (int i = 0; i < 100 && !Exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = 0;
          break;
        }
      }
      if (pid_ > 0 && !Exists("/tmp/.X11-unix/X" + std::to_string(n))) Stop();
    }
  }
  ~Xvfb() { Stop(); }
  bool found() const { return !binary_.empty(); }
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  std::string binary_;
  std::string display_;
  pid_t pid_ = 0;
};

// The window work runs in a child process: the X and D-Bus client libraries SDL loads keep
// allocations the leak checker would report at exit, and _exit skips that check.
int OpenDrawAndRead(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  try {
    WindowOptions o;
    o.width = 64;
    o.height = 48;
    o.vsync = false;
    auto backend = CreateWindowBackend(o);
    if (backend->headless()) return 10;
    backend->Clear(nullptr, Color(0, 1, 0, 1));
    auto screen = backend->ReadScreen();
    if (screen->width() != 64 || screen->height() != 48) return 11;
    if (!(screen->GetPixel32(10, 10) == Color32{0, 255, 0, 255})) return 12;
    backend->Present();
    if (!backend->PumpEvents()) return 13;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window back end: %s\n", e.what());
    return 20;
  }
  return 0;
}

// A 2 x 2 checker stretched over the screen, drawn by both back ends: the window's screen must
// hold what a headless screenshot holds.
int WindowMatchesHeadless(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  try {
    auto checker = std::make_shared<Texture>(2, 2);
    checker->SetPixel32(0, 0, {0, 0, 0, 255});
    checker->SetPixel32(1, 0, {255, 255, 255, 255});
    checker->SetPixel32(0, 1, {255, 255, 255, 255});
    checker->SetPixel32(1, 1, {0, 0, 0, 255});
    // A software renderer samples nearest where a GPU would filter.
    checker->filterMode = FilterMode::Point;
    checker->Apply();
    DrawList list;
    Color32 white{255, 255, 255, 255};
    Vertex v[4] = {{0, 0, white, 0, 0}, {64, 0, white, 1, 0}, {64, 48, white, 1, 1}, {0, 48, white, 0, 1}};
    list.AddQuad({}, checker, v);
    auto draw = [&](RenderBackend& b) {
      b.Clear(nullptr, Color(0, 0, 1, 1));
      b.Submit(list, nullptr);
      return b.ReadScreen();
    };
    WindowOptions o;
    o.width = 64;
    o.height = 48;
    o.vsync = false;
    auto window = CreateWindowBackend(o);
    auto headless = CreateHeadlessBackend(64, 48);
    auto a = draw(*window), b = draw(*headless);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        Color32 p = a->GetPixel32(x, y), q = b->GetPixel32(x, y);
        // GL and the software renderer may round a little apart.
        if (std::abs(p.r - q.r) > 4 || std::abs(p.g - q.g) > 4 || std::abs(p.b - q.b) > 4) {
          std::fprintf(stderr, "pixel (%d, %d): window %d,%d,%d headless %d,%d,%d\n", x, y, p.r, p.g, p.b, q.r, q.g,
                       q.b);
          return 30;
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window back end: %s\n", e.what());
    return 20;
  }
  return 0;
}

int InChild(int (*work)(const std::string&), const std::string& display) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) _exit(work(display));
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(WindowBackend, DrawsWhatTheHeadlessBackEndDraws) {
  Xvfb x;
  if (!x.found()) GTEST_SKIP() << "Xvfb is not installed; the window back end needs a display";
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  // 30 a pixel differs (printed), 20 an error (printed).
  EXPECT_EQ(InChild(WindowMatchesHeadless, x.display()), 0);
}

TEST(WindowBackend, OpensAtWholeFractionsOfTheLogicalSizeWhenTheDesktopIsSmaller) {
  struct Case {
    int usableW, usableH;
    float scale;
  };
  const Case cases[] = {
      {1440, 2560, 1.0f},        // fits
      {1920, 1080, 1.0f / 2},    // 0.76 of the height fits
      {800, 600, 1.0f / 3},      // 0.42
      {0, 0, 1.0f},              // no usable area reported
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(WindowScale(720, 1280, c.usableW, c.usableH), c.scale) << c.usableW << "x" << c.usableH;
  }
}

TEST(WindowBackend, OpensAWindowUnderADisplayAndDraws) {
  Xvfb x;
  if (!x.found()) GTEST_SKIP() << "Xvfb is not installed; the window back end needs a display";
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) _exit(OpenDrawAndRead(x.display()));
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // 10 headless, 11 wrong size, 12 wrong pixel, 13 quit at once, 20 an error (printed).
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace host
