#pragma once

// A key/value table stored as an ordered list of pairs (its serialised form, which may repeat a
// key) with a hash-map lookup built from the list on demand (never stored: the last pair with a
// key wins). A pending pair (Key, Value) is appended by Add, unless a handler of CustomAddFunc
// takes the adding over.
//
// Lifetime: a value type; it owns its list, its lookup and its handlers.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/util/Reflect.h"

namespace fw {

template <class TKey, class TValue>
struct SerializeDicKeyValue {
  TKey Key{};
  TValue Value{};
  SerializeDicKeyValue() = default;
  SerializeDicKeyValue(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
  friend bool operator==(const SerializeDicKeyValue&, const SerializeDicKeyValue&) = default;
  FW_RECORD(SerializeDicKeyValue, Key, Value)
};

// Same shape as SerializeDicKeyValue; the table does not use it.
template <class TKey, class TValue>
struct SerializeKeyValue {
  TKey Key{};
  TValue Value{};
  SerializeKeyValue() = default;
  SerializeKeyValue(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
  friend bool operator==(const SerializeKeyValue&, const SerializeKeyValue&) = default;
  FW_RECORD(SerializeKeyValue, Key, Value)
};

template <class TKey, class TValue>
class SerializeDictionary {
 public:
  using Pair = SerializeDicKeyValue<TKey, TValue>;
  using List = std::vector<Pair>;
  using Lookup = std::unordered_map<TKey, TValue>;
  using AddHandler = std::function<void(List&)>;
  using HandlerToken = std::uint64_t;

  TKey Key{};
  TValue Value{};
  List list;

  // The lookup, built from the list the first time; changes made to `list` directly are seen
  // after the next OnListChanged.
  const Lookup& Dic() {
    EnsureLookup();
    return *dic_;
  }

  // False, and nothing changes, when the key is already in the lookup.
  bool AddData(const TKey& key, const TValue& value) {
    EnsureLookup();
    if (dic_->contains(key)) {
      return false;
    }
    list.emplace_back(key, value);
    dic_->emplace(key, value);
    return true;
  }

  // Removes the key from the lookup and its first pair from the list. False when the lookup had
  // no such key, or when no pair in the list had it (the lookup entry is gone all the same).
  bool RemoveData(const TKey& key) {
    EnsureLookup();
    if (dic_->erase(key) == 0) {
      return false;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->Key == key) {
        list.erase(it);
        return true;
      }
    }
    return false;
  }

  // Rebuilds the lookup from the list; the last pair with a key wins.
  void OnListChanged() {
    if (!dic_) {
      dic_.emplace();
    }
    dic_->clear();
    for (const auto& p : list) {
      dic_->insert_or_assign(p.Key, p.Value);
    }
  }

  // Appends the pending pair and resets it, unless its key is already listed or a CustomAddFunc
  // handler takes the adding over (then the handlers get the list and nothing else happens).
  void Add() {
    if (hasCustomAddFunc()) {
      auto handlers = handlers_;  // a handler may subscribe or unsubscribe while being called
      for (auto& h : handlers) {
        h.second(list);
      }
      return;
    }
    if (HasSameKey()) {
      return;
    }
    list.emplace_back(Key, Value);
    Key = TKey{};
    Value = TValue{};
  }

  bool HasSameKey() const {
    for (const auto& p : list) {
      if (p.Key == Key) {
        return true;
      }
    }
    return false;
  }

  bool hasCustomAddFunc() const { return !handlers_.empty(); }

  // Handlers run in subscription order; removing a token takes out that one subscription.
  [[nodiscard]] HandlerToken AddCustomAddFunc(AddHandler handler) {
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  bool RemoveCustomAddFunc(HandlerToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == token) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }

  // The stored form: the pending pair and the list; the lookup and the handlers are not stored.
  FW_RECORD(SerializeDictionary, Key, Value, list)

 private:
  void EnsureLookup() {
    if (!dic_) {
      OnListChanged();
    }
  }

  std::optional<Lookup> dic_;
  std::vector<std::pair<HandlerToken, AddHandler>> handlers_;
  HandlerToken lastToken_ = 0;
};

}  // namespace fw
