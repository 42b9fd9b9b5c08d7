#pragma once

// Subscription plumbing shared by the observables and the binds.
// Sections: IResetBind · UnRegister · ScopedUnRegister · ListenerChain<Args...>.
//
// Lifetime: a ListenerChain owns its listeners through a shared state; an UnRegister holds that
// state weakly, so running it after the chain is gone does nothing. Listener ids are never reused
// within a chain (also across Clear), so a stale UnRegister never removes a newer listener.
//
// Raise rule: raising reads the chain as it stood when the outermost raise began; adds, removes
// and clears made while any raise of the chain is running (a depth counter, nested raises
// included) are applied when the outermost raise ends. A listener removed during a raise can
// therefore still be called in that raise: listeners that reach an owner check the owner first.
// Rejected alternative: a copy of the chain per raise, which costs an allocation on every change.
// Removed callbacks are destroyed after the chain's lock is released, so a capture whose
// destructor unsubscribes from the same chain does not deadlock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fw {

class IResetBind {
 public:
  virtual ~IResetBind() = default;
  // Detaches whatever the implementer attached.
  virtual void Reset() = 0;
};

// The handle of one subscription: running it takes the listener off. Copyable; running it again
// runs the action again (which for a listener already removed does nothing).
class UnRegister final : public IResetBind {
 public:
  UnRegister() = default;
  explicit UnRegister(std::function<void()> action) : action_(std::move(action)) {}

  void Invoke() const {
    if (action_) {
      action_();
    }
  }
  void Reset() override { Invoke(); }
  explicit operator bool() const { return static_cast<bool>(action_); }

 private:
  std::function<void()> action_;
};

// Move-only owner of an UnRegister that runs it when it goes (or is reassigned).
class ScopedUnRegister {
 public:
  ScopedUnRegister() = default;
  ScopedUnRegister(UnRegister handle) : handle_(std::move(handle)) {}  // NOLINT: adopts a handle
  ScopedUnRegister(const ScopedUnRegister&) = delete;
  ScopedUnRegister& operator=(const ScopedUnRegister&) = delete;
  ScopedUnRegister(ScopedUnRegister&& other) noexcept : handle_(std::exchange(other.handle_, UnRegister())) {}
  ScopedUnRegister& operator=(ScopedUnRegister&& other) noexcept {
    if (this != &other) {
      Run();
      handle_ = std::exchange(other.handle_, UnRegister());
    }
    return *this;
  }
  ~ScopedUnRegister() { Run(); }

  // Gives the handle up without running it.
  UnRegister Release() { return std::exchange(handle_, UnRegister()); }
  void Run() {
    UnRegister handle = std::exchange(handle_, UnRegister());
    handle.Invoke();
  }

 private:
  UnRegister handle_;
};

using ListenerId = std::uint64_t;

template <typename... Args>
class ListenerChain {
 public:
  using Fn = std::function<void(Args...)>;

  ListenerChain() : state_(std::make_shared<State>()), life_(std::make_shared<char>(0)) {}
  ListenerChain(const ListenerChain&) = delete;
  ListenerChain& operator=(const ListenerChain&) = delete;
  ~ListenerChain() = default;

  // Appends a listener; the same callable added twice is called twice.
  [[nodiscard]] ListenerId Add(Fn fn) {
    std::lock_guard lock(state_->mutex);
    ListenerId id = ++state_->nextId;
    if (state_->depth > 0) {
      state_->pending.push_back({Op::Add, id, std::move(fn)});
    } else {
      state_->entries.push_back({id, std::move(fn)});
    }
    return id;
  }

  // Removes that registration; an unknown id does nothing.
  void Remove(ListenerId id) { RemoveFrom(*state_, id); }

  void Clear() {
    std::vector<Entry> dropped;  // destroyed after the lock: a capture may unsubscribe
    std::lock_guard lock(state_->mutex);
    if (state_->depth > 0) {
      state_->pending.push_back({Op::Clear, 0, nullptr});
    } else {
      dropped.swap(state_->entries);
    }
  }

  // A handle that removes registration `id` while the chain lives.
  [[nodiscard]] UnRegister Handle(ListenerId id) const {
    return UnRegister([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) {
        RemoveFrom(*state, id);
      }
    });
  }

  bool Empty() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.empty();
  }
  std::size_t Count() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
  }

  // Whether the owner of this chain still exists, for listeners that hold its token.
  std::weak_ptr<const void> LifeToken() const { return life_; }

  // Calls the listeners in registration order. An exception from one ends the raise and reaches
  // the caller; deferred changes are applied all the same.
  void Raise(Args... args) const {
    std::shared_ptr<State> state = state_;  // a listener may destroy the chain's owner
    std::size_t count;
    {
      std::lock_guard lock(state->mutex);
      if (state->entries.empty()) {
        return;
      }
      ++state->depth;
      count = state->entries.size();
    }
    struct DepthGuard {
      State& s;
      ~DepthGuard() {
        std::vector<Fn> dropped;
        std::lock_guard lock(s.mutex);
        if (--s.depth == 0) {
          s.ApplyPending(dropped);
        }
      }
    } guard{*state};
    for (std::size_t i = 0; i < count; ++i) {
      // Entries are not changed while depth > 0, so the reference stays valid.
      const Fn& fn = state->entries[i].fn;
      if (fn) {
        fn(args...);
      }
    }
  }

 private:
  enum class Op { Add, Remove, Clear };
  struct Entry {
    ListenerId id;
    Fn fn;
  };
  struct PendingOp {
    Op op;
    ListenerId id;
    Fn fn;
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::vector<PendingOp> pending;
    int depth = 0;
    ListenerId nextId = 0;

    // Removed callbacks go to `dropped`, which the caller destroys after unlocking.
    void EraseId(ListenerId id, std::vector<Fn>& dropped) {
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->id == id) {
          dropped.push_back(std::move(it->fn));
          entries.erase(it);
          return;
        }
      }
    }
    void ApplyPending(std::vector<Fn>& dropped) {
      auto ops = std::move(pending);
      pending.clear();
      for (auto& op : ops) {
        switch (op.op) {
          case Op::Add:
            entries.push_back({op.id, std::move(op.fn)});
            break;
          case Op::Remove:
            EraseId(op.id, dropped);
            break;
          case Op::Clear:
            for (auto& entry : entries) {
              dropped.push_back(std::move(entry.fn));
            }
            entries.clear();
            break;
        }
      }
    }
  };

  static void RemoveFrom(State& state, ListenerId id) {
    std::vector<Fn> dropped;
    std::lock_guard lock(state.mutex);
    if (state.depth > 0) {
      // An add still pending is cancelled outright.
      for (auto it = state.pending.begin(); it != state.pending.end(); ++it) {
        if (it->op == Op::Add && it->id == id) {
          dropped.push_back(std::move(it->fn));
          state.pending.erase(it);
          return;
        }
      }
      state.pending.push_back({Op::Remove, id, nullptr});
    } else {
      state.EraseId(id, dropped);
    }
  }

  std::shared_ptr<State> state_;
  std::shared_ptr<char> life_;  // held by the chain alone: expires exactly when the owner goes
};

}  // namespace fw
