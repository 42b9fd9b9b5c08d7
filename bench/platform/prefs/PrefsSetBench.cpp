// A preference set through the store against a bare SQLite upsert of the same text, with the
// same connection settings (WAL, synchronous=NORMAL), side by side in one run. The text has the
// length of an encrypted, Base64-encoded saved-state entry.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/common/BareSqlite.h"
#include "bench/common/WriteCounter.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

fs::path Dir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("dg-prefs-bench-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string Value(int i) {
  std::string v(88, 'Q');  // a 64-byte ciphertext in Base64
  v.replace(0, std::to_string(i).size(), std::to_string(i));
  return v;
}

void BM_PlayerPrefsSetString(benchmark::State& state) {
  host::PlayerPrefs::SetStorePath((Dir() / "store.sqlite").string());
  int i = 0;
  bench::WriteCounter writes(state);
  for (auto _ : state) host::PlayerPrefs::SetString("_GLOBAL_.GameLevel", Value(i++));
  host::PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsSetString);

void BM_BareSqliteUpsert(benchmark::State& state) {
  bench::BareSqlite db((Dir() / "bare.sqlite").string());
  int i = 0;
  bench::WriteCounter writes(state);
  for (auto _ : state) {
    const std::string v = Value(i++);
    db.Upsert("_GLOBAL_.GameLevel", v);
  }
}
BENCHMARK(BM_BareSqliteUpsert);

}  // namespace

BENCHMARK_MAIN();
