#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// A window of `w` x `h` without vsync, as every test here draws.
std::unique_ptr<RenderBackend> OpenWindow(int w, int h, const std::string& title = "drawgame") {
  WindowOptions o;
  o.title = title;
  o.width = w;
  o.height = h;
  o.vsync = false;
  return CreateWindowBackend(o);
}

// An upright sprite of `t` over the rectangle from (x0, y0).
void AddSprite(DrawList& list, int order, const std::shared_ptr<Texture>& t, float x0, float y0, float w, float h) {
  const Color32 white{255, 255, 255, 255};
  Vertex v[4] = {{x0, y0, white, 0, 1}, {x0 + w, y0, white, 1, 1}, {x0 + w, y0 + h, white, 1, 0}, {x0, y0 + h, white, 0, 0}};
  list.AddQuad({0, order}, t, v);
}

// The window work runs in a child process: the X and D-Bus client libraries SDL loads keep
// allocations the leak checker would report at exit, and _exit skips that check.
int OpenDrawAndRead(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  try {
    auto backend = OpenWindow(64, 48);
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
    auto window = OpenWindow(64, 48);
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

// The window's pixels as the X server holds them (top row first), found by its title.
std::optional<std::vector<Color32>> ReadWindowFromServer(const std::string& display, const std::string& title, int w,
                                                         int h) {
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return std::nullopt;
  std::optional<std::vector<Color32>> out;
  Window root = DefaultRootWindow(x), parent, *children = nullptr;
  unsigned count = 0;
  XSync(x, False);
  if (XQueryTree(x, root, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !out; ++i) {
      char* name = nullptr;
      if (XFetchName(x, children[i], &name) == 0 || name == nullptr) continue;
      const bool match = title == name;
      XFree(name);
      if (!match) continue;
      XImage* image = XGetImage(x, children[i], 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
      for (int y = 0; y < h; ++y) {
        for (int px = 0; px < w; ++px) {
          const unsigned long p = XGetPixel(image, px, y);
          pixels[static_cast<std::size_t>(y) * w + px] = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                                          static_cast<std::uint8_t>(p), 255};
        }
      }
      XDestroyImage(image);
      out = std::move(pixels);
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(x);
  return out;
}

// A scene of several textures redrawn frame after frame, still, then with one sprite moving
// over a scaled background and the others, then still again (the cases a back end saves work
// on: nothing drawn, or only what changed): what the X server shows of the window must be the
// headless frame each time. With `partShown`, a frame where the sprite moved must put only a
// part of the window on the screen.
int SceneShowsAsHeadless(const std::string& display, bool partShown) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  constexpr int W = 96, H = 64, kFrames = 14;
  try {
    std::vector<std::shared_ptr<Texture>> textures;
    auto pattern = [](int size, int shade) {
      auto t = std::make_shared<Texture>(size, size);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          t->SetPixel32(x, y, {static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(x * 256 / size),
                               static_cast<std::uint8_t>(y * 256 / size), 255});
        }
      }
      // A software renderer samples nearest where a GPU would filter.
      t->filterMode = FilterMode::Point;
      t->Apply();
      return t;
    };
    auto background = pattern(8, 200);
    for (int i = 0; i < 3; ++i) textures.push_back(pattern(16, 80 * i + 40));
    // Frames 4 to 9 move the last sprite 3 pixels a frame.
    auto frame = [&](RenderBackend& b, int f) {
      DrawList list;
      AddSprite(list, 0, background, 0, 0, W, H);
      AddSprite(list, 1, textures[0], 8, 8, 16, 16);
      AddSprite(list, 2, textures[1], 36, 20, 32, 32);  // scaled twice
      const float moved = 3.0f * static_cast<float>(std::clamp(f, 4, 9) - 4);
      AddSprite(list, 3, textures[2], 50 + moved, 30, 16, 16);
      list.Sort();
      b.Clear(nullptr, Color(0.9f, 0.85f, 0.7f, 1));
      b.Submit(list, nullptr);
    };
    auto headless = CreateHeadlessBackend(W, H);
    const std::string title = "scene";
    auto window = OpenWindow(W, H, title);
    for (int f = 0; f < kFrames; ++f) {
      frame(*headless, f);
      const auto expected = headless->ReadScreen();
      headless->Present();
      frame(*window, f);
      const std::uint64_t shownBefore = window->stats().shownPixels;
      window->Present();
      const std::uint64_t put = window->stats().shownPixels - shownBefore;
      if (partShown && f >= 5 && f <= 9 && put * 2 > static_cast<std::uint64_t>(W) * H) {
        std::fprintf(stderr, "frame %d put %llu of the window's %d pixels on the screen\n", f,
                     static_cast<unsigned long long>(put), W * H);
        return 50;
      }
      window->PumpEvents();
      // The server may take a moment to show a present; a wrong picture stays wrong.
      std::optional<std::vector<Color32>> shown;
      int bad = -1;
      for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt == 0 ? 20 : 50));
        window->PumpEvents();
        shown = ReadWindowFromServer(display, title, W, H);
        if (!shown) continue;
        bad = -1;
        for (int i = 0; i < W * H && bad < 0; ++i) {
          const Color32 p = (*shown)[i], q = expected->GetPixel32(i % W, H - 1 - i / W);
          if (std::abs(p.r - q.r) > 4 || std::abs(p.g - q.g) > 4 || std::abs(p.b - q.b) > 4) bad = i;
        }
        if (bad < 0) break;
      }
      if (!shown) return 40;
      if (bad >= 0) {
        const Color32 p = (*shown)[bad], q = expected->GetPixel32(bad % W, H - 1 - bad / W);
        std::fprintf(stderr, "frame %d, pixel (%d, %d from the top): window %d,%d,%d headless %d,%d,%d\n", f, bad % W,
                     bad / W, p.r, p.g, p.b, q.r, q.g, q.b);
        return 30;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window back end: %s\n", e.what());
    return 20;
  }
  return 0;
}

