/*
 * Grants keyed locks in request order and passes each on through a deferred queue. Wait goes from
 * the component to the type's table and on to the key's queue, which grants at once or stores a
 * request. Releasing a lock only records a hand-over; Update later sends it down the same path to
 * serve the next pending request or erase the queue. A queue's existence is therefore what marks a
 * key as locked.
 */
#include "framework/kernel/CoroutineLockComponent.h"

#include "framework/kernel/AInvokeHandler.h"
#include "framework/kernel/Log.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

namespace fw {

// ---- CoroutineLock / WaitCoroutineLock -----------------------------------------------------------

void CoroutineLock::Dispose() noexcept {
  if (level_ == 0) {
    return;
  }
  // Zeroed before anything else, so a repeated Dispose returns at the top and one lock queues at
  // most one hand-over. Type and key are still needed for the call below and are reset last.
  const std::int32_t level = std::exchange(level_, 0);
  if (auto* component = CoroutineLockComponent::Instance(); component != nullptr && !component->IsDisposed()) {
    // Dispose is noexcept and also runs from the destructor, so an exception leaving it would end
    // the program.
    try {
      component->RunNextCoroutine(type_, key_, level + 1);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("coroutine lock release failed: {0}", e.what()));
    }
  }
  type_ = 0;
  key_ = 0;
}

bool WaitCoroutineLock::SetResult(CoroutineLock lock) {
  if (!tcs_) {
    throw std::runtime_error("SetResult tcs is null");
  }
  // Settled before the waiter resumes, so that its code sees the request as served.
  const auto tcs = *std::exchange(tcs_, std::nullopt);
  return tcs.TrySetResult(std::move(lock));
}

void WaitCoroutineLock::SetException(std::exception_ptr error) {
  if (!tcs_) {
    throw std::runtime_error("SetException tcs is null");
  }
  const auto tcs = *std::exchange(tcs_, std::nullopt);
  tcs.TrySetException(std::move(error));
}

// ---- CoroutineLockQueue / CoroutineLockQueueType -------------------------------------------------

KTask<CoroutineLock> CoroutineLockQueue::Wait(std::int32_t time) {
  // Nothing sets held_ back to false: a key becomes free by erasing its queue, and the next Wait
  // builds a new one. The first caller gets a finished task and needs no timer, even when a
  // time-out was given.
  if (!held_) {
    held_ = true;
    return KTask<CoroutineLock>::FromResult(CoroutineLock(type_, key_, 1));
  }
  // Looked up and checked before the request is queued, so the throw leaves the queue as it was.
  auto* timers = time > 0 ? TimerComponent::Instance() : nullptr;
  if (time > 0 && timers == nullptr) {
    throw std::logic_error("coroutine lock time-outs need a registered TimerComponent");
  }
  auto task = KTask<CoroutineLock>::Create(true);
  auto request = std::make_shared<WaitCoroutineLock>(task.Completer());
  queue_.push_back(request);
  if (timers != nullptr) {
    // Left in place when the request is served earlier: it then finds the request settled.
    timers->NewOnceTimer(time, TimerCoreInvokeType::CoroutineTimeout, request);
  }
  return task;
}

// Timed-out requests stay in the queue until they are popped and skipped here, so Count may be
// above zero although nobody is waiting. With a timed-out A ahead of a pending B, A is discarded
// and B gets the lock.
bool CoroutineLockQueue::Notify(std::int32_t level) {
  while (!queue_.empty()) {
    auto request = queue_.pop_front();
    if (request->IsDisposed()) {
      continue;
    }
    // A waiter that vanished meanwhile drops the lock, whose release queues the next hand-over.
    request->SetResult(CoroutineLock(type_, key_, level));
    return true;
  }
  return false;
}

CoroutineLockQueue* CoroutineLockQueueType::Get(std::int64_t key) {
  auto it = coroutineLockQueues_.find(key);
  return it == coroutineLockQueues_.end() ? nullptr : it->second.get();
}

// Replaces whatever queue the key has, so it may be called only after Get returned null; otherwise
// the held state and the waiters would be lost.
CoroutineLockQueue& CoroutineLockQueueType::New(std::int64_t key) {
  auto& slot = coroutineLockQueues_[key];
  slot = std::make_unique<CoroutineLockQueue>(type_, key);
  return *slot;
}

KTask<CoroutineLock> CoroutineLockQueueType::Wait(std::int64_t key, std::int32_t time) {
  CoroutineLockQueue* queue = Get(key);
  if (queue == nullptr) {
    queue = &New(key);
  }
  return queue->Wait(time);
}

