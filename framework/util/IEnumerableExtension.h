#pragma once

// Operations on arrays, lists, collections and maps: random and weighted choice, shuffling,
// add-once and remove-if-present, last-element access, range copies and cuts, map merges and
// iteration with a callback.
// Sections: list model · random choice · access · changes · maps · iteration.
//
// A "list" is any indexable growable container (std::vector, a recyclable list...). A list type
// that has a member IsReadOnly() is asked before every change; others are writable. Random draws
// come from the host's random source (host::Random).

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/kernel/Recyclable.h"
#include "platform/core/Device.h"

namespace fw {

namespace detail {

// ------------------------------------------------------------------------------- list model
template <typename L>
bool IsReadOnly(const L& list) {
  if constexpr (requires { list.IsReadOnly(); }) {
    return list.IsReadOnly();
  } else {
    return false;
  }
}

template <typename L>
void RefuseReadOnly(const L& list) {
  if (IsReadOnly(list)) {
    throw std::runtime_error("readonly list can not modify");
  }
}

// Checked element access: an index outside the list raises std::out_of_range naming both.
template <typename L>
decltype(auto) At(L& list, long long index, const char* what) {
  if (index < 0 || index >= static_cast<long long>(std::size(list))) {
    throw std::out_of_range(fmt::format("{}: index {} outside list of {}", what, index, std::size(list)));
  }
  return (list[static_cast<std::size_t>(index)]);
}

template <typename F>
bool IsEmptyCallable(const F& f) {
  if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
    return f == nullptr;
  } else if constexpr (requires { f == nullptr; }) {
    return f == nullptr;  // std::function and the like
  } else {
    return false;
  }
}

template <typename F>
void RefuseEmptyAction(const F& action, const char* what) {
  if (IsEmptyCallable(action)) {
    throw std::invalid_argument(std::string(what) + ": action is empty");
  }
}

template <typename T>
std::string KeyText(const T& key) {
  if constexpr (fmt::is_formattable<T>::value) {
    return fmt::format("{}", key);
  } else {
    return "?";
  }
}

// The index whose interval holds draw r (1 <= r <= total), boundaries going to the earlier
// index; -1 when none does.
int PickWeighted(const std::vector<int>& powers, long long r);

// Console entry of a weighted choice that found nothing (host console, error level, no prefix).
void ReportWeightRangeError();

}  // namespace detail

// Stateless; everything runs on the caller's thread (the random source is the main thread's).
struct IEnumerableExtension {
  // ------------------------------------------------------------------------ random choice
  template <typename C>
  static int GetRandomIndex(const C& collection) {
    return host::Random::Range(0, static_cast<int>(std::size(collection)));
  }

  // A draw over [count * min, count * max), products in single precision truncated toward zero.
  template <typename C>
  static int GetRandomIndex(const C& collection, float min, float max) {
    if (min > 1.0f || max > 1.0f) {
      throw std::runtime_error("min max muse less or equal 1");
    }
    float count = static_cast<float>(std::size(collection));
    float lowF = count * min;
    float highF = count * max;
    return host::Random::Range(static_cast<int>(lowF), static_cast<int>(highF));
  }

  template <typename L>
  static decltype(auto) GetRandomItem(L& list) {
    return detail::At(list, GetRandomIndex(list), "GetRandomItem");
  }

  template <typename L>
  static decltype(auto) GetRandomItem(L& list, float min, float max) {
    return detail::At(list, GetRandomIndex(list, min, max), "GetRandomItem");
  }

  // The element at a drawn position in enumeration order; needs no indexed access.
  template <typename C>
  static auto GetRandomValue(const C& collection) {
    using T = std::remove_cvref_t<decltype(*std::begin(collection))>;
    auto count = static_cast<long long>(std::size(collection));
    if (count < 1) {
      throw std::runtime_error("collection count <= 0");
    }
    int r = host::Random::Range(0, static_cast<int>(count));
    int i = 0;
    for (const auto& item : collection) {
      if (i++ == r) {
        return T(item);
      }
    }
    return T{};
  }

