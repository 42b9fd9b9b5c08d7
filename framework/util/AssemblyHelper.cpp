/*
 * Merges class lists into one map by full name, and finds a module by name among those the caller
 * passes.
 */
#include "framework/util/AssemblyHelper.h"

namespace fw {

AssemblyHelper::TypeMap AssemblyHelper::GetAssemblyTypes(std::span<const TypeList* const> args) {
  TypeMap types;
  for (const TypeList* module : args) {
    if (module == nullptr) {
      continue;
    }
    for (const auto& [fullName, info] : module->Entries()) {
      types[fullName] = info;
    }
  }
  return types;
}

const CodeModule* AssemblyHelper::GetAssembly(const std::string& name, std::span<const CodeModule> loaded) {
  for (const auto& module : loaded) {
    if (module.name.rfind("JetBrains", 0) == 0) {
      continue;
    }
    if (module.name == name) {
      // Points into the caller's storage, so it is valid just as long as that element is.
      return &module;
    }
  }
  return nullptr;
}

}  // namespace fw
