// A preference set (serialise, AES, Base64, one write-through SQLite upsert) against a bare SQLite
// upsert of the same stored text with the store's table and settings, side by side in one run.
// Each iteration stores another value, as play does: an unchanged value lets SQLite skip the write.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/common/BareSqlite.h"
#include "bench/common/WriteCounter.h"
#include "framework/res/Preferences.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

fs::path Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("dg-res-bench-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

struct Store {
  Store() {
    host::Application::SetPersistentDataPath(Dir().string());
    host::PlayerPrefs::SetStorePath((Dir() / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
  }
};

// Saved-state entries of the size play writes, each differing from the one before.
const std::vector<std::string>& Values() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v;
    for (int i = 0; i < 64; ++i) {
      v.push_back(R"({"level":)" + std::to_string(i) + R"(,"colours":[1,2,3,4,5,6,7,8],"name":"player"})");
    }
    return v;
  }();
  return values;
}

void BM_PreferenceSet(benchmark::State& state) {
  static Store store;
  auto prefs = fw::Preferences::GetGlobalPreferences();
  prefs->SetString("Bench", Values().back());  // the key is listed once, as in play
  std::size_t i = 0;
  bench::WriteCounter writes(state);
  for (auto _ : state) {
    prefs->SetString("Bench", Values()[i++ % Values().size()]);
  }
}
BENCHMARK(BM_PreferenceSet);

void BM_BareSqliteUpsert(benchmark::State& state) {
  fw::DefaultEncryptor encryptor;
  std::vector<std::string> stored;
  for (const auto& v : Values()) stored.push_back(fw::Base64Encode(encryptor.Encode({v.begin(), v.end()})));
  bench::BareSqlite db((Dir() / "bare.sqlite").string());
  std::size_t i = 0;
  bench::WriteCounter writes(state);
  for (auto _ : state) {
    db.Upsert("_GLOBAL_.Bench", stored[i++ % stored.size()]);
  }
}
BENCHMARK(BM_BareSqliteUpsert);

}  // namespace

BENCHMARK_MAIN();