  // Index i is chosen with probability powers[i] / total; -1 (with a console entry) when
  // nothing can be chosen. Negative weights and totals above the 32-bit range are refused with
  // std::invalid_argument.
  static int GetRandomWithPower(const std::vector<int>& powers);

  // The chosen key; an empty map or all weights 0 give the console entry and then
  // std::out_of_range.
  template <typename M>
  static typename M::key_type GetRandomWithPower(const M& powersDict)
    requires requires { typename M::mapped_type; }
  {
    std::vector<typename M::key_type> keys;
    std::vector<int> weights;
    keys.reserve(powersDict.size());
    weights.reserve(powersDict.size());
    for (const auto& [key, weight] : powersDict) {
      keys.push_back(key);
      weights.push_back(weight);
    }
    int index = GetRandomWithPower(weights);
    return detail::At(keys, index, "GetRandomWithPower");
  }

  // Every order equally likely; 0 or 1 elements draw nothing.
  template <typename L>
  static void RandomSort(L& list) {
    detail::RefuseReadOnly(list);
    int n = static_cast<int>(std::size(list));
    while (n > 1) {
      int a = host::Random::Range(0, n);
      --n;
      Swap(list, a, n);
    }
  }

  // ------------------------------------------------------------------------------- access
  template <typename L>
  static decltype(auto) First(L& list) {
    return detail::At(list, 0, "First");
  }

  template <typename L>
  static decltype(auto) Last(L& list) {
    return detail::At(list, static_cast<long long>(std::size(list)) - 1, "Last");
  }

  // False with T's default value when index >= count; a negative index raises std::out_of_range.
  template <typename L, typename T>
  static bool TryGet(const L& selfList, int index, T& val) {
    val = T{};
    if (index >= static_cast<long long>(std::size(selfList))) {
      return false;
    }
    val = detail::At(selfList, index, "TryGet");
    return true;
  }

  template <typename A, typename T>
  static bool Contains(const A& array, const T& val) {
    for (const auto& item : array) {
      if (item == val) {
        return true;
      }
    }
    return false;
  }

  // The nearest element's index, the lowest of equally near ones; 0 for an empty list. Integer
  // distances are taken in 64 bits so that no difference overflows.
  static int FindClosestIndex(const std::vector<int>& list, int val);
  // A distance that is not a number never wins.
  static int FindClosestIndex(const std::vector<float>& list, float val);

  // ------------------------------------------------------------------------------ changes
  template <typename L, typename T>
  static bool TryAddSingle(L& selfList, const T& value) {
    detail::RefuseReadOnly(selfList);
    if (Contains(selfList, value)) {
      return false;
    }
    selfList.push_back(value);
    return true;
  }

  template <typename L, typename T>
  static bool TryRemove(L& list, const T& value) {
    detail::RefuseReadOnly(list);
    for (auto it = std::begin(list); it != std::end(list); ++it) {
      if (*it == value) {
        list.erase(it);
        return true;
      }
    }
    return false;
  }

  template <typename L>
  static auto RemoveLast(L& list) {
    detail::RefuseReadOnly(list);
    if (std::size(list) == 0) {
      throw std::out_of_range("RemoveLast: list is empty");
    }
    auto taken = std::move(list[std::size(list) - 1]);
    list.pop_back();
    return taken;
  }

