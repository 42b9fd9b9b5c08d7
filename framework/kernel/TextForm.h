#pragma once

// The system's text form of a value, shared by the log and the containers' ToString: strings as
// they stand, numbers locale-independent, booleans "True"/"False", empty pointers as empty text,
// exceptions by their message, objects by their ToString().

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace fw {

template <typename T>
concept HasToString = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};

void AppendExceptionText(std::string& out, const std::exception_ptr& error);

template <typename T>
void AppendText(std::string& out, const T& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    // an absent item adds nothing
  } else if constexpr (std::is_same_v<D, bool>) {
    out += value ? "True" : "False";
  } else if constexpr (std::is_same_v<D, char>) {
    out += value;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    if constexpr (std::is_pointer_v<D>) {
      if (value == nullptr) {
        return;
      }
    }
    out += std::string_view(value);
  } else if constexpr (std::is_same_v<D, std::exception_ptr>) {
    AppendExceptionText(out, value);
  } else if constexpr (std::is_base_of_v<std::exception, D>) {
    out += value.what();
  } else if constexpr (HasToString<D>) {
    out += value.ToString();
  } else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) {
    if constexpr (std::is_enum_v<D>) {
      fmt::format_to(std::back_inserter(out), "{}", static_cast<std::underlying_type_t<D>>(value));
    } else {
      fmt::format_to(std::back_inserter(out), "{}", value);
    }
  } else if constexpr (requires {
                         value == nullptr;
                         *value;
                       }) {
    // raw and smart pointers: empty gives empty text, otherwise the pointee's text form
    if (value != nullptr) {
      AppendText(out, *value);
    }
  } else if constexpr (requires {
                         value.has_value();
                         *value;
                       }) {
    if (value.has_value()) {
      AppendText(out, *value);
    }
  } else if constexpr (fmt::is_formattable<D>::value) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else {
    static_assert(sizeof(D) == 0, "type has no text form: give it a ToString()");
  }
}

template <typename T>
std::string ToText(const T& value) {
  std::string out;
  AppendText(out, value);
  return out;
}

}  // namespace fw
