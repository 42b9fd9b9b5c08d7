#pragma once

// Collections taken from the reference pool and given back to it instead of being freed: a
// recycled one keeps the storage it has grown to. `Create` returns a `Recycled<>` owner that gives
// the collection back on `Dispose` or when it goes out of scope, so a temporary needs no extra
// guard and a member is given back when its owner is.
//
// Sections: RecyclableList, RecyclableHashSet, RecyclableDic.
//
// Lifetime: between Create and Dispose the collection belongs to its Recycled<> owner alone; code
// it is lent to reads it during the call and keeps no reference.

#include <concepts>
#include <ranges>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/kernel/ReferencePool.h"
#include "framework/kernel/TextForm.h"

namespace fw {

namespace detail {

template <typename R, typename T>
concept CollectionOf = std::ranges::input_range<R> &&
    std::convertible_to<std::ranges::range_reference_t<R>, T> && !std::convertible_to<const R&, T>;

}  // namespace detail

template <typename T>
class RecyclableList : public std::vector<T>, public IReference {
 public:
  using Owner = Recycled<RecyclableList>;

  static Owner Create() { return Owner::Take(); }
  static Owner Create(const T& value) {
    auto list = Create();
    list->push_back(value);
    return list;
  }
  static Owner Create(const T& value1, const T& value2) {
    auto list = Create();
    list->push_back(value1);
    list->push_back(value2);
    return list;
  }
  static Owner Create(const T& value1, const T& value2, const T& value3) {
    auto list = Create();
    list->push_back(value1);
    list->push_back(value2);
    list->push_back(value3);
    return list;
  }
  template <detail::CollectionOf<T> R>
  static Owner Create(const R& collection) {
    auto list = Create();
    list->insert(list->end(), std::ranges::begin(collection), std::ranges::end(collection));
    return list;
  }

  // Empties the list; its capacity stays.
  void Clear() override { this->clear(); }

  // "[ 1 | 2 | 3 ]"; an empty list gives "[  ]".
  std::string ToString() const {
    std::string text = "[ ";
    bool first = true;
    for (const auto& element : *this) {
      if (!first) {
        text += " | ";
      }
      first = false;
      AppendText(text, static_cast<const T&>(element));
    }
    text += " ]";
    return text;
  }
};

template <typename T, typename Hash = std::hash<T>>
class RecyclableHashSet : public std::unordered_set<T, Hash>, public IReference {
 public:
  using Owner = Recycled<RecyclableHashSet>;

  static Owner Create() { return Owner::Take(); }
  static Owner Create(const T& value) {
    auto set = Create();
    set->insert(value);
    return set;
  }
  static Owner Create(const T& value1, const T& value2) {
    auto set = Create();
    set->insert(value1);
    set->insert(value2);
    return set;
  }
  static Owner Create(const T& value1, const T& value2, const T& value3) {
    auto set = Create();
    set->insert(value1);
    set->insert(value2);
    set->insert(value3);
    return set;
  }
  template <detail::CollectionOf<T> R>
  static Owner Create(const R& collection) {
    auto set = Create();
    for (const auto& value : collection) {
      set->insert(value);
    }
    return set;
  }

  void Clear() override { this->clear(); }
};

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>>
class RecyclableDic : public std::unordered_map<TKey, TValue, Hash>, public IReference {
 public:
  using Owner = Recycled<RecyclableDic>;

  static Owner Create() { return Owner::Take(); }

  void Clear() override { this->clear(); }
};

}  // namespace fw
