#include "framework/kernel/MainThreadSynchronizationContext.h"

namespace fw {

MainThreadSynchronizationContext::MainThreadSynchronizationContext()
    : context_(std::make_shared<ThreadSynchronizationContext>()) {
  ThreadSynchronizationContext::SetCurrent(context_);
}

std::shared_ptr<ThreadSynchronizationContext> MainThreadSynchronizationContext::CurrentOrMain() {
  if (auto current = ThreadSynchronizationContext::Current()) {
    return current;
  }
  if (auto* service = Instance()) {
    return service->Context();
  }
  return nullptr;
}

void MainThreadSynchronizationContext::Update(float /*deltaTime*/) { context_->Update(); }

}  // namespace fw
