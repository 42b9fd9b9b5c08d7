#pragma once

// The toolkit's widget events: a list of listeners called in the order they were added.
// A listener is removed by the id AddListener gave. Raising works on a snapshot, so listeners
// added or removed during a raise take effect from the next raise, and a listener that destroys
// the widget (and the event with it) is safe. Copies (template clones) start without listeners,
// as a host copies only the listeners stored in the template.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace host {

using ListenerId = std::uint64_t;

template <typename... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent&) : UIEvent() {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  ListenerId AddListener(Fn fn) {
    auto entry = std::make_shared<Entry>(Entry{++nextId_, std::move(fn), true});
    listeners_.push_back(entry);
    return entry->id;
  }
  // Removing an id that is not registered does nothing.
  void RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        listeners_.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() {
    for (auto& e : listeners_) e->alive = false;
    listeners_.clear();
  }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  bool HasListener(ListenerId id) const {
    for (const auto& e : listeners_) {
      if (e->id == id) return true;
    }
    return false;
  }

  // An exception from a listener reaches the caller; the listeners after it do not run.
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (const auto& e : snapshot) {
      if (e->alive && e->fn) e->fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace host
