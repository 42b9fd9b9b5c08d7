#pragma once

// Pooled awaitable tasks for the main thread.
//
// A `KTask<T>` (`KTask<>` has no result) is a coroutine that starts at once on the caller's stack,
// or a task made with `Create` that somebody completes through a `KTaskCompleter`. Whoever
// completes a task resumes the awaiting code on its own stack before the completing call returns;
// there is no scheduler. Completion states come from a pool per result type and are reached by
// completers through generation-checked slots, so a stale completer never touches a reused state.
//
// Sections: errors and the handler list · pooled state · KTaskCompleter · KTask · promises ·
// KVoid and KTaskCompleted · definitions.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace fw {

enum class AwaiterStatus : std::uint8_t { Pending = 0, Succeeded = 1, Faulted = 2 };

// Completing a finished task, or using an empty task.
class KTaskInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Taking the outcome of a pending task.
class KTaskNotSupported : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kTaskAlreadyCompleted = "TaskT_TransitionToFinal_AlreadyCompleted";

// The handlers that receive failures nobody awaits, called in the order they were added. With no
// handler installed, a failure is written to standard error so that it is never lost. A handler
// that throws is reported the same way and the next handler still runs.
// Lifetime: one process-wide list (`KTask<>::ExceptionHandler`), used on the main thread only.
class KTaskExceptionHandlerList {
 public:
  using Handler = std::function<void(std::exception_ptr)>;
  using HandlerId = std::uint64_t;

  HandlerId Add(Handler handler);
  bool Remove(HandlerId id);
  void Clear();
  std::size_t Count() const { return handlers_.size(); }
  void Invoke(std::exception_ptr error) const;

 private:
  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId nextId_ = 0;
};

struct KTaskBase {
  static inline KTaskExceptionHandlerList ExceptionHandler;
};

template <typename T = void>
class KTask;
template <typename T = void>
class KTaskCompleter;
class KVoid;
class KTaskCompleted;

namespace detail {

template <typename T>
struct KTaskValue {
  std::optional<T> value;
};
template <>
struct KTaskValue<void> {};

template <typename T>
struct KTaskState : KTaskValue<T> {
  AwaiterStatus status = AwaiterStatus::Pending;
  bool fromPool = false;
  std::uint32_t slot = 0;
  // The one continuation: an awaiting coroutine, or an action registered through OnCompleted.
  std::coroutine_handle<> continuation;
  std::function<void()> action;
  std::exception_ptr error;
};

// Per result type: up to 1001 spare states, and the slot table that lets completers
// check that the state they point to is still the one they were given. Constant-initialised and
// trivially destructible, so it needs no guard on use and is still there for tasks released
// during exit.
template <typename T>
class KTaskPool {
 public:
  using State = KTaskState<T>;
  static constexpr std::uint32_t kMaxPooled = 1001;

  static KTaskPool& Instance() noexcept { return instance_; }

  // A state keeps its slot while it lives, pooled or not, so taking one from the pool and giving
  // it back only moves the slot's generation on.
  State* Acquire(bool fromPool) {
    if (fromPool && count_ > 0) {
      return spare_[--count_];
    }
    return Make(fromPool);
  }

  // The state's owner is done with it: pooled states are reset and kept while there is room.
  void Release(State* state) noexcept {
    ++slots_[state->slot].generation;
    if (!state->fromPool || count_ >= kMaxPooled) {
      Drop(state);
      return;
    }
    state->status = AwaiterStatus::Pending;
    state->continuation = {};
    if (state->action) {
      state->action = nullptr;
    }
    if (state->error) {
      state->error = nullptr;
    }
    if constexpr (!std::is_void_v<T>) {
      state->value.reset();
    }
    spare_[count_++] = state;
  }

  std::uint32_t GenerationOf(const State* state) const noexcept { return slots_[state->slot].generation; }

  State* Resolve(std::uint32_t slot, std::uint32_t generation) const noexcept {
    if (slot >= slotCount_ || slots_[slot].generation != generation) {
      return nullptr;
    }
    return slots_[slot].state;
  }

  std::size_t PooledCount() const noexcept { return count_; }

 private:
  struct Slot {
    std::uint32_t generation = 1;
    State* state = nullptr;
  };

  constexpr KTaskPool() = default;

