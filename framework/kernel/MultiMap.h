#pragma once

// One-key-to-many containers. Each derives from its underlying map (so the map's own operations
// are at hand) and adds operations on single values. Invariants: a key is present only while its
// inner collection holds a value (unless emptied through a live collection), and lookups never add
// a key.
//
// Sections: MultiMap, MultiMapSet, UnOrderMultiMap, UnOrderMultiMapSet, MultiDictionary.
//
// Lifetime: each container owns its inner collections; the indexers hand out the live inner
// collection (read-only), `Find` the mutable one, `GetAll` a copy.

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

namespace fw {

namespace detail {

template <typename Key>
[[noreturn]] void ThrowDuplicateKey(const Key& key) {
  if constexpr (fmt::is_formattable<Key>::value) {
    throw std::invalid_argument(
        fmt::format("An item with the same key has already been added. Key: {}", key));
  } else {
    throw std::invalid_argument("An item with the same key has already been added.");
  }
}

// The shared behaviour of the four key-to-collection containers.
template <typename Base, typename Inner>
class KeyToCollection : public Base {
 public:
  using typename Base::key_type;
  using Value = typename Inner::value_type;

  void Add(const key_type& key, const Value& value) {
    auto& inner = Base::try_emplace(key).first->second;
    if constexpr (requires { inner.push_back(value); }) {
      inner.push_back(value);
    } else {
      inner.insert(value);
    }
  }

  bool Remove(const key_type& key, const Value& value) {
    auto it = Base::find(key);
    if (it == Base::end()) {
      return false;
    }
    auto& inner = it->second;
    if constexpr (requires { inner.push_back(value); }) {
      auto at = std::find(inner.begin(), inner.end(), value);
      if (at == inner.end()) {
        return false;
      }
      inner.erase(at);
    } else {
      if (inner.erase(value) == 0) {
        return false;
      }
    }
    if (inner.empty()) {
      Base::erase(it);
    }
    return true;
  }

  bool Contains(const key_type& key, const Value& value) const {
    auto it = Base::find(key);
    if (it == Base::end()) {
      return false;
    }
    return std::find(it->second.begin(), it->second.end(), value) != it->second.end();
  }

  // The live inner collection, or nullptr; the only mutable access to one.
  Inner* Find(const key_type& key) {
    auto it = Base::find(key);
    return it == Base::end() ? nullptr : &it->second;
  }

 protected:
  std::vector<Value> GetAllOf(const key_type& key) const {
    auto it = Base::find(key);
    if (it == Base::end()) {
      return {};
    }
    return std::vector<Value>(it->second.begin(), it->second.end());
  }

  Value GetOneOf(const key_type& key) const {
    auto it = Base::find(key);
    if (it == Base::end() || it->second.empty()) {
      return Value{};
    }
    return *it->second.begin();
  }

  const Inner* Lookup(const key_type& key) const {
    auto it = Base::find(key);
    return it == Base::end() ? nullptr : &it->second;
  }
};

}  // namespace detail

// ---- MultiMap: sorted keys, values in insertion order -------------------------------------------

template <typename K, typename V>
class MultiMap : public detail::KeyToCollection<std::map<K, std::vector<V>>, std::vector<V>> {
 public:
  // The live list, or the map's shared Empty list for an absent key.
  const std::vector<V>& operator[](const K& key) const {
    const auto* inner = this->Lookup(key);
    return inner ? *inner : Empty;
  }
  std::vector<V> GetAll(const K& key) const { return this->GetAllOf(key); }
  V GetOne(const K& key) const { return this->GetOneOf(key); }
  int Count() const { return static_cast<int>(this->size()); }

