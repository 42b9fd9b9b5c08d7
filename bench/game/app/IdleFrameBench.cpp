// The idle artboard (level 1 waiting for the player) in a real 720 x 1280 window, with SDL's
// software renderer and with its default one (OpenGL; under Xvfb that rasterises on the CPU in
// threads of its own): main-thread CPU time of a frame, the whole process's CPU time of a frame
// (every thread), and the draw calls, uploads and window presents it made. Needs an X display:
// DISPLAY, else an Xvfb this program starts.
// Run: build/bench/game/app/game_idle_bench

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/kernel/Root.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/app/Scenes.h"
#include "tests/common/VirtualDisplay.h"
#include "tests/game/app/AppSession.h"

namespace {

namespace fs = std::filesystem;

// An Xvfb of our own when no display is given.
std::unique_ptr<testing_support::VirtualDisplay> OwnDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') return nullptr;
  return std::make_unique<testing_support::VirtualDisplay>(testing_support::FindOnPath("Xvfb"));
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

bool ArtboardReady() {
  auto* root = fw::Root::Instance();
  auto* scenes = root ? root->Scene()->GetComponent<game::CurrentScenesComponent>() : nullptr;
  auto* main = scenes && scenes->Scene() ? scenes->Scene()->GetComponent<game::MainScene>() : nullptr;
  return main != nullptr && main->ArtboardReady();
}

// `renderer`: SDL's render driver by name, or null for its default.
void IdleArtboardFrame(benchmark::State& state, const char* renderer) {
  static const auto display = OwnDisplay();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (renderer != nullptr) {
    setenv("SDL_RENDER_DRIVER", renderer, 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path data = fs::temp_directory_path() / ("drawgame_idle_bench_" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  app_test::AppSession app;
  try {
    app.Open({data, DRAWGAME_PACKAGE_ROOT, data / "cache", "", true, host::RuntimePlatform::Android});
  } catch (const std::exception& e) {
    state.SkipWithError((std::string("no window: ") + e.what()).c_str());
    fs::remove_all(data);
    return;
  }
  app_test::AppSession::Boot();
  auto frame = [] { host::Application::RunFrame(1.0f / 60.0f); };
  for (int i = 0; i < 3000 && !ArtboardReady(); ++i) frame();
  if (!ArtboardReady()) state.SkipWithError("the artboard never came");
  // Past the enter animations: the artboard waits for the player.
  for (int i = 0; i < 240; ++i) frame();
  auto& backend = app.render->backend();
  backend.ResetStats();
  const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    frame();
    state.SetIterationTime(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
  }
  const double processSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  const auto& s = backend.stats();
  using benchmark::Counter;
  state.counters["draw_calls_per_frame"] = Counter(static_cast<double>(s.drawCalls), Counter::kAvgIterations);
  state.counters["uploaded_bytes_per_frame"] = Counter(static_cast<double>(s.uploadedBytes), Counter::kAvgIterations);
  state.counters["shown_per_frame"] = Counter(static_cast<double>(s.shown), Counter::kAvgIterations);
  state.counters["shown_pixels_per_frame"] = Counter(static_cast<double>(s.shownPixels), Counter::kAvgIterations);
  state.counters["window_height"] = backend.height();
  state.counters["process_ms_per_frame"] =
      Counter(processSeconds * 1000.0 / static_cast<double>(state.iterations()));
  app.Close();
  fs::remove_all(data);
}
void BM_IdleArtboardFrame_WindowSoftware(benchmark::State& state) { IdleArtboardFrame(state, "software"); }
void BM_IdleArtboardFrame_WindowDefault(benchmark::State& state) { IdleArtboardFrame(state, nullptr); }
// One launch each, ten seconds of frames at 60 a second.
BENCHMARK(BM_IdleArtboardFrame_WindowSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_IdleArtboardFrame_WindowDefault)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
