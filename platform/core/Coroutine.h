#pragma once

// Host coroutines: routines (enumerators of wait instructions) stepped by the frame loop, one
// step per frame, on behalf of a component.
// Sections: wait instructions · IEnumerator and YieldValue · Routine (C++20 generator) ·
// Coroutine handle.
//
// A routine is owned by the runner while it runs; a `Coroutine` handle is a shared token that
// outlives the routine and only answers whether it is still running.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace host {

// ------------------------------------------------------------------------- wait instructions
// When in the frame a waiting routine is tested.
enum class ResumePhase { Update, FixedUpdate, EndOfFrame };

// A yielded wait: the runner calls OnYield once, then KeepWaiting once per frame in Phase()
// until it answers false, and then steps the routine again in that same phase.
class YieldInstruction {
 public:
  virtual ~YieldInstruction() = default;
  virtual ResumePhase Phase() const { return ResumePhase::Update; }
  virtual void OnYield() {}
  // Tested right after OnYield too: a wait that is already over does not cost a frame, except
  // the ones that name a later phase or a time span.
  virtual bool KeepWaiting() { return false; }
  // False when the first test happens only on the next frame (timed waits, end of frame).
  virtual bool TestAtOnce() const { return false; }
};

// Waits `seconds` of scaled game time (Time::time).
class WaitForSeconds : public YieldInstruction {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  void OnYield() override;
  bool KeepWaiting() override;
  float seconds() const { return seconds_; }

 private:
  float seconds_;
  double until_ = 0.0;
};

// Waits `seconds` of real time (Time::realtimeSinceStartup), unaffected by the time scale.
class WaitForSecondsRealtime : public YieldInstruction {
 public:
  explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
  void OnYield() override;
  bool KeepWaiting() override;

 private:
  float seconds_;
  double until_ = 0.0;
};

// Resumes after the frame has been drawn.
class WaitForEndOfFrame : public YieldInstruction {
 public:
  ResumePhase Phase() const override { return ResumePhase::EndOfFrame; }
};

// Resumes in the next fixed step.
class WaitForFixedUpdate : public YieldInstruction {
 public:
  ResumePhase Phase() const override { return ResumePhase::FixedUpdate; }
};

// A wait whose condition the user writes; tested at once and then every frame.
class CustomYieldInstruction : public YieldInstruction {
 public:
  virtual bool keepWaiting() = 0;
  bool KeepWaiting() final { return keepWaiting(); }
  bool TestAtOnce() const final { return true; }
};

// Waits as long as the predicate answers true.
class WaitWhile : public CustomYieldInstruction {
 public:
  explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return predicate_ && predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// Waits until the predicate answers true.
class WaitUntil : public CustomYieldInstruction {
 public:
  explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return predicate_ && !predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// ------------------------------------------------------------------ IEnumerator and YieldValue
class IEnumerator;
class CoroutineState;

// The handle of a started host coroutine; empty when nothing was started. Yielding it waits
// until that coroutine has ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<CoroutineState> state) : state_(std::move(state)) {}
  explicit operator bool() const { return state_ != nullptr; }
  bool IsRunning() const;
  const std::shared_ptr<CoroutineState>& state() const { return state_; }
  friend bool operator==(const Coroutine& a, const Coroutine& b) { return a.state_ == b.state_; }

 private:
  std::shared_ptr<CoroutineState> state_;
};

// What a routine yields: nothing (wait one frame), a wait instruction, a nested routine (run
// inside the same coroutine) or the handle of another coroutine (wait for its end).
using YieldValue =
    std::variant<std::monostate, std::shared_ptr<YieldInstruction>, std::shared_ptr<IEnumerator>, Coroutine>;

// The host's enumerator interface.
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  // Steps the routine; false once it has ended. Errors escape to the runner.
  virtual bool MoveNext() = 0;
  virtual YieldValue Current() const = 0;
  // Routines cannot be rewound unless they say so.
  virtual void Reset();
};

// ---------------------------------------------------------------------- Routine (generator)
// A routine written as a C++20 coroutine:
//   host::Routine Blink(Node* n) { for (;;) { n->SetActive(!n->activeSelf()); co_yield
//   host::WaitForSeconds(1); } }
// The frame starts suspended; MoveNext resumes it to its next co_yield. Move-only; destroying it
// destroys the frame.
class Routine final : public IEnumerator {
 public:
  struct promise_type {
    YieldValue current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
      current = std::monostate{};
      return {};
    }
    std::suspend_always yield_value(YieldValue v) {
      current = std::move(v);
      return {};
    }
    std::suspend_always yield_value(Coroutine c) {
      current = std::move(c);
      return {};
    }
    std::suspend_always yield_value(Routine&& nested) {
      current = std::shared_ptr<IEnumerator>(std::make_shared<Routine>(std::move(nested)));
      return {};
    }
    template <typename T>
    requires std::is_base_of_v<IEnumerator, T> std::suspend_always yield_value(std::shared_ptr<T> nested) {
      current = std::shared_ptr<IEnumerator>(std::move(nested));
      return {};
    }
    template <typename T>
    requires std::is_base_of_v<YieldInstruction, T> std::suspend_always yield_value(std::shared_ptr<T> wait) {
      current = std::shared_ptr<YieldInstruction>(std::move(wait));
      return {};
    }
    template <typename T>
    requires std::is_base_of_v<YieldInstruction, std::remove_cvref_t<T>> std::suspend_always yield_value(
        T&& wait) {
      current =
          std::shared_ptr<YieldInstruction>(std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(wait)));
      return {};
    }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() override {
    if (handle_) handle_.destroy();
  }

  bool MoveNext() override;
  YieldValue Current() const override;

  // Wraps the routine for StartCoroutine.
  std::shared_ptr<IEnumerator> Share() && { return std::make_shared<Routine>(std::move(*this)); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// An enumerator over a step function, for routines that are easier to write as a state
// machine: `step` returns false to end, or sets `out` and returns true.
class FunctionEnumerator final : public IEnumerator {
 public:
  explicit FunctionEnumerator(std::function<bool(YieldValue& out)> step) : step_(std::move(step)) {}
  bool MoveNext() override {
    if (!step_) return false;
    current_ = std::monostate{};
    return step_(current_);
  }
  YieldValue Current() const override { return current_; }

 private:
  std::function<bool(YieldValue&)> step_;
  YieldValue current_;
};

}  // namespace host
