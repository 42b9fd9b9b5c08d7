#pragma once

#include "framework/async/Executors.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"

namespace testing_support {

// A fresh host frame loop with the main-thread executors and no asset system left from before.
inline void StartHost() {
  host::Application::Reset();
  fw::Executors::Reset();
  fw::Executors::Create(true, true);
  host::AssetSystem::Destroy();
}

// Ends what StartHost began; the asset system and its settings are the fixture's to put back.
inline void StopHost() {
  host::Application::Reset();
  fw::Executors::Reset();
}

}  // namespace testing_support
