#pragma once

// Type names without run-time reflection: compile-time names parsed from the compiler's function
// signature, and run-time names of a dynamic type demangled from its type_info.

#include <string>
#include <string_view>
#include <typeinfo>

namespace fw {

namespace detail {

template <typename T>
constexpr std::string_view RawTypeSignature() {
  return __PRETTY_FUNCTION__;
}

// "... [with T = fw::Entity; ...]" -> "fw::Entity"
constexpr std::string_view ExtractTypeName(std::string_view signature) {
  constexpr std::string_view marker = "T = ";
  auto start = signature.find(marker);
  if (start == std::string_view::npos) {
    return signature;
  }
  start += marker.size();
  int depth = 0;
  auto end = start;
  for (; end < signature.size(); ++end) {
    const char c = signature[end];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (c == ']') {
      if (depth == 0) {
        break;
      }
      --depth;
    } else if (c == ';' && depth == 0) {
      break;
    }
  }
  return signature.substr(start, end - start);
}

// Drops the namespaces and enclosing classes of the outermost name, keeping template arguments.
constexpr std::string_view StripScope(std::string_view name) {
  int depth = 0;
  std::string_view::size_type cut = 0;
  for (std::string_view::size_type i = 0; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
      cut = i + 2;
      ++i;
    }
  }
  return name.substr(cut);
}

}  // namespace detail

// Full name with namespaces, e.g. "fw::Entity".
template <typename T>
constexpr std::string_view FullTypeName() {
  return detail::ExtractTypeName(detail::RawTypeSignature<T>());
}

// Simple name without namespaces, e.g. "Entity".
template <typename T>
constexpr std::string_view TypeName() {
  return detail::StripScope(FullTypeName<T>());
}

// Names of a dynamic type (typeid(*object)).
std::string RuntimeFullTypeName(const std::type_info& type);
std::string RuntimeTypeName(const std::type_info& type);

}  // namespace fw
