#pragma once

// Two small pair containers. `DoubleMap` is a one-to-one map kept in both directions; `DoubleList`
// an ordered list of pairs kept as two parallel lists (lookup by key is a linear search).
// An empty key or value (nullptr, for pointer-like types) is never stored in a DoubleMap.
//
// Lifetime: both own their keys and values. A DoubleMap refuses changes made from inside its own
// ForEach (they would invalidate the walk); a DoubleList iterator reads the list afresh on every
// step, so pairs appended during a walk are reached.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/kernel/ReferencePool.h"

namespace fw {

namespace detail {

template <typename T>
bool IsEmptyEntry(const T& value) {
  if constexpr (requires { value == nullptr; }) {
    return value == nullptr;
  } else {
    return false;
  }
}

}  // namespace detail

template <typename K, typename V>
class DoubleMap {
 public:
  DoubleMap() = default;
  explicit DoubleMap(int capacity) {
    kv_.reserve(static_cast<std::size_t>(capacity));
    vk_.reserve(static_cast<std::size_t>(capacity));
  }

  // Does nothing for an empty key or value, or when either is already present.
  void Add(const K& key, const V& value) {
    if (detail::IsEmptyEntry(key) || detail::IsEmptyEntry(value) || kv_.contains(key) ||
        vk_.contains(value)) {
      return;
    }
    CheckNotWalking();
    kv_.emplace(key, value);
    vk_.emplace(value, key);
  }

  V GetValueByKey(const K& key) const {
    if (detail::IsEmptyEntry(key)) {
      return V{};
    }
    auto it = kv_.find(key);
    return it == kv_.end() ? V{} : it->second;
  }

  K GetKeyByValue(const V& value) const {
    if (detail::IsEmptyEntry(value)) {
      return K{};
    }
    auto it = vk_.find(value);
    return it == vk_.end() ? K{} : it->second;
  }

  void RemoveByKey(const K& key) {
    if (detail::IsEmptyEntry(key)) {
      return;
    }
    auto it = kv_.find(key);
    if (it == kv_.end()) {
      return;
    }
    CheckNotWalking();
    vk_.erase(it->second);
    kv_.erase(it);
  }

  void RemoveByValue(const V& value) {
    if (detail::IsEmptyEntry(value)) {
      return;
    }
    auto it = vk_.find(value);
    if (it == vk_.end()) {
      return;
    }
    CheckNotWalking();
    kv_.erase(it->second);
    vk_.erase(it);
  }

  bool ContainsKey(const K& key) const { return !detail::IsEmptyEntry(key) && kv_.contains(key); }
  bool ContainsValue(const V& value) const { return !detail::IsEmptyEntry(value) && vk_.contains(value); }
  // Key and value are looked up independently: true even when the key is paired with another value.
  bool Contains(const K& key, const V& value) const { return ContainsKey(key) && ContainsValue(value); }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(kv_.size());
    for (const auto& [k, v] : kv_) {
      keys.push_back(k);
    }
    return keys;
  }

  std::vector<V> Values() const {
    std::vector<V> values;
    values.reserve(vk_.size());
    for (const auto& [v, k] : vk_) {
      values.push_back(v);
    }
    return values;
  }

  void ForEach(const std::function<void(const K&, const V&)>& action) const {
    if (!action) {
      return;
    }
    ++walking_;
    struct Done {
      int& walking;
      ~Done() { --walking; }
    } done{walking_};
    for (const auto& [k, v] : kv_) {
      action(k, v);
    }
  }

  void Clear() {
    CheckNotWalking();
    kv_.clear();
    vk_.clear();
  }

  std::size_t Count() const { return kv_.size(); }

 private:
  void CheckNotWalking() const {
    if (walking_ > 0) {
      throw std::logic_error("DoubleMap changed during ForEach");
    }
  }

  std::unordered_map<K, V> kv_;
  std::unordered_map<V, K> vk_;
  mutable int walking_ = 0;
};

template <typename K, typename V>
class DoubleList : public IReference {
 public:
  DoubleList() = default;
  explicit DoubleList(int capacity) {
    keyList_.reserve(static_cast<std::size_t>(capacity));
    valueList_.reserve(static_cast<std::size_t>(capacity));
  }

  int Count() const { return static_cast<int>(keyList_.size()); }

  void Add(const K& key, const V& value) {
    keyList_.push_back(key);
    valueList_.push_back(value);
  }

  bool Remove(const K& key) {
    const int at = IndexOf(key);
    if (at < 0) {
      return false;
    }
    keyList_.erase(keyList_.begin() + at);
    valueList_.erase(valueList_.begin() + at);
    return true;
  }

  bool Contains(const K& key) const { return IndexOf(key) >= 0; }

  bool TryGetValue(const K& key, V& value) const {
    const int at = IndexOf(key);
    value = at < 0 ? V{} : valueList_[static_cast<std::size_t>(at)];
    return at >= 0;
  }

  std::pair<K, V> GetKVByIndex(int index) const {
    CheckIndex(index);
    return {keyList_[static_cast<std::size_t>(index)], valueList_[static_cast<std::size_t>(index)]};
  }
  const K& GetKeyByIndex(int index) const {
    CheckIndex(index);
    return keyList_[static_cast<std::size_t>(index)];
  }
  const V& GetValueByIndex(int index) const {
    CheckIndex(index);
    return valueList_[static_cast<std::size_t>(index)];
  }

  void Clear() override {
    keyList_.clear();
    valueList_.clear();
  }

  // Yields copies of the pairs by position, reading Count afresh on every step.
  class Iterator {
   public:
    Iterator(const DoubleList* list, int position) : list_(list), position_(position) {}
    std::pair<K, V> operator*() const { return list_->GetKVByIndex(position_); }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const { return position_ < list_->Count(); }

   private:
    const DoubleList* list_;
    int position_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  std::default_sentinel_t end() const { return {}; }

 private:
  int IndexOf(const K& key) const {
    for (std::size_t i = 0; i < keyList_.size(); ++i) {
      if (keyList_[i] == key) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
      throw std::out_of_range(
          "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
  }

  std::vector<K> keyList_;
  std::vector<V> valueList_;
};

}  // namespace fw
