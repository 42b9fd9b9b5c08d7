#pragma once

// Bit-flag arithmetic on any enumeration and lookups over registered member lists.
// Static helpers; they keep no state.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/util/Reflect.h"

namespace fw {

struct EnumExtension {
  // The bit pattern of v widened with zeros, also for signed storage (an 8-bit 0x80 gives 128).
  template <class TEnum>
  static std::uint64_t Bits(TEnum v) {
    static_assert(std::is_enum_v<TEnum>);
    using U = std::make_unsigned_t<std::underlying_type_t<TEnum>>;
    return static_cast<std::uint64_t>(static_cast<U>(v));
  }

  // At least one set bit in common; not "every bit of rhs is set in lhs".
  template <class TEnum>
  static bool Contains(TEnum lhs, TEnum rhs) {
    return (Bits(lhs) & Bits(rhs)) != 0;
  }

  template <class TEnum>
  static std::uint64_t AddFlag(TEnum lhs, TEnum rhs) {
    return Bits(lhs) | Bits(rhs);
  }

  template <class TEnum>
  static std::uint64_t RemoveFlag(TEnum lhs, TEnum rhs) {
    return Bits(lhs) & ~Bits(rhs);
  }
};

struct EnumHelper {
  // Position of value among T's members in ascending unsigned order; -1 when no member has it.
  // Members sharing a value count once.
  template <RegisteredEnum T>
  static int EnumIndex(T value) {
    std::vector<std::uint64_t> bits;
    for (const auto& e : EnumInfo<T>().Entries()) {
      bits.push_back(EnumExtension::Bits(e.value));
    }
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    auto it = std::find(bits.begin(), bits.end(), EnumExtension::Bits(value));
    return it == bits.end() ? -1 : static_cast<int>(it - bits.begin());
  }

  // The member with exactly this name; T's zero value otherwise (numbers are not names).
  template <RegisteredEnum T>
  static T FromString(std::string_view str) {
    return EnumInfo<T>().FromName(str).value_or(T{});
  }
};

}  // namespace fw
