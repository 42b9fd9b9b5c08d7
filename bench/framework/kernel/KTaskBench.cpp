// KTask<int> against the smallest eager C++20 task that does the same work (the floor): a frame,
// a value or a failure, one continuation slot, symmetric transfer at the end and the frame freed
// by the owner; in the completed-later pair both sides make a fresh source each iteration. The
// counters prove each side awaited every value (awaits) and suspended when it should (suspended).

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <exception>

#include "framework/kernel/KTask.h"

namespace {

// Compares two coroutine task types on two paths: awaiting a task that has already finished, and
// awaiting a source that is completed after the awaiter has suspended. On the first path a driver
// coroutine runs the benchmark loop itself, so the timed part holds little more than the inner
// call and its await. On the second an ordinary function makes the source, starts the task,
// completes the source and reads the result. Tally collects the checks of both and reports them
// per iteration.
class MinTask {
 public:
  struct promise_type {
    int value = 0;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;

    MinTask get_return_object() { return MinTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body starts inside the call, so a task that never waits is finished when its caller gets
    // it; await_ready is then true and the awaiter does not suspend.
    std::suspend_never initial_suspend() noexcept { return {}; }
    // Stopping at the end keeps the frame, and the result in it, alive until the owner destroys
    // it. Returning the waiter's handle resumes it without deepening the stack; with no waiter,
    // the no-op handle gives control back to whoever resumed this coroutine.
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
      };
      return Final{};
    }
    void return_value(int v) { value = v; }
    void unhandled_exception() { error = std::current_exception(); }
  };

  explicit MinTask(std::coroutine_handle<promise_type> h) : h_(h) {}
  // Emptying the source of the move leaves one owner, so the frame is destroyed once.
  MinTask(MinTask&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  MinTask(const MinTask&) = delete;
  ~MinTask() {
    if (h_) {
      h_.destroy();
    }
  }

  bool await_ready() const noexcept { return h_.done(); }
  // There is room for one waiter; a second would replace the first.
  void await_suspend(std::coroutine_handle<> c) noexcept { h_.promise().continuation = c; }
  int await_resume() const { return Result(); }
  // Meant for a finished task: before the end, value is still its initial 0. A stored exception is
  // thrown again here, in the reader.
  int Result() const {
    if (h_.promise().error) std::rethrow_exception(h_.promise().error);
    return h_.promise().value;
  }
  bool Done() const { return h_.done(); }

 private:
  std::coroutine_handle<promise_type> h_;
};

// A manually completed source for the floor's suspending case.
struct MinSource {
  std::coroutine_handle<> waiter;
  int value = 0;
  bool done = false;

  bool await_ready() const noexcept { return done; }
  void await_suspend(std::coroutine_handle<> c) noexcept { waiter = c; }
  int await_resume() noexcept {
    // Clearing the flag lets the same source be awaited and set again.
    done = false;
    return value;
  }
  void Set(int v) {
    value = v;
    done = true;
    // The slot is emptied before resuming, because the resumed coroutine may await this source
    // again and store a new waiter in it.
    if (auto w = std::exchange(waiter, {})) {
      w.resume();
    }
  }
};

struct Tally {
  std::int64_t awaits = 0;
  std::int64_t suspended = 0;
  void Report(benchmark::State& state) const {
    state.counters["awaits"] = benchmark::Counter(static_cast<double>(awaits), benchmark::Counter::kAvgIterations);
    state.counters["suspended"] = benchmark::Counter(static_cast<double>(suspended), benchmark::Counter::kAvgIterations);
  }
};

MinTask MinInner(int i) { co_return i + 1; }
MinTask MinDriver(benchmark::State& state, Tally& tally) {
  int i = 0;
  for (auto _ : state) {
    int v = co_await MinInner(i);
    // Adds 1 only when the value is right: with i = 0 the inner task gives 1 and ++i is 1. An
    // awaits counter of 1 per iteration therefore means no wrong value.
    tally.awaits += v == ++i;
  }
  co_return 0;
}

fw::KTask<int> KInner(int i) { co_return i + 1; }
fw::KTask<int> KDriver(benchmark::State& state, Tally& tally) {
  int i = 0;
  for (auto _ : state) {
    int v = co_await KInner(i);
    tally.awaits += v == ++i;
  }
  co_return 0;
}

void BM_FloorAwaitSynchronous(benchmark::State& state) {
  Tally tally;
  benchmark::DoNotOptimize(MinDriver(state, tally).Result());
  tally.Report(state);
}
void BM_KTaskAwaitSynchronous(benchmark::State& state) {
  Tally tally;
  benchmark::DoNotOptimize(KDriver(state, tally).GetResult());
  tally.Report(state);
}

// Holds the source by reference, so the source must outlive the task; the loop below declares it
// first and so destroys it last.
MinTask MinSuspends(MinSource& source) { co_return co_await source + 1; }
fw::KTask<int> KSuspends(fw::KTask<int> source) { co_return co_await source + 1; }

void BM_FloorAwaitCompletedLater(benchmark::State& state) {
  Tally tally;
  int i = 0;
  for (auto _ : state) {
    MinSource source;
    MinTask task = MinSuspends(source);
    tally.suspended += !task.Done();
    // Resumes the waiting task in place: for i = 0 it computes 1 and stops at its end before Set
    // returns, so Result can be read at once.
    source.Set(i);
    tally.awaits += task.Result() == ++i;
  }
  tally.Report(state);
}

void BM_KTaskAwaitCompletedLater(benchmark::State& state) {
  Tally tally;
  int i = 0;
  for (auto _ : state) {
    auto source = fw::KTask<int>::Create(true);
    // Taken before the source is moved into the coroutine, as it is the handle left here to
    // complete it with.
    auto completer = source.Completer();
    fw::KTask<int> task = KSuspends(std::move(source));
    tally.suspended += !task.IsCompleted();
    completer.SetResult(i);
    tally.awaits += task.GetResult() == ++i;
  }
  tally.Report(state);
}

}  // namespace

BENCHMARK(BM_FloorAwaitSynchronous);
BENCHMARK(BM_KTaskAwaitSynchronous);
BENCHMARK(BM_FloorAwaitCompletedLater);
BENCHMARK(BM_KTaskAwaitCompletedLater);
BENCHMARK_MAIN();
