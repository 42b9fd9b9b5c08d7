#pragma once

// Frame-driven timers: once and repeated timers that call a numbered invoke handler with an
// argument, and once-wait timers that complete a task (every awaitable delay of the system).
// Timers fire in the renderer phase at the first frame whose reading of the monotonic clock
// (`TimeHelper::MonotonicNow`) has reached their expiry, in order of expiry and, at equal expiry,
// in the order they were scheduled. A callback that throws is logged at error level and the rest
// of the pass still runs.
//
// Lifetime: a service owned by `Game`. Disposing it ends every pending wait at once, as a cancel
// would (normally, not with an error), so an awaiting coroutine resumes, finds its owner gone and
// lets go of what its frame holds; a wait left pending would keep that frame for ever. Once and
// repeated timers still pending then never run; cancel actions left on tokens do nothing, and a
// wait asked of a disposed service fails at once.

#include "framework/kernel/AInvokeHandler.h"
#include "framework/kernel/KCancellationToken.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/MultiMap.h"
#include "framework/kernel/Singleton.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fw {

enum class TimerClass : std::int32_t { None = 0, OnceTimer = 1, OnceWaitTimer = 2, RepeatedTimer = 3 };

// The argument that reaches a timer's handler.
struct TimerCallback {
  std::any Args;
};

// One live timer. The map of live timers holds it by value; a wait keeps its task's completer and
// the token action that would end it early.
struct TimerAction {
  std::int64_t Id = 0;
  TimerClass timerClass = TimerClass::None;
  std::any Object;
  KTaskCompleter<> task;
  std::int64_t StartTime = 0;
  std::int64_t Time = 0;
  std::int32_t Type = 0;
  KCancellationTokenPtr token;
  KCancellationToken::ActionId tokenAction = 0;
};

// Base of timer handlers: `Run` receives the timer's argument as a T, or a default T when the
// argument is not a T.
template <typename T>
class ATimer : public AInvokeHandler<TimerCallback> {
 public:
  void Handle(TimerCallback a) override {
    if (auto* value = std::any_cast<T>(&a.Args)) {
      Run(*value);
    } else {
      Run(T{});
    }
  }
  virtual void Run(T t) = 0;
};

class TimerComponent : public Singleton<TimerComponent>, public ISingletonRendererUpdate {
 public:
  TimerComponent();
  ~TimerComponent() override;

  std::int64_t NewOnceTimer(std::int64_t duration, std::int32_t type, std::any args);
  // Refuses an interval below 100 ms: logs "time too small: {0}" and returns 0.
  std::int64_t NewRepeatedTimer(std::int64_t time, std::int32_t type, std::any args);
  // Calls the handler once in every renderer update.
  std::int64_t NewFrameTimer(std::int32_t type, std::any args);

  // False for 0 or an id that is not live.
  bool Remove(std::int64_t id);
  // Sets `*id` to 0 first, then removes.
  bool Remove(std::int64_t* id);

  // Finishes `time` ms from now, or at once (normally, not with an error) when the token is
  // cancelled or this service is disposed; ask the token or the owner to tell them apart. A token
  // already cancelled finishes at once. Asked of a disposed service, fails with
  // std::logic_error "TimerComponent is disposed".
  KTask<> WaitAsync(std::int64_t time, KCancellationTokenPtr cancellationToken = nullptr);
  // `tillTime` is a reading of the timers' clock (`GetNow`).
  KTask<> WaitTillAsync(std::int64_t tillTime, KCancellationTokenPtr cancellationToken = nullptr);
  KTask<> WaitFrameAsync(KCancellationTokenPtr cancellationToken = nullptr);
  // Runs `action` once after a 1 ms wait; cancelling the returned token runs it at once.
  KCancellationTokenPtr NewFrameTimerAsync(std::function<void()> action);

  void RendererUpdate(float deltaTime) override;
  // Ends the pending waits, in expiry order, inside this call; the other timers never run.
  void Dispose() override;

  // The timers' clock: monotonic milliseconds.
  std::int64_t GetNow() const;

  std::size_t Count() const { return timerActions.size(); }

 private:
  std::int64_t GetId() { return ++idGenerator; }
  // A timer of `timerClass` with a fresh id that starts now and runs after `time`.
  TimerAction NewAction(TimerClass timerClass, std::int64_t time);
  std::int64_t AddTimer(TimerAction action);
  void Run(TimerAction& action);
  std::int64_t NewRepeatedTimerInner(std::int64_t time, std::int32_t type, std::any args);
  static KVoid WaitSync(TimerComponent* self, KCancellationTokenPtr token, std::function<void()> action);

  MultiMap<std::int64_t, std::int64_t> TimeId;
  std::vector<std::int64_t> timeOutTime;
  std::vector<std::int64_t> timeOutTimerIds;
  std::unordered_map<std::int64_t, TimerAction> timerActions;
  std::int64_t idGenerator = 0;
  std::int64_t minTime;
  // Token actions hold a weak reference, so a cancel after this component is gone does nothing.
  std::shared_ptr<int> life_;
};

// Cancels `token` after `afterTimeCancel` ms unless it was cancelled before; the task finishes
// after the delay either way.
class KCancelationTokenHelper {
 public:
  static KTask<> CancelAfter(KCancellationTokenPtr token, std::int64_t afterTimeCancel);
};

}  // namespace fw
