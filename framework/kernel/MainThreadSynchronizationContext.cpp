#include "framework/kernel/MainThreadSynchronizationContext.h"

namespace fw {

MainThreadSynchronizationContext::MainThreadSynchronizationContext()
    : context_(std::make_shared<ThreadSynchronizationContext>()) {
  ThreadSynchronizationContext::SetCurrent(context_);
}

void MainThreadSynchronizationContext::Update(float /*deltaTime*/) { context_->Update(); }

}  // namespace fw
