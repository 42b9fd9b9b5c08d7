#pragma once

// A hash map that enumerates its entries in insertion order (re-assigning a key keeps its place).
// Used wherever behaviour depends on a map's enumeration order.
//
// Lifetime: owns its entries. Iterators and references stay valid until their own entry is
// erased, so an entry may be erased or added while another entry is visited. Rejected design: a
// vector with tombstones, which would invalidate references on growth.

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace fw {

template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using List = std::list<value_type>;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& entry : init) {
      insert(entry);
    }
  }
  OrderedMap(const OrderedMap& other) {
    for (const auto& entry : other) {
      insert(entry);
    }
  }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      clear();
      for (const auto& entry : other) {
        insert(entry);
      }
    }
    return *this;
  }
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  iterator find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : it->second;
  }
  const_iterator find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : const_iterator(it->second);
  }
  bool contains(const K& key) const { return index_.contains(key); }
  std::size_t count(const K& key) const { return index_.count(key); }

  V& at(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      throw std::out_of_range("OrderedMap: key not found");
    }
    return it->second->second;
  }
  const V& at(const K& key) const { return const_cast<OrderedMap*>(this)->at(key); }

  // Inserts a default value at the end when the key is absent.
  V& operator[](const K& key) { return try_emplace(key).first->second; }

  template <typename... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      return {it->second, false};
    }
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    auto last = std::prev(entries_.end());
    try {
      index_.emplace(key, last);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
    return {last, true};
  }

  std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }

  template <typename M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    auto result = try_emplace(key, std::forward<M>(value));
    if (!result.second) {
      result.first->second = std::forward<M>(value);
    }
    return result;
  }

  std::size_t erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      return 0;
    }
    entries_.erase(it->second);
    index_.erase(it);
    return 1;
  }

  iterator erase(const_iterator pos) {
    index_.erase(pos->first);
    return entries_.erase(pos);
  }

  void clear() {
    index_.clear();
    entries_.clear();
  }

  const value_type& front() const { return entries_.front(); }
  const value_type& back() const { return entries_.back(); }

 private:
  List entries_;
  std::unordered_map<K, iterator, Hash, Eq> index_;
};

}  // namespace fw
