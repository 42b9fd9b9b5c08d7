#pragma once

// Waiting for a list's next item.

#include <memory>

#include "framework/async/AsyncResult.h"
#include "framework/ui/ObservableList.h"

namespace fw {

class ObservableExtensions {
 public:
  // A result that completes with the first item reported as added: at once with item 0 of a
  // non-empty list (the registration replays the present items), else with the next item appended
  // or inserted. The listener goes after its first Add report; a result finished meanwhile (for
  // instance cancelled) stays as it is.
  template <typename T>
  static std::shared_ptr<IAsyncResult<T>> WaitAdd(ObservableList<T>& list) {
    auto result = AsyncResult<T>::Create("WaitAdd", true, true);
    // The listener holds the result until its first Add report, so a pooled result is never
    // handed to another owner while this listener can still complete it.
    struct State {
      UnRegister handle;
      std::shared_ptr<AsyncResult<T>> result;
      bool heard = false;
    };
    auto state = std::make_shared<State>();
    state->result = result;
    UnRegister handle = list.AddListener(typename ObservableList<T>::ElementCallback(
        [state](NotifyCollectionChangedAction type, const T& item, int) {
          if (type != NotifyCollectionChangedAction::Add || state->heard) {
            return;
          }
          state->heard = true;
          auto live = std::move(state->result);
          if (live && !live->IsDone()) {
            live->SetResult(item);
          }
          std::exchange(state->handle, UnRegister()).Invoke();
        }));
    if (state->heard) {
      handle.Invoke();
    } else {
      state->handle = std::move(handle);
    }
    return result;
  }
};

}  // namespace fw
