// A preference set (serialise, AES, Base64, one write-through SQLite upsert) against the bare
// upsert of the same stored text through the same connection.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "framework/res/Preferences.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

struct Store {
  Store() {
    const auto dir = std::filesystem::temp_directory_path() / ("dg-res-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    host::Application::SetPersistentDataPath(dir.string());
    host::PlayerPrefs::SetStorePath((dir / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
  }
};

const std::string kValue = R"({"level":42,"colours":[1,2,3,4,5,6,7,8],"name":"player"})";

void BM_PreferenceSet(benchmark::State& state) {
  static Store store;
  auto prefs = fw::Preferences::GetGlobalPreferences();
  prefs->SetString("Bench", kValue);  // the key is listed once, as in play
  for (auto _ : state) {
    prefs->SetString("Bench", kValue);
  }
}
BENCHMARK(BM_PreferenceSet);

void BM_BareUpsert(benchmark::State& state) {
  static Store store;
  fw::DefaultEncryptor encryptor;
  const std::string stored = fw::Base64Encode(encryptor.Encode({kValue.begin(), kValue.end()}));
  for (auto _ : state) {
    host::PlayerPrefs::SetString("_GLOBAL_.BenchBare", stored);
  }
}
BENCHMARK(BM_BareUpsert);

}  // namespace

BENCHMARK_MAIN();
