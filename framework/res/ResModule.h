#pragma once

// The resource layer's registration: its classes for the type registry, and the managers it
// gives every non-root scene (a ResComponent, then a PrefabPool named "<scene type>_PrefabPool").
// Start-up calls InstallSceneManagers before the UI layer installs its own, so the order of the
// three managers is kept.

#include "framework/kernel/TypeRegistry.h"

namespace fw {

class ResModule {
 public:
  ResModule() = delete;
  static void InstallSceneManagers();
  static void Register(TypeList& types);
};

}  // namespace fw
