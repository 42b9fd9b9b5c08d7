#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "game/app/Init.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/render/Png.h"
#include "platform/services/Services.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

namespace {

// Set by SIGTERM/SIGINT; the frame loop turns it into an orderly quit, which saves.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int) { stopSignal = 1; }

constexpr const char* kUsage =
    "usage: drawgame [--headless] [--frames N] [--screenshot out.png] [--content-server URL]\n"
    "  --headless             draw offscreen; needs no display (and needs --frames)\n"
    "  --frames N             stop after N frames\n"
    "  --screenshot out.png   save the last frame as a PNG (needs --frames)\n"
    "  --content-server URL   update the content from this server at start-up\n"
    "                         (default: $DRAWGAME_CONTENT_SERVER; none: the installed content)\n"
    "  -h, --help             show this and exit\n";

struct Options {
  bool help = false;
  bool headless = false;
  int frames = -1;  // -1: until quit
  std::string screenshot;
  std::string contentServer;
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "drawgame: %s\n", message.c_str());
  return false;
}

bool Parse(int argc, char** argv, Options& options) {
  bool seenFrames = false, seenShot = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    } else if (arg == "--headless") {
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
    } else if (arg == "--content-server") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Fail("--content-server needs an address");
      options.contentServer = argv[++i];
    } else {
      return Fail("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (options.headless && !seenFrames) return Fail("--headless needs --frames N (nothing would ever end it)");
  if (seenShot && !seenFrames) return Fail("--screenshot needs --frames N (the frame to save)");
  return true;
}

// Refused before the first frame, so a long run does not end in a failed save.
bool CheckScreenshotPath(const std::string& path) {
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() < 5 || !lower.ends_with(".png")) {
    return Fail("--screenshot writes a PNG: the name must end in \".png\", got \"" + path + "\"");
  }
  // Appending creates the file without harming one that is there; a file made only to try is
  // removed again.
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) {
    return Fail("cannot write the screenshot \"" + path + "\": " + std::strerror(errno));
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

#ifdef DRAWGAME_DEVELOPMENT
// The debug console on the terminal: a line typed on standard input runs as a command once the
// console exists (editor or tester), and what the command prints goes to standard output.
void PollTerminalConsole() {
  static std::string pending;
  auto& console = host::Services::Console();
  if (!console.IsCreated()) return;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (poll(&in, 1, 0) > 0 && (in.revents & POLLIN) != 0) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
  }
  for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    const std::size_t before = console.Output().size();
    console.Execute(line);
    for (std::size_t i = before; i < console.Output().size(); ++i) std::printf("console: %s\n", console.Output()[i].c_str());
    std::fflush(stdout);
  }
}
#endif

int Run(const Options& options) {
  std::unique_ptr<host::RenderBackend> backend;
  if (options.headless) {
    backend = host::CreateHeadlessBackend(720, 1280);
    // Nobody listens to a headless run: SDL's silent driver, not the system's sound device.
    host::AudioSystem::Open(/*silent=*/true);
  } else {
    host::WindowOptions w;
    w.width = 720;
    w.height = 1280;
    try {
      backend = host::CreateWindowBackend(w);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string(e.what()) +
                               "\n(to run without a window, start with --headless --frames N)");
    }
  }
  host::RenderHost render(std::move(backend));
  // The UI draws through the render host's overlay and takes input from its frames: installed
  // once the host exists, removed (even on an exception) before the host goes.
  host::UISystem::Install(&render.renderer());
  struct UiInstall {
    ~UiInstall() { host::UISystem::Uninstall(); }
  } uiInstall;

  // The game reads "DefaultPackage" shipped beside it, in offline mode; DRAWGAME_PACKAGE_DIR
  // overrides the folder the build packed it into. A package that cannot be read is reported on
  // the loading picture by the start-up, which offers to try again.
  const char* packageDir = std::getenv("DRAWGAME_PACKAGE_DIR");
  host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
  host::AssetSettings::Current().InstallRoot = packageDir != nullptr && *packageDir != '\0' ? packageDir : DRAWGAME_PACKAGE_ROOT;
  // With a content server the package is read from the device cache, which the start-up fills
  // from the server; what was installed serves until then and whenever the server is away.
  std::string server = options.contentServer;
  if (const char* env = std::getenv("DRAWGAME_CONTENT_SERVER"); server.empty() && env != nullptr) server = env;
  while (!server.empty() && server.back() == '/') server.pop_back();
  if (!server.empty()) {
    host::AssetSettings::Current().PlayMode = host::EPlayMode::HostPlayMode;
    game::Init::ContentServer = server;
  }

  // Logs written to file go to the data folder, never the working folder.
  fw::Log::PersistentDataPath = host::Application::persistentDataPath();
  game::RouteHostLogToLog();
  // The main-thread executor is made by a start-up hook; quitting disposes it.
  fw::Executors::InstallStartupHook();
  host::SceneManager::RegisterScene(game::kFirstSceneName, [](host::HostScene) { game::BuildFirstScene(); });
  host::Application::Boot(game::kFirstSceneName);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  struct QuitAtEnd {
    ~QuitAtEnd() { host::Application::Quit(host::Application::exitCode()); }
  } quitAtEnd;

  const float step = 1.0f / 60.0f;
  int frame = 0;
  host::FramePacer pacer;
  while (!host::Application::quitRequested() && (options.frames < 0 || frame < options.frames)) {
    if (stopSignal != 0) {
      host::Application::Quit(0);
      break;
    }
    if (options.headless) {
      host::Application::RunFrame(step);  // fixed frames: the same picture every run
    } else {
      host::Application::RunFrameFromClock();
      // Minimised, the app only keeps its events and timers going, at a few frames a second.
      pacer.Wait(host::Application::isPaused() ? 0.1 : host::Application::frameInterval());
    }
    // A headless run counts from the end of the start's (bounded) content update, so its last
    // frame shows the content that start plays.
    if (options.headless && game::Init::UpdatingContentAtStart()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      ++frame;
    }
#ifdef DRAWGAME_DEVELOPMENT
    PollTerminalConsole();
#endif
  }
  if (!options.screenshot.empty()) {
    host::SavePng(*render.Screenshot(), options.screenshot);
    std::printf("drawgame: wrote %s after %d frames\n", options.screenshot.c_str(), frame);
  }
  // Ended while the start-up was stopped on a failure: that is no success.
  if (const game::Init* init = game::Init::Ins(); init != nullptr && !init->failure().empty()) {
    std::fprintf(stderr, "drawgame: the game could not start: %s\n", init->failure().c_str());
    return host::Application::exitCode() != 0 ? host::Application::exitCode() : 1;
  }
  return host::Application::exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!options.screenshot.empty() && !CheckScreenshotPath(options.screenshot)) return 2;
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drawgame: %s\n", e.what());
    return 1;
  }
}