// A window shrunk to 3/4 of its screen (its pixels fall between the window's): frames where
// one sprite moved, shown in part, leave the server's copy as a whole redraw of the same frame
// leaves it.
int ScaledPartsMatchAWholeFrame(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  constexpr int W = 192, H = 256;
  const WindowSize shown = FitWindow(W, H, 320, 240);
  try {
    auto pattern = std::make_shared<Texture>(16, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) pattern->SetPixel32(x, y, {static_cast<std::uint8_t>(x * 16), 90, static_cast<std::uint8_t>(y * 16), 255});
    }
    pattern->filterMode = FilterMode::Point;
    pattern->Apply();
    const std::string title = "scaled";
    auto window = OpenWindow(W, H, title);
    auto frame = [&](float moved, Color clear) {
      DrawList list;
      AddSprite(list, 0, pattern, 0, 0, W, H);
      AddSprite(list, 1, pattern, 61 + moved, 83, 24, 24);
      list.Sort();
      window->Clear(nullptr, clear);
      window->Submit(list, nullptr);
      const std::uint64_t before = window->stats().shownPixels;
      window->Present();
      for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        window->PumpEvents();
      }
      return window->stats().shownPixels - before;
    };
    const Color first(0.2f, 0.3f, 0.4f, 1), other(0.5f, 0.1f, 0.1f, 1);
    for (int f = 0; f < 3; ++f) frame(0, first);
    for (int step = 1; step <= 3; ++step) {
      const std::uint64_t put = frame(static_cast<float>(5 * step), first);
      if (put * 2 > static_cast<std::uint64_t>(shown.width) * shown.height && std::getenv("SDL_RENDER_DRIVER") == nullptr) {
        std::fprintf(stderr, "step %d put %llu pixels of %d x %d\n", step, static_cast<unsigned long long>(put), shown.width,
                     shown.height);
        return 50;
      }
    }
    const auto parts = ReadWindowFromServer(display, title, shown.width, shown.height);
    frame(15, other);
    frame(15, first);  // a new clear: drawn whole
    const auto whole = ReadWindowFromServer(display, title, shown.width, shown.height);
    if (!parts || !whole) return 40;
    for (int i = 0; i < shown.width * shown.height; ++i) {
      const Color32 p = (*parts)[i], q = (*whole)[i];
      if (std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2) {
        std::fprintf(stderr, "pixel (%d, %d from the top): in parts %d,%d,%d whole %d,%d,%d\n", i % shown.width,
                     i / shown.width, p.r, p.g, p.b, q.r, q.g, q.b);
        return 30;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window back end: %s\n", e.what());
    return 20;
  }
  return 0;
}

