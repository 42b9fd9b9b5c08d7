#pragma once

// The process-wide handler for an exception nobody catches (a worker thread's, or one thrown
// where the frame loop does not catch): it logs the exception and the game's state, writes what
// the preferences still hold in memory and folds the store's journal in, then ends the process
// as std::terminate would. C++ cannot go on after such an exception, so this is the last word.
// Lifetime: installed once, for the rest of the process.

#include <functional>
#include <string>

namespace game {

// `state` describes the game for the log line; it runs inside the handler, so it must not
// throw (what it throws is logged as "state unknown").
void InstallUnhandledExceptionHandler(std::function<std::string()> state);

}  // namespace game
