#pragma once

// A pair of bounds with an interval test, and a comparer object made from a comparison function.

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "framework/kernel/TypeName.h"
#include "framework/util/StringHelper.h"

namespace fw {

// Comparer interface: negative, zero or positive as x is below, equal to or above y.
template <typename T>
struct IComparer {
  virtual ~IComparer() = default;
  virtual int Compare(const T& x, const T& y) const = 0;
};

template <typename T>
using Comparison = std::function<int(const T&, const T&)>;

// Owns a copy of its comparison function; no reference to the caller is kept.
template <typename T>
class FunctorComparer final : public IComparer<T> {
 public:
  explicit FunctorComparer(Comparison<T> function) : comparison(std::move(function)) {}
  int Compare(const T& x, const T& y) const override { return comparison(x, y); }

  Comparison<T> comparison;
};

// A plain value: copied on assignment, compared by value. No order between the bounds is
// enforced, so a range whose Min lies above its Max accepts nothing.
template <typename T>
struct Range {
  T Min{};
  T Max{};

  Range() = default;
  Range(T min, T max) : Min(std::move(min)), Max(std::move(max)) { CheckBounds(); }

  // Without a comparison T's natural ordering is used; a type that has none raises
  // "{0}没有实现IComparable<{1}>接口，也没有提供比较器，没法比较".
  bool InRange(const T& val, bool includeMin = true, bool includeMax = true,
               const Comparison<T>& comparison = nullptr) const {
    if (comparison) {
      return InRangeComparer(FunctorComparer<T>(comparison), val, includeMin, includeMax);
    }
    if constexpr (std::totally_ordered<T>) {
      CheckBounds();  // the bounds are public, so they are checked again where they are used
      if constexpr (std::is_pointer_v<T>) {
        if (val == nullptr) {
          ThrowNotComparable();
        }
      }
      return Test([&](const T& bound) { return val < bound ? -1 : (bound < val ? 1 : 0); }, includeMin, includeMax);
    } else {
      ThrowNotComparable();
    }
  }

  bool InRangeComparer(const IComparer<T>& comparer, const T& val, bool includeMin = true,
                       bool includeMax = true) const {
    return Test([&](const T& bound) { return comparer.Compare(val, bound); }, includeMin, includeMax);
  }

  bool Equals(const Range& other) const
    requires std::equality_comparable<T>
  {
    return Min == other.Min && Max == other.Max;
  }

  bool operator==(const Range& other) const
    requires std::equality_comparable<T>
  {
    return Equals(other);
  }

  std::size_t GetHashCode() const {
    std::size_t h = std::hash<T>{}(Min);
    h ^= std::hash<T>{}(Max) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  }

  std::string ToString() const {
    return fmt::format("min:{0} max:{1}", detail::ElementText(Min), detail::ElementText(Max));
  }

 private:
  // A NaN bound compares neither below nor above anything, so every value would lie inside.
  void CheckBounds() const {
    if constexpr (std::is_floating_point_v<T>) {
      if (Min != Min || Max != Max) {
        throw std::invalid_argument(fmt::format("Range: a bound is NaN ({0})", ToString()));
      }
    }
  }

  [[noreturn]] static void ThrowNotComparable() {
    auto name = std::string(TypeName<T>());
    throw std::runtime_error(fmt::format("{0}没有实现IComparable<{1}>接口，也没有提供比较器，没法比较", name, name));
  }

  // The Max comparison is made only when the Min test passes.
  template <typename Cmp>
  bool Test(Cmp c, bool includeMin, bool includeMax) const {
    int lo = c(Min);
    if (includeMin ? lo < 0 : lo <= 0) {
      return false;
    }
    int hi = c(Max);
    return includeMax ? hi <= 0 : hi < 0;
  }
};

}  // namespace fw

template <typename T>
struct std::hash<fw::Range<T>> {
  std::size_t operator()(const fw::Range<T>& r) const { return r.GetHashCode(); }
};
