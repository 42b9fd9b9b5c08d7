// KTask<int> against the smallest eager C++20 task that does the same work (the floor): a frame,
// a value, one continuation slot, symmetric transfer at the end and the frame freed by the owner.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>

#include "framework/kernel/KTask.h"

namespace {

class MinTask {
 public:
  struct promise_type {
    int value = 0;
    std::coroutine_handle<> continuation;

    MinTask get_return_object() { return MinTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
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
    void unhandled_exception() { std::terminate(); }
  };

  explicit MinTask(std::coroutine_handle<promise_type> h) : h_(h) {}
  MinTask(MinTask&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  MinTask(const MinTask&) = delete;
  ~MinTask() {
    if (h_) {
      h_.destroy();
    }
  }

  bool await_ready() const noexcept { return h_.done(); }
  void await_suspend(std::coroutine_handle<> c) noexcept { h_.promise().continuation = c; }
  int await_resume() const noexcept { return h_.promise().value; }
  int Result() const { return h_.promise().value; }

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
    done = false;
    return value;
  }
  void Set(int v) {
    value = v;
    done = true;
    if (auto w = std::exchange(waiter, {})) {
      w.resume();
    }
  }
};

MinTask MinInner(int i) { co_return i + 1; }
MinTask MinDriver(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    int v = co_await MinInner(i++);
    benchmark::DoNotOptimize(v);
  }
  co_return 0;
}

fw::KTask<int> KInner(int i) { co_return i + 1; }
fw::KTask<int> KDriver(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    int v = co_await KInner(i++);
    benchmark::DoNotOptimize(v);
  }
  co_return 0;
}

void BM_FloorAwaitSynchronous(benchmark::State& state) { benchmark::DoNotOptimize(MinDriver(state).Result()); }
void BM_KTaskAwaitSynchronous(benchmark::State& state) { benchmark::DoNotOptimize(KDriver(state).GetResult()); }

MinTask MinSuspends(MinSource& source) { co_return co_await source + 1; }
fw::KTask<int> KSuspends(fw::KTask<int> source) { co_return co_await source + 1; }

void BM_FloorAwaitCompletedLater(benchmark::State& state) {
  MinSource source;
  int i = 0;
  for (auto _ : state) {
    MinTask task = MinSuspends(source);
    source.Set(i++);
    benchmark::DoNotOptimize(task.Result());
  }
}

void BM_KTaskAwaitCompletedLater(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    auto source = fw::KTask<int>::Create(true);
    auto completer = source.Completer();
    fw::KTask<int> task = KSuspends(std::move(source));
    completer.SetResult(i++);
    benchmark::DoNotOptimize(task.GetResult());
  }
}

}  // namespace

BENCHMARK(BM_FloorAwaitSynchronous);
BENCHMARK(BM_KTaskAwaitSynchronous);
BENCHMARK(BM_FloorAwaitCompletedLater);
BENCHMARK(BM_KTaskAwaitCompletedLater);
BENCHMARK_MAIN();
