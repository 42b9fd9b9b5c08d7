// A preference set through the store against a bare SQLite upsert of the same text, with the
// same connection settings (WAL, synchronous=NORMAL), side by side in one run. The text has the
// length of an encrypted, Base64-encoded saved-state entry.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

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
  for (auto _ : state) host::PlayerPrefs::SetString("_GLOBAL_.GameLevel", Value(i++));
  host::PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsSetString);

void BM_BareSqliteUpsert(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open((Dir() / "bare.sqlite").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(
      db, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      -1, &stmt, nullptr);
  int i = 0;
  for (auto _ : state) {
    std::string v = Value(i++);
    sqlite3_bind_text(stmt, 1, "_GLOBAL_.GameLevel", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteUpsert);

}  // namespace

BENCHMARK_MAIN();
