// Downloading one large file from a loopback server: our downloader (with progress reported
// every frame) side by side with the curl command line fetching the same file from the same
// server, apart and in turns. Loopback only.

#include "framework/async/Executors.h"
#include "framework/async/FileDownloader.h"
#include "platform/core/Application.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times whole transfers of one fixed body from an HTTP server running in this process. The server
// starts the first time its URL is asked for and then serves the three benchmarks until the
// process ends. Each of them writes to its own files in the temp directory, counts a transfer as
// good only when the saved file has the full size, and stops at the first failure. The two that
// use our downloader reset the application and the executors before and after, because the frame
// loop drives that shared state.
constexpr std::size_t kFileSize = 200u * 1024u * 1024u;

// Serves kFileSize bytes while holding only one block of 1 MiB, which it repeats for as long as
// the client reads. The constructor returns once the server is running, so a caller may use Url()
// straight away.
class Server {
 public:
  Server() : block_(1024 * 1024) {
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = static_cast<char>('a' + i % 26);
    server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kFileSize, "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // A read may start anywhere, so it is mapped into the block and
                                 // cut at the block's end; the library asks again for the rest.
                                 // Offset 1,572,864 gives at = 524,288, and n is then at most
                                 // 524,288 even if more was asked for.
                                 const std::size_t at = offset % block_.size();
                                 const std::size_t n = std::min(length, block_.size() - at);
                                 return sink.write(block_.data() + at, n);
                               });
    });
    // Binding comes before the thread starts, so port_ is already set when Url() reads it.
    // Listening blocks its caller, which is why it gets a thread of its own.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    // Stopping makes the listening call return; joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big"; }

 private:
  std::vector<char> block_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The function-local static starts the server on the first call and hands out the same one
// afterwards.
Server& TheServer() {
  static Server server;
  return server;
}

fs::path Target(const char* name) { return fs::temp_directory_path() / (std::string("dg-bench-") + name); }

// One download through our downloader inside the game's own frame loop: frames of 1/60 s, held
// to that rate by the pacer, while the transfer runs on its own thread. False when it failed.
bool OurDownload(const fs::path& target, std::int64_t& reports, std::int64_t& frames) {
  fw::WebRequestFileDownloader downloader;
  auto result = downloader.DownloadFileAsync(TheServer().Url(), target, 600.0f);
  result->Callbackable()->OnProgressCallback([&](const fw::ProgressInfo&) { ++reports; });
  host::FramePacer pacer;
  while (!result->IsDone()) {
    host::Application::RunFrame(1.0f / 60.0f);
    ++frames;
    // The check is repeated because the transfer may have ended during the frame; waiting then
    // would add up to one frame, about 16.7 ms, to the measured time.
    if (!result->IsDone()) pacer.Wait(1.0 / 60.0);
  }
  // The size is asked for only when there was no exception, since file_size throws if the file
  // does not exist.
  return !result->Exception() && fs::file_size(target) == kFileSize;
}

bool CurlDownload(const fs::path& target) {
  // The proxy option keeps proxy settings of the environment out of a loopback transfer. Without
  // its fail option curl exits with 0 on an HTTP error reply too, so the size check below is what
  // catches one.
  const std::string command = "curl -s --noproxy '*' -o '" + target.string() + "' '" + TheServer().Url() + "'";
  return std::system(command.c_str()) == 0 && fs::file_size(target) == kFileSize;
}

void StartFramework() {
  host::Application::Reset();
  fw::Executors::Reset();
  fw::Executors::Create(true, true);
}

void StopFramework() {
  host::Application::Reset();
  fw::Executors::Reset();
}

void BM_OurDownloader(benchmark::State& state) {
  StartFramework();
  const auto target = Target("ours.bin");
  std::int64_t reports = 0, frames = 0;
  for (auto _ : state) {
    if (!OurDownload(target, reports, frames)) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
  state.counters["progress_reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  fs::remove(target);
  StopFramework();
}

// The two side by side in one loop, in turns (the order swapped every pair), so that a busy
// machine slows both alike: ratio = curl's time over ours, per pair (min, median, max).
void BM_OursAgainstCurlInTurns(benchmark::State& state) {
  StartFramework();
  const auto ours = Target("turn-ours.bin"), theirs = Target("turn-curl.bin");
  std::int64_t reports = 0, frames = 0, pairs = 0;
  std::vector<double> ratios;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    double oursSeconds = 0, curlSeconds = 0;
    bool ok = true;
    for (int side = 0; side < 2; ++side) {
      // Pair 0 runs ours and then curl; in pair 1 the second test is false, so side 0 is curl and
      // side 1 is ours.
      const bool oursNow = (side == 0) == (pairs % 2 == 0);
      const auto start = Clock::now();
      // Once a side has failed, the && skips the other transfer of that pair.
      ok = ok && (oursNow ? OurDownload(ours, reports, frames) : CurlDownload(theirs));
      (oursNow ? oursSeconds : curlSeconds) = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (!ok) {
      state.SkipWithError("download failed");
      break;
    }
    // Above 1 means ours was faster: curl at 0.30 s against ours at 0.20 s gives 1.5. A failed
    // pair has left the loop before this line and adds no ratio.
    ratios.push_back(curlSeconds / oursSeconds);
    ++pairs;
  }
  std::sort(ratios.begin(), ratios.end());
  if (!ratios.empty()) {
    state.counters["ratio_min"] = ratios.front();
    // For nine pairs this is index 4, the middle one; for an even count it is the upper of the two
    // middle values.
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
  }
  // Each iteration moves the file twice, once per side.
  state.SetBytesProcessed(2 * static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  fs::remove(ours);
  fs::remove(theirs);
  StopFramework();
}

void BM_CurlCommandLine(benchmark::State& state) {
  const auto target = Target("curl.bin");
  for (auto _ : state) {
    if (!CurlDownload(target)) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
  fs::remove(target);
}

// Real time is used because much of the work happens on other threads or in the curl process,
// which the CPU time of this thread would miss.
BENCHMARK(BM_OurDownloader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OursAgainstCurlInTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
