// Downloading one large file from a loopback server: our downloader (with progress reported
// every frame) side by side with the curl command line fetching the same file from the same
// server. Loopback only.

#include "framework/async/Executors.h"
#include "framework/async/FileDownloader.h"
#include "platform/core/Application.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 200u * 1024u * 1024u;

class Server {
 public:
  Server() : block_(1024 * 1024) {
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = static_cast<char>('a' + i % 26);
    server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kFileSize, "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 const std::size_t at = offset % block_.size();
                                 const std::size_t n = std::min(length, block_.size() - at);
                                 return sink.write(block_.data() + at, n);
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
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

Server& TheServer() {
  static Server server;
  return server;
}

fs::path Target(const char* name) { return fs::temp_directory_path() / (std::string("dg-bench-") + name); }

void BM_OurDownloader(benchmark::State& state) {
  host::Application::Reset();
  fw::Executors::Reset();
  fw::Executors::Create(true, true);
  const auto target = Target("ours.bin");
  std::int64_t reports = 0;
  for (auto _ : state) {
    fw::WebRequestFileDownloader downloader;
    auto result = downloader.DownloadFileAsync(TheServer().Url(), target, 600.0f);
    result->Callbackable()->OnProgressCallback([&](const fw::ProgressInfo&) { ++reports; });
    // A 60 Hz-like game loop; the transfer runs on its own thread meanwhile.
    while (!result->IsDone()) {
      host::Application::RunFrame(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (result->Exception() || fs::file_size(target) != kFileSize) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
  state.counters["progress_reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
  fs::remove(target);
  host::Application::Reset();
  fw::Executors::Reset();
}

void BM_CurlCommandLine(benchmark::State& state) {
  const auto target = Target("curl.bin");
  const std::string command = "curl -s --noproxy '*' -o '" + target.string() + "' '" + TheServer().Url() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0 || fs::file_size(target) != kFileSize) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
  fs::remove(target);
}

BENCHMARK(BM_OurDownloader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