  // Each element of list2, as often as it occurs there, removes the first remaining equal
  // element of the list; the rest keep their order.
  template <typename L, typename C>
  static void RemoveRange(L& list, const C& list2) {
    detail::RefuseReadOnly(list);
    if (std::size(list2) == 0) {
      return;
    }
    using T = std::remove_cvref_t<decltype(*std::begin(list2))>;
    // Pooled scratch list, given back on every way out by its owner.
    auto scratch = RecyclableList<T>::Create();
    scratch->assign(std::begin(list2), std::end(list2));
    std::size_t i = 0;
    while (i < std::size(list)) {
      auto k = std::find(scratch->begin(), scratch->end(), list[i]);
      if (k != scratch->end()) {
        list.erase(std::begin(list) + static_cast<std::ptrdiff_t>(i));
        scratch->erase(k);
        if (scratch->empty()) {
          return;
        }
      } else {
        ++i;
      }
    }
  }

  template <typename L>
  static void Swap(L& list, int i, int j) {
    detail::RefuseReadOnly(list);
    auto a = std::move(detail::At(list, i, "Swap"));
    detail::At(list, i, "Swap") = std::move(detail::At(list, j, "Swap"));
    list[static_cast<std::size_t>(j)] = std::move(a);
  }

  template <typename L, typename T>
  static void Reset(L& list, int count, const T& val) {
    list.clear();
    for (int k = 0; k < count; ++k) {
      list.push_back(val);
    }
  }

  // The concatenation, also stored into selfArray; `array` is the object called on and is not read.
  template <typename T>
  static std::vector<T> AddRange(const std::vector<T>& /*array*/, std::vector<T>& selfArray,
                                 const std::vector<T>& plusArray) {
    std::vector<T> joined;
    joined.reserve(selfArray.size() + plusArray.size());
    joined.insert(joined.end(), selfArray.begin(), selfArray.end());
    joined.insert(joined.end(), plusArray.begin(), plusArray.end());
    selfArray = joined;
    return joined;
  }

  // Drops `length` elements from startIndex (the last `length` when startIndex is -1) and stores
  // the shortened array into slefArray; returns `array` unchanged. A cut that does not fit leaves
  // slefArray alone; a start below -1 or a negative length raises std::out_of_range.
  template <typename T>
  static const std::vector<T>& SubRange(const std::vector<T>& array, std::vector<T>& slefArray, int length,
                                        int startIndex = -1) {
    const long long n = static_cast<long long>(array.size());
    if (startIndex >= n || static_cast<long long>(startIndex) + length > n) {
      return array;
    }
    if (startIndex == -1) {
      if (length > n) {
        return array;
      }
      startIndex = static_cast<int>(n - length);
    }
    if (startIndex < 0 || length < 0) {
      throw std::out_of_range(fmt::format("SubRange: start {} and length {} outside array of {}", startIndex,
                                          length, n));
    }
    std::vector<T> cut;
    cut.reserve(static_cast<std::size_t>(n - length));
    cut.insert(cut.end(), array.begin(), array.begin() + startIndex);
    cut.insert(cut.end(), array.begin() + startIndex + length, array.end());
    slefArray = std::move(cut);
    return array;
  }

  // `to` receives a new list of the elements begin up to end (-1: the end); begin is clamped.
  // An end below the clamped begin raises std::out_of_range and leaves `to` alone.
  template <typename TFrom, typename TTo>
  static void CopyTo(const std::vector<TFrom>& from, std::vector<TTo>& to, int begin = 0, int end = -1) {
    const long long count = static_cast<long long>(from.size());
    long long b = begin < 0 ? 0 : (begin > count ? count : begin);
    long long e = end == -1 ? count : (end < count ? end : count);
    if (e - b < 0) {
      throw std::out_of_range(fmt::format("CopyTo: end {} below begin {}", end, b));
    }
    std::vector<TTo> fresh;
    fresh.reserve(static_cast<std::size_t>(e - b));
    // Element conversions happen before `to` is replaced, so a failed cast leaves `to` whole.
    for (long long i = b; i < e; ++i) {
      fresh.push_back(ConvertElement<TTo>(from[static_cast<std::size_t>(i)]));
    }
    to = std::move(fresh);
  }