  // The slow paths, out of line so that taking and giving back a spare stay small.
  [[gnu::noinline]] State* Make(bool fromPool) {
    State* state = new State();
    state->fromPool = fromPool;
    std::uint32_t slot;
    if (freeCount_ > 0) {
      slot = freeSlots_[--freeCount_];
    } else {
      if (slotCount_ == slotCapacity_) {
        GrowSlots();
      }
      slot = slotCount_++;
      slots_[slot] = Slot{};
    }
    slots_[slot].state = state;
    state->slot = slot;
    return state;
  }

  [[gnu::noinline]] void Drop(State* state) noexcept {
    slots_[state->slot].state = nullptr;
    freeSlots_[freeCount_++] = state->slot;
    delete state;
  }

  void GrowSlots() {
    const std::uint32_t capacity = slotCapacity_ == 0 ? 64 : slotCapacity_ * 2;
    auto* slots = new Slot[capacity];
    auto* freeSlots = new std::uint32_t[capacity];
    for (std::uint32_t i = 0; i < slotCount_; ++i) {
      slots[i] = slots_[i];
    }
    for (std::uint32_t i = 0; i < freeCount_; ++i) {
      freeSlots[i] = freeSlots_[i];
    }
    delete[] slots_;
    delete[] freeSlots_;
    slots_ = slots;
    freeSlots_ = freeSlots;
    slotCapacity_ = capacity;
  }

  static KTaskPool instance_;

  Slot* slots_ = nullptr;
  std::uint32_t* freeSlots_ = nullptr;
  std::uint32_t slotCount_ = 0;
  std::uint32_t slotCapacity_ = 0;
  std::uint32_t freeCount_ = 0;
  // Last in, first out: the state given back last is the one still in the cache. Which spare is
  // handed out is not observable, as completers are checked by generation.
  State* spare_[kMaxPooled] = {};
  std::uint32_t count_ = 0;
};

template <typename T>
constinit KTaskPool<T> KTaskPool<T>::instance_{};

template <typename T>
void RunContinuation(KTaskState<T>* state) {
  // The resumed code may take the result and recycle the state: touch nothing after this.
  if (auto next = std::exchange(state->continuation, {})) {
    next.resume();
  } else if (state->action) {
    auto action = std::move(state->action);
    state->action = nullptr;
    action();
  }
}

template <typename T, typename... Args>
void Succeed(KTaskState<T>* state, Args&&... args) {
  if (state->status != AwaiterStatus::Pending) {
    throw KTaskInvalidOperation(kTaskAlreadyCompleted);
  }
  if constexpr (!std::is_void_v<T>) {
    state->value.emplace(std::forward<Args>(args)...);
  }
  state->status = AwaiterStatus::Succeeded;
  RunContinuation(state);
}

template <typename T>
void Fail(KTaskState<T>* state, std::exception_ptr error) {
  if (state->status != AwaiterStatus::Pending) {
    throw KTaskInvalidOperation(kTaskAlreadyCompleted);
  }
  if (!error) {
    error = std::make_exception_ptr(KTaskInvalidOperation("KTask failed with an empty exception"));
  }
  state->error = std::move(error);
  state->status = AwaiterStatus::Faulted;
  RunContinuation(state);
}

template <typename T>
class KTaskPromise;

}  // namespace detail

// A non-owning handle that completes a task made by `KTask<T>::Create`. It is copyable and
// answers "gone" once the task's owner has taken the result or dropped the task.
// Lifetime: may outlive its task; every call checks the slot generation first.
template <typename T>
class KTaskCompleter {
 public:
  KTaskCompleter() = default;

  // The task still exists and waits for its outcome.
  bool IsPending() const {
    const auto* state = Resolve();
    return state != nullptr && state->status == AwaiterStatus::Pending;
  }

  void SetResult() const
    requires std::is_void_v<T>
  {
    detail::Succeed(Checked());
  }
  template <typename U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  void SetResult(U&& value) const {
    detail::Succeed(Checked(), std::forward<U>(value));
  }
  void SetException(std::exception_ptr error) const { detail::Fail(Checked(), std::move(error)); }

  // As above, but a finished or abandoned task is left alone and false is returned.
  bool TrySetResult() const
    requires std::is_void_v<T>
  {
    auto* state = PendingState();
    if (state != nullptr) {
      detail::Succeed(state);
    }
    return state != nullptr;
  }
  template <typename U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  bool TrySetResult(U&& value) const {
    auto* state = PendingState();
    if (state != nullptr) {
      detail::Succeed(state, std::forward<U>(value));
    }
    return state != nullptr;
  }
  bool TrySetException(std::exception_ptr error) const {
    auto* state = PendingState();
    if (state != nullptr) {
      detail::Fail(state, std::move(error));
    }
    return state != nullptr;
  }

