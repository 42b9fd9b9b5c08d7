#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "apps/drawgame/DemoScene.h"
#include "framework/res/PackageRes.h"
#include "platform/core/Application.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until quit
  std::string screenshot;
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "drawgame: %s\n", message.c_str());
  return false;
}

bool Parse(int argc, char** argv, Options& options) {
  bool seenFrames = false, seenShot = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--headless") {
      if (options.headless) return Fail("--headless given twice");
      options.headless = true;
    } else if (arg == "--frames") {
      if (seenFrames) return Fail("--frames given twice");
      if (i + 1 >= argc) return Fail("--frames needs a whole number");
      seenFrames = true;
      std::string_view n = argv[++i];
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), options.frames);
      if (ec != std::errc{} || end != n.data() + n.size() || options.frames < 1) {
        return Fail("--frames needs a whole number of at least 1, got \"" + std::string(n) + "\"");
      }
    } else if (arg == "--screenshot") {
      if (seenShot) return Fail("--screenshot given twice");
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Fail("--screenshot needs a file name");
      seenShot = true;
      options.screenshot = argv[++i];
    } else {
      return Fail("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (options.headless && !seenFrames) return Fail("--headless needs --frames N (nothing would ever end it)");
  if (seenShot && !seenFrames) return Fail("--screenshot needs --frames N (the frame to save)");
  return true;
}

int Run(const Options& options) {
  std::unique_ptr<host::RenderBackend> backend;
  if (options.headless) {
    backend = host::CreateHeadlessBackend(720, 1280);
  } else {
    host::WindowOptions w;
    w.width = 720;
    w.height = 1280;
    backend = host::CreateWindowBackend(w);
  }
  host::RenderHost render(std::move(backend));
  // The UI draws through the render host's overlay and takes input from its frames: installed
  // once the host exists, removed (even on an exception) before the host goes.
  host::UISystem::Install(&render.renderer());
  struct UiInstall {
    ~UiInstall() { host::UISystem::Uninstall(); }
  } uiInstall;

  // ---- asset package: the game reads "DefaultPackage" shipped beside it, in offline mode.
  // DRAWGAME_PACKAGE_DIR overrides the folder the build packed it into.
  const char* packageDir = std::getenv("DRAWGAME_PACKAGE_DIR");
  fw::PackageRes::InitializeOffline(packageDir != nullptr && *packageDir != '\0' ? packageDir : DRAWGAME_PACKAGE_ROOT);
  // ----

  drawgame::RegisterDemoScene();
  host::Application::Boot("Demo");

  const float step = 1.0f / 60.0f;
  int frame = 0;
  auto next = std::chrono::steady_clock::now();
  while (!host::Application::quitRequested() && (options.frames < 0 || frame < options.frames)) {
    if (options.headless) {
      host::Application::RunFrame(step);  // fixed frames: the same picture every run
    } else {
      host::Application::RunFrameFromClock();
      // Vsync paces an accelerated window; this keeps a software one near the target rate.
      next += std::chrono::microseconds(static_cast<long>(host::Application::frameInterval() * 1e6));
      std::this_thread::sleep_until(next);
    }
    ++frame;
  }
  if (!options.screenshot.empty()) {
    host::SavePng(*render.Screenshot(), options.screenshot);
    std::printf("drawgame: wrote %s after %d frames\n", options.screenshot.c_str(), frame);
  }
  return host::Application::exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: drawgame [--headless] [--frames N] [--screenshot out.png]\n");
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drawgame: %s\n", e.what());
    return 1;
  }
}