// Say A holds a key at level 1 and B waits. A's release arrives here with level 2 and B is served.
// B's release arrives with level 3, finds the queue empty and removes the key.
void CoroutineLockQueueType::Notify(std::int64_t key, std::int32_t level) {
  auto it = coroutineLockQueues_.find(key);
  if (it == coroutineLockQueues_.end()) {
    return;
  }
  // Kept alive through the hand-over: the resumed holder may request other keys of this type.
  CoroutineLockQueue* queue = it->second.get();
  if (queue->Count() == 0 || !queue->Notify(level)) {
    // Nobody (left) to serve: the key is free again and its next holder starts at level 1.
    Remove(key);
  }
}

// ---- CoroutineLockComponent ----------------------------------------------------------------------

CoroutineLockComponent::CoroutineLockComponent() {
  list.reserve(CoroutineLockType::Max);
  // The position in the list is the lock type, which lets the other methods index by type after a
  // range check.
  for (std::int32_t i = 0; i < CoroutineLockType::Max; ++i) {
    list.emplace_back(i);
  }
}

KTask<CoroutineLock> CoroutineLockComponent::Wait(std::int32_t coroutineLockType, std::int64_t key,
                                                  std::int32_t time) {
  if (coroutineLockType < 0 || coroutineLockType >= static_cast<std::int32_t>(list.size())) {
    throw std::out_of_range(fmt::format("coroutine lock type out of range: {0}", coroutineLockType));
  }
  return list[static_cast<std::size_t>(coroutineLockType)].Wait(key, time);
}

void CoroutineLockComponent::RunNextCoroutine(std::int32_t coroutineLockType, std::int64_t key, std::int32_t level) {
  // Tested for equality, so a chain of hand-overs warns once and not at each later level. The
  // first release passes 2, so 100 is reached on the 99th release without the key becoming free.
  if (level == 100) {
    Log::Warning(fmt::format("too much coroutine level: {0} {1}", coroutineLockType, key));
  }
  nextFrameRun.push_back(HandOver{coroutineLockType, key, level});
}

void CoroutineLockComponent::Notify(std::int32_t coroutineLockType, std::int64_t key, std::int32_t level) {
  if (coroutineLockType < 0 || coroutineLockType >= static_cast<std::int32_t>(list.size())) {
    return;
  }
  list[static_cast<std::size_t>(coroutineLockType)].Notify(key, level);
}

void CoroutineLockComponent::Update(float /*deltaTime*/) {
  // Hand-overs queued by holders that release at once are served in this same pass.
  while (!nextFrameRun.empty()) {
    // Taken out by value before Notify, because a resumed holder may release at once and push onto
    // this same queue.
    const HandOver next = nextFrameRun.pop_front();
    // Caught per entry, so one failing hand-over does not keep the remaining ones from being
    // served.
    try {
      Notify(next.type, next.key, next.level);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("coroutine lock hand-over failed: {0}", e.what()));
    }
  }
}

void CoroutineLockComponent::Dispose() {
  // With the list empty, the range checks reject every type: Wait throws, Notify returns and
  // IsLocked gives false.
  list.clear();
  nextFrameRun.clear();
}

bool CoroutineLockComponent::IsLocked(std::int32_t coroutineLockType, std::int64_t key) const {
  if (coroutineLockType < 0 || coroutineLockType >= static_cast<std::int32_t>(list.size())) {
    return false;
  }
  return list[static_cast<std::size_t>(coroutineLockType)].Contains(key);
}

// ---- time-out ------------------------------------------------------------------------------------

void WaitCoroutineLockTimer::Run(std::shared_ptr<WaitCoroutineLock> waitCoroutineLock) {
  // The timer is not cancelled when the lock is granted, so it can fire for a settled request;
  // SetException would throw on one that was already served.
  if (!waitCoroutineLock || waitCoroutineLock->IsDisposed()) {
    return;
  }
  waitCoroutineLock->SetException(std::make_exception_ptr(std::runtime_error("coroutine is timeout!")));
}

// Registers the handler under the same number that CoroutineLockQueue::Wait passes to
// NewOnceTimer; the two must match for a time-out to reach it.
void AddCoroutineLockTypes(TypeList& list) {
  list.Add<WaitCoroutineLockTimer>(InvokeAttribute(TimerCoreInvokeType::CoroutineTimeout));
}

}  // namespace fw