  friend bool operator==(const KTaskCompleter&, const KTaskCompleter&) = default;

 private:
  friend class KTask<T>;
  using State = detail::KTaskState<T>;
  KTaskCompleter(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}

  State* Resolve() const { return detail::KTaskPool<T>::Instance().Resolve(slot_, generation_); }
  State* Checked() const {
    auto* state = Resolve();
    if (state == nullptr) {
      throw KTaskInvalidOperation(kTaskAlreadyCompleted);
    }
    return state;
  }
  State* PendingState() const {
    auto* state = Resolve();
    return state != nullptr && state->status == AwaiterStatus::Pending ? state : nullptr;
  }

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// An awaitable that is always finished.
class KTaskCompleted {
 public:
  struct promise_type;
  bool IsCompleted() const noexcept { return true; }
  void GetResult() const noexcept {}
  void OnCompleted(const std::function<void()>& action) const {
    if (action) {
      action();
    }
  }
  void UnsafeOnCompleted(const std::function<void()>& action) const { OnCompleted(action); }
  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

// A task: owns its completion state and, for a coroutine, its frame, which the destructor
// destroys (a pending coroutine is abandoned there). Taking the result of a pooled task returns
// its state to the pool and leaves this object empty.
// Lifetime: move-only; one owner, one awaiter.
template <typename T>
class [[nodiscard]] KTask : public KTaskBase {
  static_assert(!std::is_reference_v<T>, "KTask results are values");

 public:
  using promise_type = detail::KTaskPromise<T>;
  using ResultType = T;

  KTask() noexcept = default;
  KTask(KTask&& other) noexcept
      : state_(std::exchange(other.state_, nullptr)), frame_(std::exchange(other.frame_, {})) {}
  KTask& operator=(KTask&& other) noexcept {
    if (this != &other) {
      Reset();
      state_ = std::exchange(other.state_, nullptr);
      frame_ = std::exchange(other.frame_, {});
    }
    return *this;
  }
  KTask(const KTask&) = delete;
  KTask& operator=(const KTask&) = delete;
  ~KTask() { Reset(); }

  // A pending task to complete through `Completer()`; pooled when `fromPool` is set.
  static KTask Create(bool fromPool = false) { return KTask(Pool().Acquire(fromPool)); }
  static KTask FromResult()
    requires std::is_void_v<T>
  {
    KTask task = Create(true);
    detail::Succeed(task.state_);
    return task;
  }
  template <typename U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  static KTask FromResult(U&& value) {
    KTask task = Create(true);
    detail::Succeed(task.state_, std::forward<U>(value));
    return task;
  }
  static KTask FromException(std::exception_ptr error) {
    KTask task = Create(true);
    detail::Fail(task.state_, std::move(error));
    return task;
  }
  static KTaskCompleted CompletedTask() noexcept { return {}; }

  // False once moved from, or once the result of a pooled task was taken.
  bool Valid() const noexcept { return state_ != nullptr; }
  AwaiterStatus Status() const { return Checked()->status; }
  bool IsCompleted() const { return Checked()->status != AwaiterStatus::Pending; }

  KTaskCompleter<T> Completer() const {
    auto* state = Outside();
    return KTaskCompleter<T>(state->slot, Pool().GenerationOf(state));
  }

  void SetResult()
    requires std::is_void_v<T>
  {
    detail::Succeed(Outside());
  }
  template <typename U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U &&>)
  void SetResult(U&& value) {
    detail::Succeed(Outside(), std::forward<U>(value));
  }
  void SetException(std::exception_ptr error) { detail::Fail(Outside(), std::move(error)); }

  // Registers the one continuation (replacing an earlier one), or runs it now if finished.
  void OnCompleted(std::function<void()> action) {
    auto* state = Checked();
    if (state->status != AwaiterStatus::Pending) {
      if (action) {
        action();
      }
      return;
    }
    state->continuation = {};
    state->action = std::move(action);
  }
  void UnsafeOnCompleted(std::function<void()> action) { OnCompleted(std::move(action)); }

  // Hands over the outcome: the result, or the failure raised again.
  T GetResult();

  // Fire-and-forget: the outcome is taken when the task finishes and a failure goes to
  // `ExceptionHandler`. Leaves this object empty.
  void Coroutine();

