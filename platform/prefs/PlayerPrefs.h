#pragma once

// The host's persistent key-value store: text, integer and float entries by text key, kept in an
// SQLite file in the data folder.
//
// Every Set is written through in its own transaction (WAL journal), so a value whose Set has
// returned survives the process being killed right after; Save only checkpoints the journal.
// Power loss may still lose the commits since the last Save (synchronous=NORMAL; Close leaves
// the journal beside the file rather than folding it in), which is the usual trade-off for a
// store written on every change of the player's state.
// A file that is not a readable store (damaged, or a folder in its place) is moved aside at
// open, never deleted or overwritten, and a fresh store is made.
// Lifetime: one process-wide connection, opened on first use and kept until Close (or exit).
// Safe to call from any thread (one lock around the connection).

#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// Raised when the store file cannot be opened or written; the message names the file and
// SQLite's reason (with the system's, when it gave one).
class PrefsError : public std::runtime_error {
 public:
  // Damaged: the file is there but is no readable store. Unavailable: it cannot be opened or
  // written now (read-only folder, full disk, locked), which may pass.
  enum class Kind { Damaged, Unavailable };
  PrefsError(const std::string& message, Kind kind = Kind::Unavailable, std::string file = {})
      : std::runtime_error(message), kind_(kind), file_(std::move(file)) {}
  Kind kind() const { return kind_; }
  const std::string& file() const { return file_; }

 private:
  Kind kind_;
  std::string file_;
};

class PlayerPrefs {
 public:
  // Reading a key that is absent, or that holds another kind of value, gives the default.
  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Everything is already stored; this folds the journal into the main file.
  static void Save();

  // The store file: the set path, else <persistent data folder>/prefs.sqlite. Changing it closes
  // the open connection.
  static std::string StorePath();
  static void SetStorePath(std::string path);
  // Closes the connection; the next call opens the file again (a test's "restart"). The journal
  // stays beside the file until a Save folds it in.
  static void Close();
  // Opens the store (as any first use does) and proves it can be written with one small commit.
  // A damaged file is moved aside first (see MovedAside); PrefsError when it still cannot be used.
  static void CheckWritable();
  // Where the last open of this process moved a damaged store file (kept, never overwritten:
  // "<file>.damaged-<date>-<time>[-n]", its journal beside it); empty when it moved none.
  static std::string MovedAside();
  // Opens the store on a worker thread, so that the first read, made later, finds it open. A
  // store that cannot be opened is reported by that read, as without this call.
  static void OpenAhead();
};

}  // namespace host
