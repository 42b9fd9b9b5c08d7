#include "framework/kernel/MainThreadSynchronizationContext.h"

#include <mutex>

namespace fw {

namespace {

// Workers read the main context here rather than through Instance(), a plain pointer that the
// main thread clears and whose object it frees.
std::mutex publishedLock;
std::weak_ptr<ThreadSynchronizationContext> published;

}  // namespace

MainThreadSynchronizationContext::MainThreadSynchronizationContext()
    : context_(std::make_shared<ThreadSynchronizationContext>()) {
  ThreadSynchronizationContext::SetCurrent(context_);
}

MainThreadSynchronizationContext::~MainThreadSynchronizationContext() { Unpublish(); }

void MainThreadSynchronizationContext::Register() {
  Singleton::Register();
  std::lock_guard guard(publishedLock);
  published = context_;
}

void MainThreadSynchronizationContext::Dispose() { Unpublish(); }

void MainThreadSynchronizationContext::Unpublish() {
  std::lock_guard guard(publishedLock);
  if (published.lock() == context_) {
    published.reset();
  }
}

std::shared_ptr<ThreadSynchronizationContext> MainThreadSynchronizationContext::MainContext() {
  std::lock_guard guard(publishedLock);
  return published.lock();
}

std::shared_ptr<ThreadSynchronizationContext> MainThreadSynchronizationContext::CurrentOrMain() {
  if (auto current = ThreadSynchronizationContext::Current()) {
    return current;
  }
  return MainContext();
}

void MainThreadSynchronizationContext::Update(float /*deltaTime*/) { context_->Update(); }

}  // namespace fw
