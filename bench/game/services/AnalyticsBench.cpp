// What tracking one event costs the main thread with the desktop recorder's file and a loopback
// collector on, against formatting the same JSON line with fmt alone. Writing and posting happen
// on the recorder's worker thread.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "framework/kernel/Game.h"
#include "game/services/Analytics.h"
#include "platform/core/Application.h"
#include "platform/services/Services.h"

namespace {

namespace fs = std::filesystem;

const host::ServiceParams kParams{{"level", std::string("12")},
                                  {"Progress", 0.625f},
                                  {"ad_revenue", 0.004},
                                  {"Is_Finish", true},
                                  {"Num", std::int64_t{7}}};

void FormatLineWithFmt(benchmark::State& state) {
  std::int64_t seq = 0;
  for (auto _ : state) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string line = fmt::format(
        R"({{"id":"{}-{}","service":"analytics","time":{},"name":"{}","params":{{"level":{{"kind":"string","value":"{}"}},"Progress":{{"kind":"float","value":{}}},"ad_revenue":{{"kind":"double","value":{}}},"Is_Finish":{{"kind":"bool","value":{}}},"Num":{{"kind":"int","value":{}}}}}}})"
        "\n",
        "0123456789abcdef", ++seq, now, "game_level", "12", 0.625f, 0.004, true, std::int64_t{7});
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(FormatLineWithFmt);

class CollectorFixture {
 public:
  CollectorFixture() {
    std::random_device device;
    folder_ = fs::temp_directory_path() / ("dg_analytics_bench_" + std::to_string(device()));
    server_.Post("/collect", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    const int port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host::Application::Reset();
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    host::Application::SetPersistentDataPath(folder_.string());
    host::Services::Reset();
    host::Services::Settings().analyticsCollectorUrl = fmt::format("http://127.0.0.1:{}/collect", port);
    fw::Game::AddSingleton<game::TDAnalyticsManager>();
  }
  ~CollectorFixture() {
    fw::Game::Close();
    host::Services::Reset();  // writes what is queued and stops the worker
    server_.stop();
    thread_.join();
    std::error_code ec;
    fs::remove_all(folder_, ec);
    host::Application::Reset();
  }

 private:
  fs::path folder_;
  httplib::Server server_;
  std::thread thread_;
};

void TrackFiveParamsFileAndCollector(benchmark::State& state) {
  CollectorFixture fixture;
  for (auto _ : state) {
    game::TDAnalyticsManager::Track("game_level", kParams);
  }
}
// Bounded, so that the file the run leaves behind stays small.
BENCHMARK(TrackFiveParamsFileAndCollector)->Iterations(50000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FormatLineWithFmt)->Iterations(50000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
