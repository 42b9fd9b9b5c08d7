/*
 * Collects UnRegister handles in a recyclable list on a component and invokes them when that
 * component is destroyed; the extension creates the component on first use.
 */
#include "framework/ui/AutoUnRegister.h"

#include <utility>

namespace fw {

void AutoUnRegisterComponent::Awake() { unRegisters_ = RecyclableList<UnRegister>::Create(); }

void AutoUnRegisterComponent::OnDestroy() {
  if (!unRegisters_) {
    return;
  }
  // A handle may dispose other entities; walk by index over a list nobody else changes now.
  for (std::size_t i = 0; i < unRegisters_->size(); ++i) {
    // Copied out before the call, so the running handle does not depend on its slot in the list.
    UnRegister handle = (*unRegisters_)[i];
    handle.Invoke();
  }
  unRegisters_.Dispose();
}

void AutoUnRegisterComponent::AddUnRegister(UnRegister unRegister) {
  // Covers a handle added while no list is held, such as before Awake.
  if (!unRegisters_) {
    unRegisters_ = RecyclableList<UnRegister>::Create();
  }
  unRegisters_->push_back(std::move(unRegister));
}

void AutoUnRegisterExtension::AddUnRegister(Entity& entity, UnRegister unRegister) {
  auto* component = entity.GetComponent<AutoUnRegisterComponent>();
  if (component == nullptr) {
    component = entity.AddComponent<AutoUnRegisterComponent>().get();
  }
  component->AddUnRegister(std::move(unRegister));
}

}  // namespace fw