  template <typename L>
  static auto ToArraySavely(const L& selfList) {
    using T = std::remove_cvref_t<decltype(*std::begin(selfList))>;
    return std::vector<T>(std::begin(selfList), std::end(selfList));
  }

  // --------------------------------------------------------------------------------- maps
  // Copies the pairs of addInDict into dict; a shared key is overwritten only when isOverride.
  template <typename M, typename M2>
  static void AddRange(M& dict, const M2& addInDict, bool isOverride = false)
    requires requires { typename M::mapped_type; typename M2::mapped_type; }
  {
    for (const auto& [key, value] : addInDict) {
      auto it = dict.find(key);
      if (it != dict.end()) {
        if (isOverride) {
          it->second = value;
        }
      } else {
        dict.try_emplace(key, value);
      }
    }
  }

  // A new map: the pairs of `dictionary`, then of each further map in order, equal pairs once.
  // A key that comes again with a different value raises std::invalid_argument naming it; the
  // inputs are never changed.
  template <typename M, typename... Ms>
  static M Merge(const M& dictionary, const Ms&... dictionaries) {
    M acc = dictionary;
    (MergeInto(acc, dictionaries), ...);
    return acc;
  }

  // ---------------------------------------------------------------------------- iteration
  // action(element) on each element; an empty action raises std::invalid_argument. Returns the
  // sequence.
  template <typename S, typename F>
  static S& ForEach(S& selfArray, F&& action)
    requires std::invocable<F&, decltype(*std::begin(selfArray))>
  {
    detail::RefuseEmptyAction(action, "ForEach");
    for (auto& item : selfArray) {
      action(item);
    }
    return selfArray;
  }

  // action(index, element), the count read again at every step.
  template <typename L, typename F>
  static void ForEach(L& list, F&& action)
    requires(!requires { typename L::mapped_type; }) &&
            (!std::invocable<F&, decltype(*std::begin(list))>) && std::invocable<F&, int, decltype(list[0])>
  {
    for (std::size_t i = 0; i < std::size(list); ++i) {
      action(static_cast<int>(i), list[i]);
    }
  }

  // action(key, value) for each pair in enumeration order.
  template <typename M, typename F>
  static void ForEach(M& dict, F&& action)
    requires requires { typename M::mapped_type; } &&
             std::invocable<F&, const typename M::key_type&, typename M::mapped_type&>
  {
    for (auto& [key, value] : dict) {
      action(key, value);
    }
  }

  // From the last element down, the count read once; the action may remove the element it
  // receives. action(element) or action(element, index).
  template <typename L, typename F>
  static void ForEachReverse(L& selfList, F&& action) {
    detail::RefuseEmptyAction(action, "ForEachReverse");
    for (long long i = static_cast<long long>(std::size(selfList)) - 1; i >= 0; --i) {
      if constexpr (std::invocable<F&, decltype(selfList[0])>) {
        action(detail::At(selfList, i, "ForEachReverse"));
      } else {
        action(detail::At(selfList, i, "ForEachReverse"), static_cast<int>(i));
      }
    }
  }

 private:
  template <typename TTo, typename TFrom>
  static TTo ConvertElement(const TFrom& item) {
    if constexpr (requires { std::dynamic_pointer_cast<typename TTo::element_type>(item); }) {
      if (!item) {
        return TTo{};
      }
      auto cast = std::dynamic_pointer_cast<typename TTo::element_type>(item);
      if (!cast) {
        throw std::bad_cast();
      }
      return cast;
    } else {
      return static_cast<TTo>(item);
    }
  }

  template <typename M, typename M2>
  static void MergeInto(M& acc, const M2& d) {
    for (const auto& [key, value] : d) {
      auto it = acc.find(key);
      if (it == acc.end()) {
        acc.try_emplace(key, value);
      } else if (!(it->second == value)) {
        throw std::invalid_argument("Merge: key " + detail::KeyText(key) + " comes with two different values");
      }
    }
  }
};

}  // namespace fw
