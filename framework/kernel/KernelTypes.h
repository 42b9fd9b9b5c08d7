#pragma once

#include "framework/kernel/TypeRegistry.h"

namespace fw {

// The kernel's own registration list: the classes whose attributes the event bus must know.
// Start-up adds it first, before the other framework layers' lists and the game's.
void AddKernelTypes(TypeList& list);

}  // namespace fw
