#include "platform/prefs/PlayerPrefs.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlite3.h>

#include "platform/core/Application.h"

namespace host {
namespace {

enum Kind : int { kString = 0, kInt = 1, kFloat = 2 };

// SQLite's reason, and the system's where it gave one ("disk I/O error (File too large)").
std::string Reason(sqlite3* db) {
  std::string reason = sqlite3_errmsg(db);
  if (const int sys = sqlite3_system_errno(db); sys != 0) reason += " (" + std::string(std::strerror(sys)) + ")";
  return reason;
}

PrefsError::Kind KindOf(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? PrefsError::Kind::Damaged : PrefsError::Kind::Unavailable;
}

// "<file>.damaged-<local date>-<time>", with "-2", "-3"... when that name (or its journal) is taken.
std::string KeptName(const std::string& file) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file + ".damaged-" + stamp;
  std::string kept = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(kept, ec) || std::filesystem::exists(kept + "-wal", ec); ++n) {
    kept = base + "-" + std::to_string(n);
  }
  return kept;
}

class Store {
 public:
  ~Store() {
    JoinOpener();
    CloseLocked();
  }

  std::mutex mutex;
  std::string path;  // empty: the default

  void StartOpener() {
    std::lock_guard guard(openerMutex_);
    if (opener_.joinable()) return;
    opener_ = std::thread([this] {
      std::lock_guard lock(mutex);
      if (db_ != nullptr) return;
      try {
        Has();
        Get();
        Set();
      } catch (const PrefsError&) {
        // Left closed: the first use opens it again and raises the error where it is seen.
        CloseLocked();
      }
    });
  }

  // Before the connection is closed or moved: an opener still to run would open it again.
  void JoinOpener() {
    std::thread opener;
    {
      std::lock_guard guard(openerMutex_);
      opener = std::move(opener_);
    }
    if (opener.joinable()) opener.join();
  }

  sqlite3* Db() {
    if (db_ == nullptr) Open();
    return db_;
  }

  void CloseLocked() {
    for (sqlite3_stmt** s : {&get_, &set_, &del_, &has_}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db_ != nullptr) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }

  std::string ResolvedPath() const {
    return path.empty() ? Application::persistentDataPath() + "/prefs.sqlite" : path;
  }

  void Exec(const std::string& sql) {
    if (int rc = sqlite3_exec(Db(), sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      Fail("cannot run \"" + sql + "\"", Reason(db_), KindOf(rc));
    }
  }

  // One commit that writes a page: the start counter in the file's header.
  void ProbeWrite() {
    sqlite3_stmt* s = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(Db(), "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      version = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    const std::string sql = "PRAGMA user_version=" + std::to_string(version == INT32_MAX ? 1 : version + 1);
    if (int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      Fail("cannot be written", Reason(db_), KindOf(rc));
    }
  }

  std::string movedAside;

  sqlite3_stmt* Get() { return Prepared(get_, "SELECT kind, value FROM prefs WHERE key = ?1"); }
  sqlite3_stmt* Set() {
    return Prepared(set_,
                    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  }
  sqlite3_stmt* Del() { return Prepared(del_, "DELETE FROM prefs WHERE key = ?1"); }
  sqlite3_stmt* Has() { return Prepared(has_, "SELECT 1 FROM prefs WHERE key = ?1"); }

  [[noreturn]] void Fail(const std::string& what, const std::string& reason,
                         PrefsError::Kind kind = PrefsError::Kind::Unavailable) {
    throw PrefsError("preferences store " + ResolvedPath() + ": " + what + ": " + reason, kind, ResolvedPath());
  }

 private:
  void Open() {
    std::string file = ResolvedPath();
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    try {
      OpenFile(file);
    } catch (const PrefsError& e) {
      if (e.kind() != PrefsError::Kind::Damaged) throw;
      CloseLocked();
      MoveAside(file, e.what());
      OpenFile(file);
    }
  }

  // The damaged file and its journal go under a new name together (a journal left behind would
  // be replayed into the fresh store); the index beside them is only a cache.
  void MoveAside(const std::string& file, const std::string& why) {
    const std::string kept = KeptName(file);
    std::error_code ec;
    std::filesystem::rename(file, kept, ec);
    if (ec) Fail("is damaged (" + why + ") and cannot be moved aside", ec.message());
    if (std::filesystem::exists(file + "-wal", ec)) {
      std::filesystem::rename(file + "-wal", kept + "-wal", ec);
      if (ec) {
        std::error_code back;
        std::filesystem::rename(kept, file, back);
        Fail("is damaged (" + why + ") and its journal cannot be moved aside", ec.message());
      }
    }
    std::filesystem::remove(file + "-shm", ec);
    movedAside = kept;
  }

  void OpenFile(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
      Fail("cannot open", "a folder stands where the store file should be", PrefsError::Kind::Damaged);
    }
    // A file that does not exist yet (or is empty) holds nothing to protect.
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    bool fresh = ec || size == 0;
    sqlite3* db = nullptr;
    // The store's own lock serialises every use, so SQLite's per-call mutex is not needed.
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string reason = db != nullptr ? Reason(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      Fail("cannot open", reason, KindOf(rc));
    }
    db_ = db;
    sqlite3_busy_timeout(db_, 2000);
    // Closing leaves the journal for the next open to read rather than folding it in, which
    // would sync twice on every quit; Save still folds it in.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A new file is set up without waiting for the disk: power lost before its first checkpoint
    // leaves an empty store at worst, which the setup below makes again. Every later commit is
    // written as before (synchronous=NORMAL, set before the switch to WAL so that it syncs no more).
    Exec(fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL");
    // Nor does its switch to WAL need a rollback journal on disk.
    if (fresh) Exec("PRAGMA journal_mode=MEMORY");
    Exec("PRAGMA journal_mode=WAL");
    Exec(
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID");
    if (fresh) Exec("PRAGMA synchronous=NORMAL");
    // A damaged page further in would otherwise fail some read later, with part of the save
    // already in use; the store is small, so a full look costs little.
    if (!fresh) CheckIntegrity();
  }

  void CheckIntegrity() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &s, nullptr);
    std::string result;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      result = text != nullptr ? text : "";
      rc = SQLITE_OK;
    }
    const std::string reason = rc == SQLITE_OK ? result : Reason(db_);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) Fail("cannot check the file", reason, KindOf(rc));
    if (result != "ok") Fail("the file is damaged", result, PrefsError::Kind::Damaged);
  }

