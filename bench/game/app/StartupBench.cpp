// Launch to the first interactive frame of the login window, next to loading the package and the
// tables alone; and the peak memory of a headless session in the main scene next to the package
// size. Run: build/bench/game/app/game_app_bench

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

// Peak resident memory of the process over a session that plays level 1 to its end (traced and
// painted by the scripted player of the launch tests).
void BM_LevelOneSessionPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    Session session;
    session.Boot();
    auto mainReady = [] {
      auto* root = fw::Root::Instance();
      auto* scenes = root ? root->Scene()->GetComponent<game::CurrentScenesComponent>() : nullptr;
      auto* main = scenes && scenes->Scene() ? scenes->Scene()->GetComponent<game::MainScene>() : nullptr;
      return main != nullptr && main->ArtboardReady();
    };
    if (!Session::FramesUntil(mainReady)) state.SkipWithError("the main scene never came");
    app_test::RoadPlayer player([] { host::Application::RunFrame(1.0f / 60.0f); }, [] {
      auto* scenes = fw::Root::Instance()->Scene()->GetComponent<game::CurrentScenesComponent>();
      return scenes->Scene();
    }, 1.0f / 60.0f);
    if (!player.TraceAll() || !player.PaintAll()) state.SkipWithError(("level 1 was not finished: " + player.problem).c_str());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["package_MB"] = static_cast<double>(FolderBytes(DRAWGAME_PACKAGE_ROOT)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LevelOneSessionPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
