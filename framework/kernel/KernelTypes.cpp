/*
 * Fills the kernel's type list by passing it to AddCoroutineLockTypes.
 */
#include "framework/kernel/KernelTypes.h"

#include "framework/kernel/CoroutineLockComponent.h"

namespace fw {

void AddKernelTypes(TypeList& list) { AddCoroutineLockTypes(list); }

}  // namespace fw