  // Spare states in this result type's pool.
  static std::size_t PoolCount() { return Pool().PooledCount(); }

  class Awaiter;
  Awaiter operator co_await() & noexcept { return Awaiter(*this); }
  Awaiter operator co_await() && noexcept { return Awaiter(*this); }

 private:
  using State = detail::KTaskState<T>;
  friend class detail::KTaskPromise<T>;

  static detail::KTaskPool<T>& Pool() { return detail::KTaskPool<T>::Instance(); }

  explicit KTask(State* state, std::coroutine_handle<> frame = {}) noexcept : state_(state), frame_(frame) {}

  State* Checked() const {
    if (state_ == nullptr) {
      throw KTaskInvalidOperation("KTask is empty: moved from, or its result was already taken");
    }
    return state_;
  }
  State* Outside() const {
    auto* state = Checked();
    if (frame_) {
      throw KTaskInvalidOperation("KTask of a coroutine is completed only by its coroutine");
    }
    return state;
  }
  void Recycle() noexcept {
    if (state_->fromPool) {
      Pool().Release(std::exchange(state_, nullptr));
    }
  }
  void Reset() noexcept {
    if (frame_) {
      std::exchange(frame_, {}).destroy();
    }
    if (state_ != nullptr) {
      Pool().Release(std::exchange(state_, nullptr));
    }
  }

  State* state_ = nullptr;
  std::coroutine_handle<> frame_;
};

// What `co_await task` uses. If the awaiting frame is destroyed while suspended here, the
// destructor withdraws its continuation so that a later completion cannot resume a dead frame.
template <typename T>
class KTask<T>::Awaiter {
 public:
  explicit Awaiter(KTask& task) noexcept : task_(&task) {}
  Awaiter(const Awaiter&) = delete;
  Awaiter& operator=(const Awaiter&) = delete;
  ~Awaiter() {
    if (suspended_) {
      auto* state = Pool().Resolve(slot_, generation_);
      if (state != nullptr && state->continuation == waiter_) {
        state->continuation = {};
      }
    }
  }

  bool await_ready() const { return task_->IsCompleted(); }
  void await_suspend(std::coroutine_handle<> waiter) noexcept {
    State* state = task_->state_;
    state->action = nullptr;
    state->continuation = waiter;
    waiter_ = waiter;
    slot_ = state->slot;
    generation_ = Pool().GenerationOf(state);
    suspended_ = true;
  }
  T await_resume() {
    suspended_ = false;
    return task_->GetResult();
  }

 private:
  KTask* task_;
  std::coroutine_handle<> waiter_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool suspended_ = false;
};

// The declared result of a fire-and-forget coroutine: always finished, carries nothing. A failure
// that leaves such a coroutine goes to `KTask<>::ExceptionHandler`.
class KVoid {
 public:
  struct promise_type {
    KVoid get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { KTaskBase::ExceptionHandler.Invoke(std::current_exception()); }
  };
  bool IsCompleted() const noexcept { return true; }
  void Coroutine() const noexcept {}
  void OnCompleted(const std::function<void()>&) const noexcept {}
  void UnsafeOnCompleted(const std::function<void()>&) const noexcept {}
  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

struct KTaskCompleted::promise_type {
  KTaskCompleted get_return_object() noexcept { return {}; }
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { KTaskBase::ExceptionHandler.Invoke(std::current_exception()); }
};

namespace detail {

// Coroutine frames of kernel tasks are kept per thread in small size classes and reused, as the
// completion states are: a task made and finished every frame then costs no trip to the heap.
// Under the sanitizers every frame goes to the heap, so that a frame used after it was freed is
// still found.
class KTaskFrames {
 public:
  static void* Allocate(std::size_t size) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
      Lists& lists = lists_;
      if (Node* node = lists.head[c]) {
        lists.head[c] = node->next;
        --lists.count[c];
        return node;
      }
      Arm();
      return ::operator new(c * kGrain);
    }
#endif
    return ::operator new(size);
  }

  static void Free(void* frame, std::size_t size) noexcept {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const std::size_t c = ClassOf(size);
    Lists& lists = lists_;
    if (c < kClasses && !lists.closed && lists.count[c] < kKeep) {
      if (lists.head[c] == nullptr) {
        Arm();  // a frame made on another thread may be the first kept here
      }
      auto* node = static_cast<Node*>(frame);
      node->next = lists.head[c];
      lists.head[c] = node;
      ++lists.count[c];
      return;
    }
#else
    (void)size;
#endif
    ::operator delete(frame);
  }