  const std::vector<V> Empty;
};

// ---- MultiMapSet: sorted keys, each value once ----------------------------------------------------

template <typename T, typename K>
class MultiMapSet
    : public detail::KeyToCollection<std::map<T, std::unordered_set<K>>, std::unordered_set<K>> {
 public:
  const std::unordered_set<K>& operator[](const T& key) const {
    const auto* inner = this->Lookup(key);
    return inner ? *inner : Empty;
  }
  std::vector<K> GetAll(const T& key) const { return this->GetAllOf(key); }
  K GetOne(const T& key) const { return this->GetOneOf(key); }
  int Count() const { return static_cast<int>(this->size()); }

  const std::unordered_set<K> Empty;
};

// ---- UnOrderMultiMap: hashed keys, values in insertion order --------------------------------------

template <typename T, typename K>
class UnOrderMultiMap
    : public detail::KeyToCollection<std::unordered_map<T, std::vector<K>>, std::vector<K>> {
 public:
  // The live list, or nullptr for an absent key.
  const std::vector<K>* operator[](const T& key) const { return this->Lookup(key); }
  std::vector<K> GetAll(const T& key) const { return this->GetAllOf(key); }
  K GetOne(const T& key) const { return this->GetOneOf(key); }
  int Count() const { return static_cast<int>(this->size()); }
};

// ---- UnOrderMultiMapSet: hashed keys, each value once ---------------------------------------------

template <typename T, typename K, typename KHash = std::hash<K>>
class UnOrderMultiMapSet : public detail::KeyToCollection<std::unordered_map<T, std::unordered_set<K, KHash>>,
                                                          std::unordered_set<K, KHash>> {
 public:
  using Map = std::unordered_map<T, std::unordered_set<K, KHash>>;

  // The live set, or an empty set that is not stored (read-only, so nothing put in it is lost).
  const std::unordered_set<K, KHash>& operator[](const T& key) const {
    const auto* inner = this->Lookup(key);
    return inner ? *inner : empty_;
  }
  Map& GetDictionary() { return *this; }
  const Map& GetDictionary() const { return *this; }

  // Total number of values under all keys (walks the keys at every call).
  int Count() const {
    std::size_t total = 0;
    for (const auto& [key, inner] : *this) {
      total += inner.size();
    }
    return static_cast<int>(total);
  }

 private:
  const std::unordered_set<K, KHash> empty_;
};

// ---- MultiDictionary: key -> sub-key -> value -----------------------------------------------------

template <typename T, typename M, typename N>
class MultiDictionary : public std::unordered_map<T, std::unordered_map<M, N>> {
 public:
  using Inner = std::unordered_map<M, N>;

  // The key's live inner map, or nullptr.
  Inner* TryGetDic(const T& key) {
    auto it = this->find(key);
    return it == this->end() ? nullptr : &it->second;
  }
  bool TryGetDic(const T& key, Inner*& dic) {
    dic = TryGetDic(key);
    return dic != nullptr;
  }

  bool TryGetValue(const T& key, const M& subKey, N& value) const {
    value = N{};
    auto it = this->find(key);
    if (it == this->end()) {
      return false;
    }
    auto sub = it->second.find(subKey);
    if (sub == it->second.end()) {
      return false;
    }
    value = sub->second;
    return true;
  }

  // Refuses a sub-key the key already holds; nothing changes then.
  void Add(const T& key, const M& subKey, const N& value) {
    auto it = this->find(key);
    if (it != this->end() && it->second.contains(subKey)) {
      detail::ThrowDuplicateKey(subKey);
    }
    (*this)[key].emplace(subKey, value);
  }

  bool Remove(const T& key, const M& subKey) {
    auto it = this->find(key);
    if (it == this->end() || it->second.erase(subKey) == 0) {
      return false;
    }
    if (it->second.empty()) {
      this->erase(it);
    }
    return true;
  }

  bool ContainSubKey(const T& key, const M& subKey) const {
    auto it = this->find(key);
    return it != this->end() && it->second.contains(subKey);
  }

  // The value may sit under any sub-key of the key, as long as the given sub-key is present.
  bool ContainValue(const T& key, const M& subKey, const N& value) const {
    auto it = this->find(key);
    if (it == this->end() || !it->second.contains(subKey)) {
      return false;
    }
    for (const auto& [sub, stored] : it->second) {
      if (stored == value) {
        return true;
      }
    }
    return false;
  }
};

}  // namespace fw
