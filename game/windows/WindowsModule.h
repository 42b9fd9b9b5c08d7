#pragma once

// The game windows' registration: every window and cell class with its template, flags and
// layer, and the event handlers that reach windows, in order. Start-up adds this list after the
// game data's and the services'; it also installs the handler through which the ads manager
// opens the no-network notice.

#include "framework/kernel/TypeRegistry.h"

namespace game {

void AddGameWindowTypes(fw::TypeList& list);
// The ads manager's no-network handler: opens Window_NoHasNetwork on the root scene.
void InstallNoNetworkNotice();
// The line level's hooks for the tutorial's guide window.
void InstallGuideHooks();
// The template and material kinds of the windows; calling it again does no harm.
void RegisterGameWindowKinds();

}  // namespace game
