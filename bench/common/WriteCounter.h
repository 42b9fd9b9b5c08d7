#pragma once
// Bytes this process has handed to write(): taken before and after a loop, they prove that the
// loop's writes reached the file system rather than being skipped as unchanged.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace bench {

inline std::int64_t BytesWrittenByProcess() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::int64_t value = 0;
  while (io >> name >> value) {
    if (name == "wchar:") return value;
  }
  return 0;
}

// Counts from construction to destruction, reported per iteration.
class WriteCounter {
 public:
  explicit WriteCounter(benchmark::State& state) : state_(state), before_(BytesWrittenByProcess()) {}
  ~WriteCounter() {
    const auto iterations = static_cast<double>(state_.iterations() > 0 ? state_.iterations() : 1);
    state_.counters["bytes_written_per_set"] = static_cast<double>(BytesWrittenByProcess() - before_) / iterations;
  }
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;

 private:
  benchmark::State& state_;
  std::int64_t before_;
};

}  // namespace bench
