#include "framework/res/AutoFreePool.h"

namespace fw {

void AutoFreePoolComponent::OnDestroy() {
  auto objects = std::move(needFreeObj_);
  needFreeObj_.clear();
  for (auto& [ptr, free] : objects) {
    free();
  }
}

}  // namespace fw
