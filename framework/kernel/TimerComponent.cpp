#include "framework/kernel/TimerComponent.h"

#include "framework/kernel/Log.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/EventSystem.h"

#include <fmt/format.h>

#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

namespace fw {

namespace {

void InvokeTimerHandler(std::int32_t type, TimerCallback args) {
  auto* events = EventSystem::Instance();
  if (events == nullptr) {
    throw std::logic_error("timer handlers need a registered EventSystem");
  }
  events->Invoke<TimerCallback>(type, std::move(args));
}

// A duration past the end of time waits for ever instead of wrapping into the past.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

}  // namespace

TimerComponent::TimerComponent() : minTime(std::numeric_limits<std::int64_t>::max()), life_(std::make_shared<int>(0)) {}

TimerComponent::~TimerComponent() = default;

void TimerComponent::Dispose() {
  life_.reset();
  std::vector<std::int64_t> ids;
  for (const auto& [expiry, same] : TimeId) ids.insert(ids.end(), same.begin(), same.end());
  // Taken out first: a resumed coroutine may call back into this service.
  auto actions = std::move(timerActions);
  timerActions.clear();
  TimeId.clear();
  minTime = std::numeric_limits<std::int64_t>::max();
  for (const std::int64_t id : ids) {
    auto it = actions.find(id);
    if (it == actions.end() || it->second.timerClass != TimerClass::OnceWaitTimer) continue;
    TimerAction& action = it->second;
    if (action.token) action.token->Remove(action.tokenAction);
    try {
      action.task.TrySetResult();
    } catch (...) {
      Log::Error(fmt::format("timer {0} failed: {1}", id, ToText(std::current_exception())));
    }
  }
}

std::int64_t TimerComponent::GetNow() const { return TimeHelper::MonotonicNow(); }

TimerAction TimerComponent::NewAction(TimerClass timerClass, std::int64_t time) {
  TimerAction action;
  action.Id = GetId();
  action.timerClass = timerClass;
  action.StartTime = GetNow();
  action.Time = time;
  return action;
}

std::int64_t TimerComponent::AddTimer(TimerAction action) {
  const std::int64_t id = action.Id;
  const std::int64_t expiry = SaturatingAdd(action.StartTime, action.Time);
  TimeId.Add(expiry, id);
  timerActions.insert_or_assign(id, std::move(action));
  if (expiry < minTime) {
    minTime = expiry;
  }
  return id;
}

std::int64_t TimerComponent::NewOnceTimer(std::int64_t duration, std::int32_t type, std::any args) {
  TimerAction action = NewAction(TimerClass::OnceTimer, duration);
  action.Object = std::move(args);
  action.Type = type;
  return AddTimer(std::move(action));
}

std::int64_t TimerComponent::NewRepeatedTimerInner(std::int64_t time, std::int32_t type, std::any args) {
  TimerAction action = NewAction(TimerClass::RepeatedTimer, time);
  action.Object = std::move(args);
  action.Type = type;
  return AddTimer(std::move(action));
}

std::int64_t TimerComponent::NewRepeatedTimer(std::int64_t time, std::int32_t type, std::any args) {
  if (time < 100) {
    Log::Error(fmt::format("time too small: {0}", time));
    return 0;
  }
  return NewRepeatedTimerInner(time, type, std::move(args));
}

std::int64_t TimerComponent::NewFrameTimer(std::int32_t type, std::any args) {
  return NewRepeatedTimerInner(0, type, std::move(args));
}

bool TimerComponent::Remove(std::int64_t id) {
  if (id == 0) {
    return false;
  }
  return timerActions.erase(id) > 0;
}

bool TimerComponent::Remove(std::int64_t* id) {
  if (id == nullptr) {
    return false;
  }
  const std::int64_t value = *id;
  *id = 0;
  return Remove(value);
}

KTask<> TimerComponent::WaitAsync(std::int64_t time, KCancellationTokenPtr cancellationToken) {
  if (!life_) {
    // Ending it at once could spin a loop that waits again without looking at its owner.
    return KTask<>::FromException(std::make_exception_ptr(std::logic_error("TimerComponent is disposed")));
  }
  if (time == 0 || (cancellationToken && cancellationToken->IsDispose())) {
    return KTask<>::FromResult();
  }
  KTask<> task = KTask<>::Create(true);
  TimerAction action = NewAction(TimerClass::OnceWaitTimer, time);
  action.task = task.Completer();
  const std::int64_t id = action.Id;
  if (cancellationToken) {
    // The cancel action ends the wait at once, inside the token's Cancel.
    std::weak_ptr<int> life = life_;
    auto completer = action.task;
    action.tokenAction = cancellationToken->Add([this, life, id, completer] {
      if (!life.expired() && Remove(id)) {
        completer.TrySetResult();
      }
    });
    action.token = std::move(cancellationToken);
  }
  AddTimer(std::move(action));
  return task;
}

KTask<> TimerComponent::WaitTillAsync(std::int64_t tillTime, KCancellationTokenPtr cancellationToken) {
  const std::int64_t now = GetNow();
  if (now >= tillTime) {
    return KTask<>::FromResult();
  }
  return WaitAsync(tillTime - now, std::move(cancellationToken));
}

KTask<> TimerComponent::WaitFrameAsync(KCancellationTokenPtr cancellationToken) {
  return WaitAsync(1, std::move(cancellationToken));
}

KVoid TimerComponent::WaitSync(TimerComponent* self, KCancellationTokenPtr token, std::function<void()> action) {
  const std::weak_ptr<int> life = self->life_;
  co_await self->WaitAsync(1, token);
  // Disposing ends the wait, and a pending timer never runs: the services it would call may be gone.
  if (life.expired()) co_return;
  action();
}

KCancellationTokenPtr TimerComponent::NewFrameTimerAsync(std::function<void()> action) {
  auto token = std::make_shared<KCancellationToken>();
  WaitSync(this, token, std::move(action));
  return token;
}

void TimerComponent::Run(TimerAction& action) {
  switch (action.timerClass) {
    case TimerClass::OnceTimer:
      InvokeTimerHandler(action.Type, TimerCallback{action.Object});
      break;
    case TimerClass::OnceWaitTimer:
      if (action.token) {
        action.token->Remove(action.tokenAction);
      }
      action.task.TrySetResult();
      break;
    case TimerClass::RepeatedTimer:
      // Scheduled again before the handler runs, counting from now: a late run shifts later ones.
      action.StartTime = GetNow();
      AddTimer(action);
      InvokeTimerHandler(action.Type, TimerCallback{action.Object});
      break;
    case TimerClass::None:
      break;
  }
}

void TimerComponent::RendererUpdate(float /*deltaTime*/) {
  if (TimeId.empty()) {
    return;
  }
  const std::int64_t now = GetNow();
  if (now < minTime) {
    return;
  }
  for (const auto& [expiry, ids] : TimeId) {
    if (expiry > now) {
      minTime = expiry;
      break;
    }
    timeOutTime.push_back(expiry);
  }
  for (const std::int64_t expiry : timeOutTime) {
    auto it = TimeId.find(expiry);
    if (it != TimeId.end()) {
      timeOutTimerIds.insert(timeOutTimerIds.end(), it->second.begin(), it->second.end());
      TimeId.erase(it);
    }
  }
  timeOutTime.clear();
  // Every due timer was collected before the first runs: one scheduled now waits for a later
  // update, one removed by an earlier callback of this pass is skipped.
  for (std::size_t i = 0; i < timeOutTimerIds.size(); ++i) {
    auto node = timerActions.extract(timeOutTimerIds[i]);
    if (node.empty()) {
      continue;
    }
    try {
      Run(node.mapped());
    } catch (const std::exception& e) {
      Log::Error(fmt::format("timer {0} failed: {1}", node.mapped().Id, e.what()));
    } catch (...) {
      Log::Error(fmt::format("timer {0} failed: unknown exception", node.mapped().Id));
    }
  }
  timeOutTimerIds.clear();
}

KTask<> KCancelationTokenHelper::CancelAfter(KCancellationTokenPtr token, std::int64_t afterTimeCancel) {
  if (!token) {
    throw std::invalid_argument("CancelAfter needs a token");
  }
  if (token->IsDispose()) {
    co_return;
  }
  auto* timers = TimerComponent::Instance();
  if (timers == nullptr) {
    throw std::logic_error("CancelAfter needs a registered TimerComponent");
  }
  co_await timers->WaitAsync(afterTimeCancel);
  if (!token->IsDispose()) {
    token->Cancel();
  }
}

}  // namespace fw