  sqlite3_stmt* Prepared(sqlite3_stmt*& slot, const char* sql) {
    sqlite3* db = Db();
    if (slot == nullptr) {
      if (int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr); rc != SQLITE_OK) {
        Fail("cannot prepare a statement", Reason(db), KindOf(rc));
      }
    }
    sqlite3_reset(slot);
    sqlite3_clear_bindings(slot);
    return slot;
  }

  std::mutex openerMutex_;
  std::thread opener_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
};

Store& S() {
  static Store store;
  return store;
}

void BindKey(sqlite3_stmt* s, std::string_view key) {
  // An empty view may have no data pointer, which SQLite would bind as NULL rather than "".
  sqlite3_bind_text(s, 1, key.data() != nullptr ? key.data() : "", static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs a finished write statement; an autocommit statement is its own transaction.
void Step(Store& store, sqlite3_stmt* s, std::string_view key) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) store.Fail("cannot write key \"" + std::string(key) + "\"", Reason(store.Db()), KindOf(rc));
}

template <typename Read>
auto ReadKind(std::string_view key, int kind, Read read) -> std::optional<decltype(read(nullptr))> {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  sqlite3_stmt* s = store.Get();
  BindKey(s, key);
  std::optional<decltype(read(nullptr))> out;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == kind)
    out = read(s);
  else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    std::string reason = Reason(store.Db());
    sqlite3_reset(s);
    store.Fail("cannot read key \"" + std::string(key) + "\"", reason, KindOf(rc));
  }
  sqlite3_reset(s);
  return out;
}

template <typename Bind>
void Write(std::string_view key, int kind, Bind bind) {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  sqlite3_stmt* s = store.Set();
  BindKey(s, key);
  sqlite3_bind_int(s, 2, kind);
  bind(s);
  Step(store, s, key);
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  sqlite3_stmt* s = store.Has();
  BindKey(s, key);
  const int rc = sqlite3_step(s);
  // A read that fails is no "absent": the caller would write a default over the value.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    std::string reason = Reason(store.Db());
    sqlite3_reset(s);
    store.Fail("cannot read key \"" + std::string(key) + "\"", reason, KindOf(rc));
  }
  sqlite3_reset(s);
  return rc == SQLITE_ROW;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto v = ReadKind(key, kString, [](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    return std::string(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
  });
  return v ? std::move(*v) : std::string(defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  auto v = ReadKind(key, kInt, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); });
  return v.value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  auto v =
      ReadKind(key, kFloat, [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); });
  return v.value_or(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, kString, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Write(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Write(key, kFloat, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  sqlite3_stmt* s = store.Del();
  BindKey(s, key);
  Step(store, s, key);
}

void PlayerPrefs::DeleteAll() {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  store.Exec("DELETE FROM prefs");
}

void PlayerPrefs::Save() {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  store.Exec("PRAGMA wal_checkpoint(PASSIVE)");
}

std::string PlayerPrefs::StorePath() {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  return store.ResolvedPath();
}

void PlayerPrefs::SetStorePath(std::string path) {
  Store& store = S();
  store.JoinOpener();
  std::lock_guard lock(store.mutex);
  store.CloseLocked();
  store.path = std::move(path);
  store.movedAside.clear();
}

void PlayerPrefs::Close() {
  Store& store = S();
  store.JoinOpener();
  std::lock_guard lock(store.mutex);
  store.CloseLocked();
}

void PlayerPrefs::CheckWritable() {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  store.ProbeWrite();
}

std::string PlayerPrefs::MovedAside() {
  Store& store = S();
  std::lock_guard lock(store.mutex);
  return store.movedAside;
}

void PlayerPrefs::OpenAhead() { S().StartOpener(); }

}  // namespace host
