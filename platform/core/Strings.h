#pragma once

// Small text helpers every layer shares.

#include <string_view>

namespace host {

// `s` without the ASCII white space (space, tab, line feed, carriage return, form feed,
// vertical tab) at either end.
constexpr std::string_view TrimSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace host
