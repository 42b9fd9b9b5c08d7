#pragma once

// Keyed first-come, first-served locks between asynchronous methods. `Wait(type, key)` finishes
// with a `CoroutineLock` once the caller holds the pair; releasing it hands the pair to the next
// waiter at the next update phase, never inside the release. A request still waiting when its
// time-out passes fails with "coroutine is timeout!"; a hand-over that finds only settled or
// abandoned requests frees the key.
//
// Lifetime: the component is a service owned by `Game`; a `CoroutineLock` is a move-only value
// owned by the holder, released by `Dispose` or its destructor (a release after the component is
// gone does nothing).

#include "framework/kernel/KTask.h"
#include "framework/kernel/RingQueue.h"
#include "framework/kernel/Singleton.h"
#include "framework/kernel/TimerComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

namespace fw {

struct CoroutineLockType {
  static constexpr std::int32_t None = 0;
  static constexpr std::int32_t Location = 1;
  static constexpr std::int32_t ActorLocationSender = 2;
  static constexpr std::int32_t Mailbox = 3;
  static constexpr std::int32_t UnitId = 4;
  static constexpr std::int32_t DB = 5;
  static constexpr std::int32_t Resources = 6;
  static constexpr std::int32_t ResourcesLoader = 7;
  static constexpr std::int32_t Max = 100;
};

struct TimerCoreInvokeType {
  static constexpr std::int32_t CoroutineTimeout = 1;
};

class CoroutineLock {
 public:
  CoroutineLock() = default;
  CoroutineLock(std::int32_t type, std::int64_t key, std::int32_t level) : type_(type), key_(key), level_(level) {}
  CoroutineLock(CoroutineLock&& other) noexcept
      : type_(other.type_), key_(other.key_), level_(std::exchange(other.level_, 0)) {}
  CoroutineLock& operator=(CoroutineLock&& other) noexcept {
    if (this != &other) {
      Dispose();
      type_ = other.type_;
      key_ = other.key_;
      level_ = std::exchange(other.level_, 0);
    }
    return *this;
  }
  CoroutineLock(const CoroutineLock&) = delete;
  CoroutineLock& operator=(const CoroutineLock&) = delete;
  ~CoroutineLock() { Dispose(); }

  // Releases the pair; a second call does nothing.
  void Dispose() noexcept;

  bool IsHeld() const { return level_ != 0; }
  std::int32_t Type() const { return type_; }
  std::int64_t Key() const { return key_; }
  // 1 for the first holder of a free key, one more at each hand-over.
  std::int32_t Level() const { return level_; }

 private:
  std::int32_t type_ = 0;
  std::int64_t key_ = 0;
  std::int32_t level_ = 0;
};

// A queued request: settled once served or timed out.
class WaitCoroutineLock {
 public:
  explicit WaitCoroutineLock(KTaskCompleter<CoroutineLock> tcs) : tcs_(tcs) {}

  // Settled, or its waiter is gone.
  bool IsDisposed() const { return !tcs_.has_value() || !tcs_->IsPending(); }
  // Both refuse a settled request ("SetResult tcs is null" / "SetException tcs is null").
  // SetResult returns false when the waiter was gone, and the lock is then released again.
  bool SetResult(CoroutineLock lock);
  void SetException(std::exception_ptr error);

 private:
  std::optional<KTaskCompleter<CoroutineLock>> tcs_;
};

class CoroutineLockQueue {
 public:
  CoroutineLockQueue(std::int32_t type, std::int64_t key) : type_(type), key_(key) {}

  KTask<CoroutineLock> Wait(std::int32_t time);
  // Serves the first request still waiting; false if there was none.
  bool Notify(std::int32_t level);
  std::size_t Count() const { return queue_.size(); }

 private:
  std::int32_t type_;
  std::int64_t key_;
  // The original kept the current lock object; the holder owns it here, so only "held" is kept.
  bool held_ = false;
  RingQueue<std::shared_ptr<WaitCoroutineLock>> queue_;
};

class CoroutineLockQueueType {
 public:
  explicit CoroutineLockQueueType(std::int32_t type) : type_(type) {}

  KTask<CoroutineLock> Wait(std::int64_t key, std::int32_t time);
  void Notify(std::int64_t key, std::int32_t level);
  CoroutineLockQueue* Get(std::int64_t key);
  bool Contains(std::int64_t key) const { return coroutineLockQueues_.contains(key); }

 private:
  CoroutineLockQueue& New(std::int64_t key);
  void Remove(std::int64_t key) { coroutineLockQueues_.erase(key); }

  std::int32_t type_;
  std::unordered_map<std::int64_t, std::unique_ptr<CoroutineLockQueue>> coroutineLockQueues_;
};

class CoroutineLockComponent : public Singleton<CoroutineLockComponent>, public ISingletonUpdate {
 public:
  CoroutineLockComponent();

  // `coroutineLockType` from 0 to 99 (std::out_of_range otherwise); `time` <= 0 means no time-out.
  KTask<CoroutineLock> Wait(std::int32_t coroutineLockType, std::int64_t key, std::int32_t time = 60000);
  void RunNextCoroutine(std::int32_t coroutineLockType, std::int64_t key, std::int32_t level);
  void Update(float deltaTime) override;
  void Dispose() override;

  // The key has a queue: held, or waiting for its hand-over.
  bool IsLocked(std::int32_t coroutineLockType, std::int64_t key) const;

 private:
  struct HandOver {
    std::int32_t type;
    std::int64_t key;
    std::int32_t level;
  };
  void Notify(std::int32_t coroutineLockType, std::int64_t key, std::int32_t level);

  std::vector<CoroutineLockQueueType> list;
  RingQueue<HandOver> nextFrameRun;
};

// The time-out of a queued request, called by the timers under TimerCoreInvokeType::CoroutineTimeout.
class WaitCoroutineLockTimer : public ATimer<std::shared_ptr<WaitCoroutineLock>> {
 public:
  void Run(std::shared_ptr<WaitCoroutineLock> waitCoroutineLock) override;
};

// Adds the kernel's timer handler for lock time-outs to a registration list.
void AddCoroutineLockTypes(TypeList& list);

}  // namespace fw
