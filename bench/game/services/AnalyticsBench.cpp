// What tracking one event costs the main thread with the desktop recorder's file and a loopback
// collector on, against formatting the same JSON line with fmt alone. Writing and posting happen
// on the recorder's worker thread.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

#include "framework/kernel/Game.h"
#include "game/services/Analytics.h"
#include "platform/core/Application.h"
#include "platform/services/Services.h"

namespace {

namespace fs = std::filesystem;

// Times the calling thread's share of tracking one event with five parameters against a single fmt
// call that builds a line from the same values. FormatOnce repeats those values as literals, so a
// change to this list has to be made there too, or the two sides stop doing equal work. The
// tracking benchmarks each build a CollectorFixture before their loop and drop it afterwards,
// which keeps server start-up, the final flush and the folder's removal out of the timing.
const host::ServiceParams kParams{{"level", std::string("12")},
                                  {"Progress", 0.625f},
                                  {"ad_revenue", 0.004},
                                  {"Is_Finish", true},
                                  {"Num", std::int64_t{7}}};

// The clock is read on each call, so the timestamp counts towards the fmt side as well. Doubled
// braces in the raw string come out as single ones, and a lone pair takes the next argument: seq 7
// gives the id "0123456789abcdef-7".
std::string FormatOnce(std::int64_t seq) {
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return fmt::format(
        R"({{"id":"{}-{}","service":"analytics","time":{},"name":"{}","params":{{"level":{{"kind":"string","value":"{}"}},"Progress":{{"kind":"float","value":{}}},"ad_revenue":{{"kind":"double","value":{}}},"Is_Finish":{{"kind":"bool","value":{}}},"Num":{{"kind":"int","value":{}}}}}}})"
        "\n",
      "0123456789abcdef", seq, now, "game_level", "12", 0.625f, 0.004, true, std::int64_t{7});
}

void FormatLineWithFmt(benchmark::State& state) {
  std::int64_t seq = 0;
  for (auto _ : state) {
    std::string line = FormatOnce(++seq);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(FormatLineWithFmt);

class CollectorFixture {
 public:
  // The server is started even when collector is false; just the URL setting is left out, so the
  // file-only run differs in configuration and not in its set of threads here.
  explicit CollectorFixture(bool collector = true) {
    std::random_device device;
    folder_ = fs::temp_directory_path() / ("dg_analytics_bench_" + std::to_string(device()));
    server_.Post("/collect", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // Binding happens before the thread starts, because the port picked by the system is needed
    // for the URL below.
    const int port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host::Application::Reset();
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    host::Application::SetPersistentDataPath(folder_.string());
    host::Services::Reset();
    if (collector) {
      host::Services::Settings().analyticsCollectorUrl = fmt::format("http://127.0.0.1:{}/collect", port);
    }
    fw::Game::AddSingleton<game::TDAnalyticsManager>();
  }
  // The services are reset while the server still runs, so the last queued posts can be answered.
  // stop() makes listen_after_bind() return, without which join() would block. The folder goes
  // after the worker has ended, and its errors land in ec instead of being thrown out of a
  // destructor.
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
void TrackFiveParamsFileOnly(benchmark::State& state) {
  CollectorFixture fixture(false);
  for (auto _ : state) {
    game::TDAnalyticsManager::Track("game_level", kParams);
  }
}
BENCHMARK(TrackFiveParamsFileOnly)->Iterations(50000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(FormatLineWithFmt)->Iterations(50000)->Repetitions(5)->ReportAggregatesOnly(true);

// Counts CPU time of the calling thread alone, so work on the recorder's worker and the server
// thread is left out. 2 s and 500 ns come back as 2000000500.
double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Both in one loop, batch against batch, in the calling thread's CPU time: the ratio the target
// is about, robust against a busy machine.
void TrackAgainstFmtRatio(benchmark::State& state) {
  CollectorFixture fixture;
  constexpr int kBatch = 1000;
  double fmtNs = 0;
  double trackNs = 0;
  std::int64_t seq = 0;
  for (auto _ : state) {
    // Three readings bound two adjacent batches, so the clock calls are spread over 1000 events
    // and a slow phase of the machine tends to hit both sides.
    double start = ThreadCpuNs();
    for (int i = 0; i < kBatch; ++i) {
      std::string line = FormatOnce(++seq);
      benchmark::DoNotOptimize(line);
    }
    double middle = ThreadCpuNs();
    for (int i = 0; i < kBatch; ++i) {
      game::TDAnalyticsManager::Track("game_level", kParams);
    }
    double end = ThreadCpuNs();
    fmtNs += middle - start;
    trackNs += end - middle;
  }
  // 50 iterations of 1000 make 50000 calls per side. The ratio needs no such division, as both
  // totals cover equally many calls.
  const double calls = static_cast<double>(state.iterations()) * kBatch;
  state.counters["fmt_ns"] = fmtNs / calls;
  state.counters["track_ns"] = trackNs / calls;
  state.counters["ratio"] = trackNs / fmtNs;
}
BENCHMARK(TrackAgainstFmtRatio)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
