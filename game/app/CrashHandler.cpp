/*
 * Installs a terminate handler that reports the uncaught exception, tries to save the preferences
 * and aborts. The state callback is kept in a function-local static because a terminate handler
 * takes no arguments.
 */
#include "game/app/CrashHandler.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "framework/async/AsyncErrors.h"
#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "framework/res/Preferences.h"
#include "platform/prefs/PlayerPrefs.h"

namespace game {
namespace {

std::function<std::string()>& State() {
  static std::function<std::string()> state;
  return state;
}

[[noreturn]] void OnTerminate() {
  static std::atomic<bool> entered{false};
  // A second exception while this one is handled ends at once.
  if (!entered.exchange(true)) {
    // Null when std::terminate was called with no exception being handled, hence the fallback text
    // below.
    const std::exception_ptr error = std::current_exception();
    std::string state = "state unknown";
    try {
      if (State()) state = State()();
    } catch (...) {
    }
    const std::string line = "unhandled exception: " + (error ? fw::FullErrorText(error) : std::string("none (std::terminate)")) +
                             "; " + state;
    // Written to stderr first, as the logging and saving below may fail themselves.
    std::fprintf(stderr, "drawgame: %s\n", line.c_str());
    std::fflush(stderr);
    try {
      fw::Log::Error(line);
      // The preferences are main-thread state; from another thread only the store itself is safe.
      if (fw::Executors::IsMainThread()) fw::Preferences::RetryPendingWrites();
      // Comes after the retry so that writes it recovers are included in the save.
      host::PlayerPrefs::Save();
    } catch (...) {
      std::fputs("drawgame: the saves could not be folded in; what was written stays in the journal\n", stderr);
    }
  }
  std::abort();
}

}  // namespace

void InstallUnhandledExceptionHandler(std::function<std::string()> state) {
  // Stored before the handler is installed, so the handler can't run without it.
  State() = std::move(state);
  std::set_terminate(OnTerminate);
}

}  // namespace game
