#pragma once

// The pattern every game configuration table follows, and the load-time checks of its records.
// Sections: TableCheck · RecordCheck · ParseRecords · ConfigTable<Self, R>.
//
// A table's JSON text is an object from decimal id to record. Each record is read and checked on
// its own: a record that does not read, or breaks a rule, is logged with table, id and member and
// left out, and the load goes on with the others. Only a text that is not a JSON object at all
// fails the whole table.
// Lifetime: records live in their table (an insertion-ordered map kept in JSON order); pointers
// handed out by Get stay valid as long as the table.

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/OrderedMap.h"
#include "framework/res/Config.h"
#include "framework/util/Json.h"

namespace game {

// ---------------------------------------------------------------------------------- TableCheck
// What the checks may ask of the package. An empty function skips that part of the checks.
struct TableCheck {
  std::function<bool(std::string_view key)> assetExists;
  // The text of a text asset (stroke paths), or none when it cannot be read.
  std::function<std::optional<std::string>(std::string_view key)> readText;
  // Why readText gave none for `key` (may be empty).
  std::function<std::string(std::string_view key)> readProblem;

  // Backed by the default asset package when one is initialised, else empty.
  static TableCheck FromPackage();
};

// --------------------------------------------------------------------------------- RecordCheck
// Collects the messages of one record: "<table> id <id> <member>: <problem>".
class RecordCheck {
 public:
  RecordCheck(std::string_view table, std::string id, const TableCheck& check, std::vector<std::string>& out)
      : table_(table), id_(std::move(id)), check_(check), out_(out) {}

  void Fail(std::string_view member, std::string_view problem);
  bool Ok() const { return ok_; }
  const TableCheck& Check() const { return check_; }

  // `count` entries where `expected` are needed (`why` says what sets the number).
  void Count(std::string_view member, std::size_t count, std::size_t expected, std::string_view why);
  // Every value within [0, 1].
  void Shares(std::string_view member, const std::vector<float>& values);
  // Every value above 0 (camera sizes).
  void Positive(std::string_view member, const std::vector<float>& values);
  // A level of 0 or above.
  void Level(std::string_view member, int level);
  // A key inside "Assets/Res/" (no ".." step) that the package holds; an empty key passes when
  // `optional`.
  void Asset(std::string_view member, const std::string& key, bool optional = false);
  void Assets(std::string_view member, const std::vector<std::string>& keys);

 private:
  std::string_view table_;
  std::string id_;
  const TableCheck& check_;
  std::vector<std::string>& out_;
  bool ok_ = true;
};

// -------------------------------------------------------------------------------- ParseRecords
// Reads the id → record object of `json` into `out` in JSON order; `validate(record, check)`
// runs on each record that reads. A text that is not an object raises std::runtime_error.
template <class R, class Validate>
void ParseRecords(std::string_view json, std::string_view table, const TableCheck& check,
                  std::vector<std::string>& messages, fw::OrderedMap<int, R>& out, Validate&& validate) {
  fw::JsonReader reader(json);
  try {
    if (reader.Peek() != '{') {
      reader.Fail("an object from record id to record");
    }
    reader.BeginObject();
    std::string_view keyView;
    while (reader.NextMember(keyView)) {
      const std::string key(keyView);
      int id = 0;
      const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
      const std::size_t start = reader.Offset();
      const int depth = reader.Depth();
      if (error != std::errc() || end != key.data() + key.size()) {
        messages.push_back(fmt::format("{} id \"{}\": the key is not a whole number", table, key));
        reader.SkipValue();
        continue;
      }
      R record;
      try {
        fw::json::Read(reader, record);
      } catch (const fw::JsonError& e) {
        std::string member = e.Path();
        while (!member.empty() && (member.front() == '$' || member.front() == '.')) member.erase(0, 1);
        messages.push_back(fmt::format("{} id {} {}: {}", table, id, member.empty() ? "(record)" : member, e.Message()));
        reader.Seek(start);
        reader.SetDepth(depth);
        reader.SkipValue();
        continue;
      }
      RecordCheck rc(table, std::to_string(id), check, messages);
      // The game looks records up by key but reads their ID (file names, saves): both must agree.
      if (record.ID != id) {
        rc.Fail("ID", fmt::format("{} differs from the record's key {}", record.ID, id));
        continue;
      }
      validate(record, rc);
      if (!rc.Ok()) {
        continue;
      }
      if (out.contains(id)) {
        messages.push_back(fmt::format("{} id {}: listed twice; the first record is kept", table, id));
        continue;
      }
      out.try_emplace(id, std::move(record));
    }
    reader.ExpectEnd();
  } catch (const fw::JsonError& e) {
    throw std::runtime_error(fmt::format("{}: {}", table, e.what()));
  }
}

// --------------------------------------------------------------------------------- ConfigTable
// Self names its record in messages (Self::RecordName) and reads its text with
// Self::Parse(json, check, messages) → Dict.
template <class Self, class R>
class ConfigTable : public fw::ConfigSingleton<Self> {
 public:
  using Record = R;
  using Dict = fw::OrderedMap<int, R>;

  // The record, or nullptr with the "not found" error logged.
  const R* Get(int id) const {
    auto it = dict.find(id);
    if (it == dict.end()) {
      fw::Log::Error(fmt::format("配置找不到，配置表名: {0}，配置id: {1}", Self::RecordName, id));
      return nullptr;
    }
    return &it->second;
  }
  bool Contain(int id) const { return dict.contains(id); }
  const Dict& GetAll() const { return dict; }
  // The check messages of the load, each also logged as an error.
  const std::vector<std::string>& Messages() const { return messages_; }

  void EndInit() override {
    for (auto& [id, record] : dict) {
      record.EndInit();
    }
  }

  // Loads a table outside the configuration loader (tools, tests).
  void LoadText(const std::string& json, const TableCheck& check) {
    messages_.clear();
    dict = Self::Parse(json, check, messages_);
    for (const auto& m : messages_) {
      fw::Log::Error(m);
    }
    EndInit();
  }

 protected:
  void Load(const std::string& json) override { LoadText(json, TableCheck::FromPackage()); }

  Dict dict;

 private:
  std::vector<std::string> messages_;
};

// The id at `level` of a play order: index `level` modulo the count, a negative remainder taking
// the first; -1 for an empty order (never a modulo by zero).
int IdAtLevel(const std::vector<int>& order, int level);

// The record of `level` in the play order Order; nullptr (logged) while the order is not loaded.
template <class Order, class Table>
const typename Table::Record* GetByOrder(const Table& table, int level) {
  const Order* order = Order::Instance();
  if (order == nullptr) {
    fw::Log::Error(fmt::format("{}: the play order is not loaded", Table::RecordName));
    return nullptr;
  }
  return table.Get(order->GetLevel(level));
}

// The record of `level` through the table's own play order; nullptr while the table is not loaded.
template <class Table>
const typename Table::Record* RecordAtLevel(int level) {
  const Table* table = Table::Instance();
  return table != nullptr ? table->GetByLevel(level) : nullptr;
}

// Entry i, or `fallback` for a list the table left short.
template <typename T>
T ValueAt(const std::vector<T>& list, std::size_t i, T fallback = T{}) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace game
