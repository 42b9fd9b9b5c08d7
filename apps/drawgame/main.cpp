#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>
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

#include "apps/drawgame/ScreenLayout.h"
#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "game/app/Init.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/InputScript.h"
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
    "usage: drawgame [--headless] [--frames N] [--screenshot out.png] [--input FILE] [--seed N]\n"
    "                [--level N] [--log-file] [--content-server URL]\n"
    "  --headless             draw offscreen; needs no display (and needs --frames)\n"
    "  --frames N             stop after N frames\n"
    "  --screenshot out.png   save the last frame as a PNG (needs --frames)\n"
    "  --input FILE           play the timed input in FILE; one step a line, at a frame number,\n"
    "                         in pixels of the 720 x 1280 screen from its top left:\n"
    "                           N|+N down|move|up X Y     the pointer, after frame N (or N\n"
    "                                                     frames after the step before)\n"
    "                           N|+N tap NAME             press the button NAME where it is shown\n"
    "                           N|+N key NAME down|up     a key (F1, Return, A, ...)\n"
    "                           N|+N wheel DX DY\n"
    "                           N|+N wait text|gone WORDS  until a text with WORDS is (not) shown\n"
    "                           N|+N wait button NAME     until the button NAME can be pressed\n"
    "                           N|+N screenshot F.png     save the frame\n"
    "                           N|+N layout F.txt         list the buttons and texts shown\n"
    "                           N|+N quit                 end the run\n"
    "  --seed N               seed the random source with N (default: $DRAWGAME_SEED, else the\n"
    "                         system's); headless runs with one seed, input and data folder match\n"
#ifdef DRAWGAME_DEVELOPMENT
    "  --level N              start at level N (1 = the first); it becomes the player's level\n"
#endif
    "  --log-file             also write the log to DebugerLog/ in the data folder\n"
    "                         (or set DRAWGAME_LOG_FILE=1)\n"
    "  --content-server URL   update the content from this server at start-up\n"
    "                         (default: $DRAWGAME_CONTENT_SERVER; none: the installed content)\n"
    "  -h, --help             show this and exit\n"
    "\n"
    "data folder: $XDG_DATA_HOME/drawgame, else ~/.local/share/drawgame\n"
    "environment:\n"
    "  XDG_DATA_HOME                 where the data folder is made\n"
    "  DRAWGAME_SEED                 the random seed, as --seed\n"
    "  DRAWGAME_LOG_FILE=1           file logging, as --log-file\n"
    "  DRAWGAME_DEMO_ADS=1           show labelled placeholder ads\n"
    "  DRAWGAME_PACKAGE_DIR          the folder of the installed content package\n"
    "  DRAWGAME_CONTENT_SERVER       the content server, as --content-server\n"
    "  DRAWGAME_ANALYTICS_COLLECTOR  an address the analytics events are also posted to\n"
#ifdef DRAWGAME_DEVELOPMENT
    "debug console (testers): tap the title of the settings 15 times; then F1 opens and closes\n"
    "  it in the window, and a line typed on standard input runs as a command\n"
#endif
    ;

struct Options {
  bool help = false;
  bool headless = false;
  int frames = -1;  // -1: until quit
  std::string screenshot;
  std::string contentServer;
  std::string input;
  bool seeded = false;
  std::uint32_t seed = 0;
  int level = 0;
  bool logFile = false;
};

bool Fail(const std::string& message) {
  std::fprintf(stderr, "drawgame: %s\n", message.c_str());
  return false;
}

