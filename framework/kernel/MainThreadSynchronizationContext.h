#pragma once

// The service that owns the main thread's synchronisation context: it installs the context as the
// main thread's current one when created and drains it in every update pass.
//
// Lifetime: owned by `Game`; worker threads keep `Context()` (a shared_ptr), never the service,
// and reach it through `MainContext()`, which is safe on any thread.

#include <memory>

#include "framework/kernel/Singleton.h"
#include "framework/kernel/ThreadSynchronizationContext.h"

namespace fw {

class MainThreadSynchronizationContext : public Singleton<MainThreadSynchronizationContext>,
                                         public ISingletonUpdate {
 public:
  MainThreadSynchronizationContext();
  ~MainThreadSynchronizationContext() override;

  void Register() override;
  void Dispose() override;

  void Update(float deltaTime) override;

  void Post(ThreadSynchronizationContext::Action action) { context_->Post(std::move(action)); }
  void Post(std::function<void(void*)> callback, void* state) { context_->Post(std::move(callback), state); }

  const std::shared_ptr<ThreadSynchronizationContext>& Context() const { return context_; }

  // The context of the registered service, from any thread; null once it is disposed.
  static std::shared_ptr<ThreadSynchronizationContext> MainContext();
  // The calling thread's current context, else the main thread's; null when there is neither.
  static std::shared_ptr<ThreadSynchronizationContext> CurrentOrMain();

 private:
  void Unpublish();

  std::shared_ptr<ThreadSynchronizationContext> context_;
};

}  // namespace fw
