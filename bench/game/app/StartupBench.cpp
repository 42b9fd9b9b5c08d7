// Launch to the first interactive frame of the login window, next to loading the package and the
// tables alone; the peak memory of a headless session in the main scene next to the package size,
// and what sessions leave behind in one process. Run: build/bench/game/app/game_app_bench

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/res/Config.h"
#include "framework/res/Preferences.h"
#include "framework/res/ResComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/app/AppModule.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/app/Init.h"
#include "game/app/Scenes.h"
#include "game/services/FakeServices.h"
#include "game/windows/Window_Login.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"
#include "tests/game/app/AppSession.h"
#include "tests/game/app/RoadPlayer.h"

namespace {

namespace fs = std::filesystem;

// One folder per process: two runs at once must not delete each other's store.
const fs::path kData = fs::temp_directory_path() / ("drawgame_startup_bench_" + std::to_string(::getpid()));

struct Session {
  app_test::AppSession app;

  Session() {
    fs::remove_all(kData);
    fs::create_directories(kData);
    app.Open({kData, DRAWGAME_PACKAGE_ROOT, kData / "cache", "", false, host::RuntimePlatform::Android});
  }
  ~Session() {
    app.Close();
    fs::remove_all(kData);
  }
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && !done(); ++i) host::Application::RunFrame(1.0f / 60.0f);
    return done();
  }
  static void Boot() { app_test::AppSession::Boot(); }
};

bool LoginShown() {
  auto* root = fw::Root::Instance();
  auto* ui = root ? root->Scene()->GetComponent<fw::UIComponent>() : nullptr;
  auto* login = ui ? ui->Get<game::Window_Login>() : nullptr;
  return login != nullptr && login->Visibility() && login->Activated();
}

// Counts the frames too: the start waits 0.1 s and the login window eases in, so most of the
// time is frames drawn while the game waits by design.
void BM_LaunchToLoginFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    Session session;
    session.Boot();
    frames = 0;
    if (!Session::FramesUntil([&] { return LoginShown() || (++frames, false); })) state.SkipWithError("the login window never showed");
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToLoginFrame)->Unit(benchmark::kMillisecond);

void BM_PackageAndTablesAlone(benchmark::State& state) {
  for (auto _ : state) {
    Session session;
    auto& events = fw::Game::AddSingleton<fw::EventSystem>();
    fw::TypeList types;
    game::AddAllTypes(types);
    events.Add(types);
    events.InitType();
    fw::Game::AddSingleton<fw::TimeInfo>();
    fw::Game::AddSingleton<fw::IdGenerator>();
    auto& root = fw::Game::AddSingleton<fw::Root>();
    auto res = root.Scene()->AddComponent<fw::ResComponent>();
    auto init = res->Init();
    if (!Session::FramesUntil([&] { return init->IsDone(); }) || init->Exception()) state.SkipWithError("package failed");
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    auto progress = config.LoadProgress();
    if (!Session::FramesUntil([&] { return progress->IsDone(); }) || progress->Exception()) state.SkipWithError("tables failed");
  }
}
BENCHMARK(BM_PackageAndTablesAlone)->Unit(benchmark::kMillisecond);

std::int64_t FolderBytes(const fs::path& p) {
  std::int64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(p)) {
    if (e.is_regular_file()) total += static_cast<std::int64_t>(e.file_size());
  }
  return total;
}

bool PlayLevelOne(std::string* problem) {
  Session session;
  session.Boot();
  auto mainReady = [] {
    auto* root = fw::Root::Instance();
    auto* scenes = root ? root->Scene()->GetComponent<game::CurrentScenesComponent>() : nullptr;
    auto* main = scenes && scenes->Scene() ? scenes->Scene()->GetComponent<game::MainScene>() : nullptr;
    return main != nullptr && main->ArtboardReady();
  };
  if (!Session::FramesUntil(mainReady)) {
    *problem = "the main scene never came";
    return false;
  }
  app_test::RoadPlayer player([] { host::Application::RunFrame(1.0f / 60.0f); }, [] {
    auto* scenes = fw::Root::Instance()->Scene()->GetComponent<game::CurrentScenesComponent>();
    return scenes->Scene();
  }, 1.0f / 60.0f);
  if (!player.TraceAll() || !player.PaintAll()) {
    *problem = "level 1 was not finished: " + player.problem;
    return false;
  }
  return true;
}

// Resident memory now, after freed heap pages went back to the system.
double ResidentMBNow() {
  ::malloc_trim(0);
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs `work` in a child process, so that what earlier benchmarks of this program left in the
// heap and the peak they reached count for nothing, and returns the figures it reports (or its
// error, set on `state`).
void InChild(benchmark::State& state, const std::function<std::vector<double>(std::string*)>& work,
             std::vector<double>* figures) {
  int fds[2];
  if (::pipe(fds) != 0) {
    state.SkipWithError("pipe failed");
    return;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string problem;
    std::vector<double> out = work(&problem);
    std::string text = problem.empty() ? "ok" : "error " + problem;
    for (double v : out) text += " " + std::to_string(v);
    (void)!::write(fds[1], text.data(), text.size());
    ::close(fds[1]);
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (text.rfind("ok", 0) != 0) {
    state.SkipWithError(text.empty() ? "the child process died" : text.c_str());
    return;
  }
  std::istringstream in(text.substr(2));
  for (double v; in >> v;) figures->push_back(v);
}

// Peak resident memory of a process over a session that plays level 1 to its end (traced and
// painted by the scripted player of the launch tests).
void BM_LevelOneSessionPeakMemory(benchmark::State& state) {
  std::vector<double> figures;
  for (auto _ : state) {
    figures.clear();
    InChild(state, [](std::string* problem) -> std::vector<double> {
      if (!PlayLevelOne(problem)) return {};
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      return {static_cast<double>(usage.ru_maxrss) / 1024.0};
    }, &figures);
  }
  if (figures.size() != 1) return;
  state.counters["peak_rss_MB"] = figures[0];
  state.counters["package_MB"] = static_cast<double>(FolderBytes(DRAWGAME_PACKAGE_ROOT)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LevelOneSessionPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// What sessions leave behind: the resident memory after one session that plays level 1, and
// what four more of them in the same process add to it.
void BM_FiveSessionsInOneProcess(benchmark::State& state) {
  std::vector<double> figures;
  for (auto _ : state) {
    figures.clear();
    InChild(state, [](std::string* problem) -> std::vector<double> {
      const double before = ResidentMBNow();
      if (!PlayLevelOne(problem)) return {};
      const double afterOne = ResidentMBNow();
      for (int i = 1; i < 5; ++i) {
        if (!PlayLevelOne(problem)) return {};
      }
      return {before, afterOne, ResidentMBNow()};
    }, &figures);
  }
  if (figures.size() != 3) return;
  state.counters["sessions"] = 5;
  state.counters["rss_before_MB"] = figures[0];
  state.counters["rss_after_one_MB"] = figures[1];
  state.counters["rss_after_five_MB"] = figures[2];
  state.counters["four_more_kept_MB"] = figures[2] - figures[1];
}
BENCHMARK(BM_FiveSessionsInOneProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