template <typename T>
bool WholeNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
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
    } else if (arg == "--input") {
      if (!options.input.empty()) return Fail("--input given twice");
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Fail("--input needs a file name");
      options.input = argv[++i];
    } else if (arg == "--seed") {
      if (options.seeded) return Fail("--seed given twice");
      if (i + 1 >= argc || !WholeNumber(std::string_view(argv[i + 1]), options.seed)) {
        return Fail(std::string("--seed needs a whole number from 0 to 4294967295, got \"") +
                    (i + 1 < argc ? argv[i + 1] : "") + "\"");
      }
      ++i;
      options.seeded = true;
    } else if (arg == "--level") {
#ifdef DRAWGAME_DEVELOPMENT
      if (options.level != 0) return Fail("--level given twice");
      if (i + 1 >= argc || !WholeNumber(std::string_view(argv[i + 1]), options.level) || options.level < 1) {
        return Fail(std::string("--level needs a level number of at least 1, got \"") + (i + 1 < argc ? argv[i + 1] : "") +
                    "\"");
      }
      ++i;
#else
      return Fail("--level is only in development builds");
#endif
    } else if (arg == "--log-file") {
      options.logFile = true;
    } else if (arg == "--content-server") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Fail("--content-server needs an address");
      options.contentServer = argv[++i];
    } else {
      return Fail("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  if (const char* env = std::getenv("DRAWGAME_SEED"); !options.seeded && env != nullptr && *env != '\0') {
    if (!WholeNumber(std::string_view(env), options.seed)) {
      return Fail(std::string("DRAWGAME_SEED needs a whole number from 0 to 4294967295, got \"") + env + "\"");
    }
    options.seeded = true;
  }
  if (const char* env = std::getenv("DRAWGAME_LOG_FILE"); env != nullptr && std::string_view(env) == "1") {
    options.logFile = true;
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
  static bool ended = false;
  auto& console = host::Services::Console();
  if (!console.IsCreated()) return;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (!ended && poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP)) != 0) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      // A last line without its newline still runs.
      ended = true;
      if (!pending.empty() && pending.back() != '\n') pending.push_back('\n');
      break;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
  }
  for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t before = console.Output().size();
    console.Execute(line);
    for (std::size_t i = before; i < console.Output().size(); ++i) std::printf("console: %s\n", console.Output()[i].c_str());
    std::fflush(stdout);
  }
}
#endif

// The script's view of the screen, and its captures.
class Probe final : public host::ScreenProbe {
 public:
  explicit Probe(host::RenderHost& render) : render_(render) {}
  int frame = 0;

  bool FindButton(const std::string& name, host::Vector2& centre) override {
    for (const auto& item : Items()) {
      if (item.kind == drawgame::ScreenItem::Kind::Button && item.reached && drawgame::PathNames(item.path, name)) {
        centre = {static_cast<float>(item.x), static_cast<float>(item.y)};
        return true;
      }
    }
    return false;
  }
  bool ShowsText(const std::string& words) override {
    for (const auto& item : Items()) {
      if (item.kind == drawgame::ScreenItem::Kind::Text && item.text.find(words) != std::string::npos) return true;
    }
    return false;
  }
  void Capture(const host::InputStep& step) override {
    if (step.kind == host::InputStep::Kind::Quit) {
      std::printf("drawgame: the input script quits after %d frames\n", frame);
      host::Application::Quit(0);
    } else if (step.kind == host::InputStep::Kind::Screenshot) {
      host::SavePng(*render_.Screenshot(), step.file);
      std::printf("drawgame: wrote %s after %d frames\n", step.file.c_str(), frame);
    } else {
      std::FILE* out = std::fopen(step.file.c_str(), "w");
      if (out == nullptr) {
        throw std::runtime_error("cannot write the layout \"" + step.file + "\": " + std::strerror(errno));
      }
      drawgame::WriteLayout(Items(), out);
      std::fclose(out);
      std::printf("drawgame: wrote the layout %s after %d frames\n", step.file.c_str(), frame);
    }
    std::fflush(stdout);
  }

 private:
  // Read once a frame, however many steps ask.
  const std::vector<drawgame::ScreenItem>& Items() {
    if (itemsFrame_ != frame) {
      items_ = drawgame::ReadScreen();
      itemsFrame_ = frame;
    }
    return items_;
  }
  host::RenderHost& render_;
  std::vector<drawgame::ScreenItem> items_;
  int itemsFrame_ = -1;
};

int Run(const Options& options) {
  // Read before anything starts, so a bad line costs nothing.
  host::InputScript script;
  if (!options.input.empty()) script = host::InputScript::Load(options.input, 720, 1280);
  host::Random::InitState(options.seeded ? options.seed : std::random_device{}());
  fw::Log::EnableSaveToFile = options.logFile;
#ifdef DRAWGAME_DEVELOPMENT
  game::Init::StartLevel = options.level;
#endif
  // Headless, the real clock too advances by the fixed frames, so the game's timers wait the
  // same frames on every run.
  if (options.headless) host::Time::UseSimulatedClock();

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
  Probe probe(render);
  auto advance = [&] {
    probe.frame = frame;
    script.Advance(frame, host::Screen::height(), probe);
  };
  advance();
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
    // frame shows the content that start plays; its input script waits for it as well.
    if (options.headless && game::Init::UpdatingContentAtStart()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      ++frame;
      advance();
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
  } catch (const host::InputScriptError& e) {
    std::fprintf(stderr, "drawgame: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drawgame: %s\n", e.what());
    return 1;
  }
}
