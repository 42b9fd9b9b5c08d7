#pragma once

// Gathering the registered classes of code modules for the type registry.

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/kernel/TypeRegistry.h"

namespace fw {

// A code module: a named class list filled by the module's registration function. There is no
// run-time module scan, so "loaded modules" are the ones a caller passes in.
// Lifetime: a plain value that borrows its list, which must outlive it.
struct CodeModule {
  std::string name;
  const TypeList* types = nullptr;
};

// Stateless.
struct AssemblyHelper {
  using TypeMap = std::unordered_map<std::string, std::shared_ptr<const TypeInfo>>;

  // Every class of every module by full name, modules and classes in their given order; a later
  // class of the same full name replaces an earlier one. A null module is skipped.
  static TypeMap GetAssemblyTypes(std::span<const TypeList* const> args);
  static TypeMap GetAssemblyTypes(std::initializer_list<const TypeList*> args) {
    return GetAssemblyTypes(std::span<const TypeList* const>(args.begin(), args.size()));
  }

  // The first module whose name equals `name` exactly, skipping modules whose name begins with
  // "JetBrains"; nullptr when there is none.
  static const CodeModule* GetAssembly(const std::string& name, std::span<const CodeModule> loaded);
};

}  // namespace fw
