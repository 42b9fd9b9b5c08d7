/*
 * Opens a SQLite database, creates its table if needed and writes rows through one prepared
 * statement that lives as long as the object. The constructor's order matters: the upsert can be
 * prepared only once its table exists. Failures are thrown as runtime errors.
 */
#pragma once
// The reference side of the preference benchmarks: the store's table and connection settings
// (WAL, synchronous=NORMAL, one prepared upsert), written through SQLite directly.

#include <sqlite3.h>


#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

class BareSqlite {
 public:
  explicit BareSqlite(const std::string& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA journal_mode=WAL");
    Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }
  ~BareSqlite() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  // A copy would finalize and close the same handles a second time.
  BareSqlite(const BareSqlite&) = delete;
  BareSqlite& operator=(const BareSqlite&) = delete;

  void Upsert(std::string_view key, std::string_view value) {
    // SQLITE_STATIC makes SQLite read the caller's bytes without copying them, which holds because
    // the step runs before this call returns. The explicit length means that the view needs no
    // terminating zero.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, 2);
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(upsert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    // A reset readies the statement for the next call; it keeps the old bindings, which that call
    // replaces before stepping.
    sqlite3_reset(upsert_);
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace bench
