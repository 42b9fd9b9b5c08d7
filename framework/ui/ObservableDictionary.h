#pragma once

// A map that announces its changes: first to the pair listeners (kind, pair after, pair before),
// then to the whole-map listeners (the inner map). Unlike the list it announces nothing when a
// write leaves the value unchanged or a clear finds it empty.
//
// Lifetime: owned by its maker; the inner map is a shared std::unordered_map that RawValue hands
// out as it is and InitRawValueWithoutCb adopts. Raise rule as ListenerChain.

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "framework/ui/ObservableList.h"

namespace fw {

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>>
class ObservableDictionary final : public IObservable, public detail::PoolCleared {
 public:
  using Map = std::unordered_map<TKey, TValue, Hash>;
  using Pair = std::pair<TKey, TValue>;
  using PairCallback = std::function<void(NotifyCollectionChangedAction, const Pair& newItem, const Pair& oldItem)>;
  using MapCallback = std::function<void(const Map&)>;

  static constexpr const char* DuplicateKeyMessage = "An item with the same key has already been added.";

  ObservableDictionary() : map_(std::make_shared<Map>()) {}
  explicit ObservableDictionary(Map map) : map_(std::make_shared<Map>(std::move(map))) {}
  ObservableDictionary(const ObservableDictionary&) = delete;
  ObservableDictionary& operator=(const ObservableDictionary&) = delete;

  // --- reading
  // The value, or the default of TValue for a missing key.
  TValue operator[](const TKey& key) const {
    CheckKey(key);
    auto it = map_->find(key);
    return it == map_->end() ? TValue() : it->second;
  }
  bool TryGetValue(const TKey& key, TValue& value) const {
    CheckKey(key);
    auto it = map_->find(key);
    value = it == map_->end() ? TValue() : it->second;
    return it != map_->end();
  }
  bool ContainsKey(const TKey& key) const {
    CheckKey(key);
    return map_->find(key) != map_->end();
  }
  // Whether some pair equals `pair` in key and value (a scan).
  bool Contains(const Pair& pair) const {
    for (const auto& entry : *map_) {
      if (entry.first == pair.first && ObservableEquals(entry.second, pair.second)) {
        return true;
      }
    }
    return false;
  }
  int Count() const { return static_cast<int>(map_->size()); }
  const Map& Items() const { return *map_; }
  operator const Map&() const { return *map_; }  // NOLINT: the inner map itself
  typename Map::const_iterator begin() const { return map_->cbegin(); }
  typename Map::const_iterator end() const { return map_->cend(); }

  // --- changing
  void Add(const TKey& key, TValue value) { Insert(key, std::move(value), true); }
  void Add(const Pair& pair) { Insert(pair.first, pair.second, true); }
  void Set(const TKey& key, TValue value) { Insert(key, std::move(value), false); }
  bool Remove(const TKey& key) {
    CheckKey(key);
    auto it = map_->find(key);
    if (it == map_->end()) {
      return false;
    }
    Pair old{it->first, std::move(it->second)};
    map_->erase(it);
    Announce(NotifyCollectionChangedAction::Remove, Pair(), old);
    return true;
  }
  // The pair's value is not compared.
  bool Remove(const Pair& pair) { return Remove(pair.first); }
  bool TryRemove(const TKey& key) { return ContainsKey(key) && Remove(key); }
  // Announces one Reset after emptying a non-empty map. (A member template: it does not override
  // IReference::Clear, the pool's silent clear.)
  template <typename = void>
  void Clear() {
    if (map_->empty()) {
      return;
    }
    map_->clear();
    Announce(NotifyCollectionChangedAction::Reset, Pair(), Pair());
  }
  // Adds every pair, in the range's order, then announces each. Into an empty map the pairs are
  // copied into a new inner map; otherwise a key already present fails before anything is added.
  template <typename Range>
  void AddRange(const Range& items) {
    if (std::begin(items) == std::end(items)) {
      return;
    }
    if (map_->empty()) {
      auto fresh = std::make_shared<Map>();
      for (const auto& [key, value] : items) {
        CheckKey(key);
        if (!fresh->emplace(key, value).second) {
          throw std::invalid_argument(DuplicateKeyMessage);
        }
      }
      map_ = std::move(fresh);
    } else {
      for (const auto& entry : items) {
        CheckKey(entry.first);
        if (map_->find(entry.first) != map_->end()) {
          throw std::invalid_argument(DuplicateKeyMessage);
        }
      }
      for (const auto& [key, value] : items) {
        map_->emplace(key, value);
      }
    }
    for (const auto& [key, value] : items) {
      Announce(NotifyCollectionChangedAction::Add, Pair(key, value), Pair());
    }
  }

