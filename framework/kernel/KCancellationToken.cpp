#include "framework/kernel/KCancellationToken.h"

#include "framework/kernel/KTask.h"

namespace fw {

KCancellationToken::ActionId KCancellationToken::Add(std::function<void()> action) {
  if (cancelled_) {
    return 0;
  }
  const ActionId id = ++nextId_;
  actions_.emplace_back(id, std::move(action));
  return id;
}

void KCancellationToken::Remove(ActionId id) {
  if (cancelled_) {
    return;
  }
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    if (it->first == id) {
      actions_.erase(it);
      return;
    }
  }
}

void KCancellationToken::Cancel() {
  if (cancelled_) {
    return;
  }
  // Marked first, so that an action cancelling or editing this token does nothing; the actions
  // are moved out because one of them may drop the last reference to this token.
  cancelled_ = true;
  auto actions = std::move(actions_);
  actions_.clear();
  for (auto& entry : actions) {
    try {
      if (entry.second) {
        entry.second();
      }
    } catch (...) {
      KTaskBase::ExceptionHandler.Invoke(std::current_exception());
    }
  }
}

}  // namespace fw
