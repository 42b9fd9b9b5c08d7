#include "framework/kernel/TypeName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace fw {

std::string RuntimeFullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !demangled) {
    return type.name();
  }
  return demangled.get();
}

std::string RuntimeTypeName(const std::type_info& type) {
  const std::string full = RuntimeFullTypeName(type);
  return std::string(detail::StripScope(full));
}

}  // namespace fw