 private:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kClasses = 16;  // frames of up to 960 bytes
  static constexpr std::uint32_t kKeep = 32;   // per class and thread

  struct Node {
    Node* next;
  };
  // Trivially destructible, so it needs no guard and stays usable for frames freed during exit;
  // the closer frees the kept frames when the thread ends and sends later ones to the heap.
  struct Lists {
    Node* head[kClasses] = {};
    std::uint32_t count[kClasses] = {};
    bool closed = false;
  };
  struct Closer {
    Closer() noexcept = default;
    ~Closer();
  };

  static std::size_t ClassOf(std::size_t size) noexcept { return (size + kGrain - 1) / kGrain; }

  // Touching the closer makes it for this thread; done only on the rare slow paths.
  static void Arm() noexcept { (void)&closer_; }

  static thread_local Lists lists_;
  static thread_local Closer closer_;
};

inline constinit thread_local KTaskFrames::Lists KTaskFrames::lists_{};
inline thread_local KTaskFrames::Closer KTaskFrames::closer_;

template <typename T>
class KTaskPromiseBase {
 public:
  std::suspend_never initial_suspend() noexcept { return {}; }

  static void* operator new(std::size_t size) { return KTaskFrames::Allocate(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { KTaskFrames::Free(frame, size); }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> frame) noexcept {
      KTaskState<T>* state = frame.promise().state_;
      state->status = state->error ? AwaiterStatus::Faulted : AwaiterStatus::Succeeded;
      // Symmetric transfer: resuming the awaiter here does not grow the stack.
      if (auto next = std::exchange(state->continuation, {})) {
        return next;
      }
      if (state->action) {
        auto action = std::move(state->action);
        state->action = nullptr;
        try {
          action();
        } catch (...) {
          KTaskBase::ExceptionHandler.Invoke(std::current_exception());
        }
      }
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() noexcept { state_->error = std::current_exception(); }

  KTaskState<T>* state_ = nullptr;
};

template <typename T>
class KTaskPromise : public KTaskPromiseBase<T> {
 public:
  KTask<T> get_return_object() {
    this->state_ = KTaskPool<T>::Instance().Acquire(true);
    return KTask<T>(this->state_, std::coroutine_handle<KTaskPromise>::from_promise(*this));
  }
  template <typename U = T>
    requires std::is_constructible_v<T, U &&>
  void return_value(U&& value) {
    this->state_->value.emplace(std::forward<U>(value));
  }
};

template <>
class KTaskPromise<void> : public KTaskPromiseBase<void> {
 public:
  KTask<void> get_return_object() {
    state_ = KTaskPool<void>::Instance().Acquire(true);
    return KTask<void>(state_, std::coroutine_handle<KTaskPromise>::from_promise(*this));
  }
  void return_void() noexcept {}
};

template <typename T>
KVoid ForgetTask(KTask<T> task) {
  co_await task;
}

}  // namespace detail

template <typename T>
T KTask<T>::GetResult() {
  State* state = Checked();
  switch (state->status) {
    case AwaiterStatus::Pending:
      if constexpr (std::is_void_v<T>) {
        throw KTaskNotSupported(
            "KTask does not allow call GetResult directly when task not completed. Please use 'await'.");
      } else {
        throw KTaskNotSupported(
            "Task does not allow call GetResult directly when task not completed. Please use 'await'.");
      }
    case AwaiterStatus::Faulted: {
      // A task that is not pooled keeps its outcome and raises it again on every call.
      auto error = state->fromPool ? std::exchange(state->error, nullptr) : state->error;
      Recycle();
      std::rethrow_exception(error);
    }
    case AwaiterStatus::Succeeded:
      break;
  }
  if constexpr (std::is_void_v<T>) {
    Recycle();
  } else if (state->fromPool) {
    T value = std::move(*state->value);
    Recycle();
    return value;
  } else if constexpr (std::is_copy_constructible_v<T>) {
    return *state->value;
  } else {
    return std::move(*state->value);
  }
}

template <typename T>
void KTask<T>::Coroutine() {
  KTask task = std::move(*this);
  if (task.IsCompleted()) {
    try {
      task.GetResult();
    } catch (...) {
      ExceptionHandler.Invoke(std::current_exception());
    }
    return;
  }
  detail::ForgetTask(std::move(task));
}

}  // namespace fw