int InChild(const std::function<int(const std::string&)>& work, const std::string& display) {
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

TEST(WindowBackend, TheServerShowsEachFrameAsTheHeadlessOneWithEachRenderer) {
  Xvfb x;
  if (!x.found()) GTEST_SKIP() << "Xvfb is not installed; the window back end needs a display";
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  // SDL's default (OpenGL where the display has it) and its software renderer. Xvfb's GL is
  // Mesa's, drawn in software: there a frame puts only what changed on the screen.
  for (const char* driver : {"", "software", "opengles2"}) {
    const bool gl = std::string(driver) != "software";
    const int code = InChild(
        [driver, gl](const std::string& display) {
          if (*driver != '\0') setenv("SDL_RENDER_DRIVER", driver, 1);
          return SceneShowsAsHeadless(display, gl);
        },
        x.display());
    // 30 a pixel differs (printed), 40 the window was not found on the server, 50 a moved
    // sprite put the whole window on the screen, 20 an error.
    EXPECT_EQ(code, 0) << "renderer \"" << driver << "\"";
  }
}

TEST(WindowBackend, AShrunkWindowShowsAFrameInPartsAsWhole) {
  Xvfb x;
  if (!x.found()) GTEST_SKIP() << "Xvfb is not installed; the window back end needs a display";
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  for (const char* driver : {"", "software"}) {
    const int code = InChild(
        [driver](const std::string& display) {
          if (*driver != '\0') setenv("SDL_RENDER_DRIVER", driver, 1);
          return ScaledPartsMatchAWholeFrame(display);
        },
        x.display());
    // 30 a pixel differs (printed), 40 the window was not found, 50 a moved sprite put the whole
    // window on the screen, 20 an error.
    EXPECT_EQ(code, 0) << "renderer \"" << driver << "\"";
  }
}

TEST(WindowBackend, OpensAtTheLargestFractionThatFitsTheDesktop) {
  struct Case {
    int usableW, usableH;
    WindowSize window;
  };
  const Case cases[] = {
      {1440, 2560, {720, 1280}},  // fits whole
      {1920, 1080, {540, 960}},   // a full-HD screen: 3/4
      {1920, 1040, {540, 960}},   // the same under a task bar
      {1280, 1024, {540, 960}},
      {2560, 1400, {720, 1280}},  // 1280 and the title bar fit in 1400
      {1600, 900, {360, 640}},    // 2/3 (853) leaves no room for the title bar
      {1680, 950, {480, 853}},    // 2/3
      {1366, 768, {360, 640}},    // 1/2
      {500, 2000, {480, 853}},    // the width decides
      {800, 600, {240, 427}},     // below 1/2: whole fractions
      {0, 0, {720, 1280}},        // no usable area reported
  };
  for (const auto& c : cases) {
    const WindowSize got = FitWindow(720, 1280, c.usableW, c.usableH);
    EXPECT_EQ(got, c.window) << c.usableW << "x" << c.usableH << ": got " << got.width << "x" << got.height
                             << ", expected " << c.window.width << "x" << c.window.height;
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