  // Untyped counterparts: key and value are read as TKey and TValue (InvalidCastError for another
  // type, NullReferenceError for an absent value of a value type). GetRaw answers an absent value
  // for a missing key or a key of another type.
  std::any GetRaw(const std::any& key) const {
    const TKey* typed = std::any_cast<TKey>(&key);
    if (typed == nullptr) {
      return {};
    }
    CheckKey(*typed);
    auto it = map_->find(*typed);
    return it == map_->end() ? std::any() : std::any(it->second);
  }
  void SetRaw(const std::any& key, const std::any& value) {
    Insert(RawCast<TKey>(key, "ObservableDictionary[]"), RawCast<TValue>(value, "ObservableDictionary[]"), false);
  }
  void AddRaw(const std::any& key, const std::any& value) {
    Insert(RawCast<TKey>(key, "ObservableDictionary.Add"), RawCast<TValue>(value, "ObservableDictionary.Add"), true);
  }
  bool RemoveRaw(const std::any& key) { return Remove(RawCast<TKey>(key, "ObservableDictionary.Remove")); }
  bool ContainsRaw(const std::any& key) const {
    const TKey* typed = std::any_cast<TKey>(&key);
    return typed != nullptr && ContainsKey(*typed);
  }

  // --- listeners
  // Pair listeners are not called at registration.
  [[nodiscard]] UnRegister AddListener(PairCallback changeCb) {
    return collectionChanged_.Handle(collectionChanged_.Add(std::move(changeCb)));
  }
  // Calls the whole-map listener with the map, then registers it.
  [[nodiscard]] UnRegister AddListener(MapCallback changeCb) {
    if (changeCb) {
      auto keep = map_;
      changeCb(*keep);
    }
    return AddListenerWithoutCall(std::move(changeCb));
  }
  [[nodiscard]] UnRegister AddListenerWithoutCall(MapCallback changeCb) {
    return dicChanged_.Handle(dicChanged_.Add(std::move(changeCb)));
  }
  void RemoveListener(const UnRegister& handle) { handle.Invoke(); }
  void ClearListener() {
    collectionChanged_.Clear();
    dicChanged_.Clear();
  }
  std::weak_ptr<const void> LifeToken() const { return collectionChanged_.LifeToken(); }

  // --- IObservable: the whole value is the inner map, as std::shared_ptr<Map>.
  void AddRawListener(std::function<void(const std::any&)> listener) override {
    // Reaches the observable only while it exists (a listener may destroy it mid-raise).
    (void)dicChanged_.Add([this, life = LifeToken(), listener = std::move(listener)](const Map&) {
      if (listener && !life.expired()) {
        listener(std::any(map_));
      }
    });
  }
  std::any RawValue() const override { return std::any(map_); }
  std::type_index RawType() const override { return typeid(Map); }
  // Adopts a std::shared_ptr<Map> or copies a Map; an absent value leaves an empty map.
  void InitRawValueWithoutCb(const std::any& val) override {
    if (!val.has_value()) {
      map_ = std::make_shared<Map>();
    } else if (auto* shared = std::any_cast<std::shared_ptr<Map>>(&val)) {
      map_ = *shared ? *shared : std::make_shared<Map>();
    } else if (auto* plain = std::any_cast<Map>(&val)) {
      map_ = std::make_shared<Map>(*plain);
    } else {
      throw InvalidCastError("ObservableDictionary.InitRawValueWithoutCb: expected " +
                             RuntimeTypeName(typeid(Map)) + ", got " + RuntimeTypeName(val.type()));
    }
  }
  void ForceTrigger() override {
    auto keep = map_;
    dicChanged_.Raise(*keep);
  }

 private:
  void ClearForPool() override {
    map_->clear();
    collectionChanged_.Clear();
    dicChanged_.Clear();
  }

  static void CheckKey(const TKey& key) {
    if constexpr (IsReferenceValue<TKey> || std::is_pointer_v<TKey>) {
      if (!key) {
        throw ArgumentNullException("key");
      }
    } else {
      (void)key;
    }
  }

  void Insert(const TKey& key, TValue value, bool add) {
    CheckKey(key);
    auto it = map_->find(key);
    if (it != map_->end()) {
      if (add) {
        throw std::invalid_argument(DuplicateKeyMessage);
      }
      if (ObservableEquals(it->second, value)) {
        return;
      }
      Pair old{key, it->second};
      it->second = value;
      Announce(NotifyCollectionChangedAction::Replace, Pair(key, std::move(value)), old);
      return;
    }
    map_->emplace(key, value);
    Announce(NotifyCollectionChangedAction::Add, Pair(key, std::move(value)), Pair());
  }

  void Announce(NotifyCollectionChangedAction action, const Pair& newItem, const Pair& oldItem) {
    auto keep = map_;
    auto life = LifeToken();
    collectionChanged_.Raise(action, newItem, oldItem);
    if (!life.expired()) {  // a listener may have destroyed the dictionary
      dicChanged_.Raise(*keep);
    }
  }

  ListenerChain<NotifyCollectionChangedAction, const Pair&, const Pair&> collectionChanged_;
  ListenerChain<const Map&> dicChanged_;
  std::shared_ptr<Map> map_;
};

}  // namespace fw
