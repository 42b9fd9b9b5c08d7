#pragma once

// The game data's registration: its configuration tables in load order for the type registry,
// and the component kinds its node templates may carry. Start-up adds this list after the
// framework's.

#include "framework/kernel/TypeRegistry.h"

namespace game {

// Also registers the component kinds (RegisterGameDataComponentKinds).
void AddGameDataTypes(fw::TypeList& list);
// The ReferenceCollector template kind; calling it again does no harm.
void RegisterGameDataComponentKinds();

}  // namespace game
