#pragma once

// Text to bytes and back, human-readable sizes, and text forms of arrays and lists.

#include <cstdint>
#include <optional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "framework/util/ByteHelper.h"

namespace fw {

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// An element's own text form; an absent element (null pointer, empty optional) gives "".
template <typename T>
std::string ElementText(const T& value) {
  if constexpr (std::is_pointer_v<T> || IsOptional<T>::value) {
    return value ? ElementText(*value) : std::string();
  } else if constexpr (requires { value.get(); value.operator bool(); }) {
    return value ? ElementText(*value) : std::string();
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else {
    return fmt::format("{}", value);
  }
}

}  // namespace detail

// Stateless helpers; the platform's default encoding is UTF-8.
struct StringHelper {
  static Bytes ToBytes(std::string_view str) { return Bytes(str.begin(), str.end()); }
  static Bytes ToByteArray(std::string_view str) { return ToBytes(str); }
  static Bytes ToUtf8(std::string_view str) { return ToBytes(str); }

  // Pairs of hexadecimal digits of either case; an odd length is refused with
  // "The binary key cannot have an odd number of digits: {0}", a non-hex pair naming the pair.
  static Bytes HexToBytes(std::string_view hexString);

  // One decimal and "KB", "MB" or "GB", e.g. "1.0MB"; an integer part of 0 is not written (".5KB").
  static std::string FormatSizeBytes(std::int64_t bytes);

  // " [1, 2, 3]"; an absent array gives "".
  template <typename T>
  static std::string ArrayToString(const std::vector<T>* args) {
    return args ? ArrayToString(*args, 0, args->size()) : std::string();
  }
  template <typename T>
  static std::string ArrayToString(const std::vector<T>& args) {
    return ArrayToString(args, 0, args.size());
  }
  template <typename T>
  static std::string ArrayToString(const std::vector<T>* args, std::size_t index, std::size_t count) {
    return args ? ArrayToString(*args, index, count) : std::string();
  }
  // `count` elements from `index`; a range outside the array is refused with std::out_of_range.
  template <typename T>
  static std::string ArrayToString(const std::vector<T>& args, std::size_t index, std::size_t count) {
    if (index > args.size() || count > args.size() - index) {
      throw std::out_of_range("ArrayToString: range " + std::to_string(index) + "+" + std::to_string(count) +
                              " outside array of " + std::to_string(args.size()));
    }
    std::string out = " [";
    for (std::size_t i = index; i < index + count; ++i) {
      if (i != index) {
        out += ", ";
      }
      out += detail::ElementText(args[i]);
    }
    out += "]";
    return out;
  }

  // "1,2,3," (every element followed by a comma); an empty list gives "".
  template <typename T>
  static std::string ListToString(const std::vector<T>& list) {
    std::string out;
    for (const auto& e : list) {
      out += detail::ElementText(e);
      out += ',';
    }
    return out;
  }
};

}  // namespace fw
