#pragma once

// Starting an external program with an argument list (never through a shell) and awaiting its
// exit.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/kernel/KTask.h"

namespace fw {

// A started child process. Its standard output and error are read while it runs (so a full
// pipe never stalls it) by a watcher thread that also reaps it.
// Lifetime: shared; the watcher keeps the state alive until the child has exited, so dropping
// the last handle early neither blocks nor leaks a zombie.
class Process {
 public:
  struct State;

  explicit Process(std::shared_ptr<State> state) : state_(std::move(state)) {}

  int Id() const;
  bool HasExited() const;
  // Blocks until the child has exited and its output is read in full.
  void WaitForExit() const;
  int ExitCode() const;  // valid once exited; a child ended by signal n reports 128 + n
  std::string StandardOutput() const;
  std::string StandardError() const;
  // Called once, on the watcher thread, after the exit (at once if already exited).
  void OnExited(std::function<void()> callback) const;
  // Sends SIGKILL when the child still runs.
  void Kill() const;

 private:
  std::shared_ptr<State> state_;
};

// Stateless.
struct ProcessHelper {
  // Starts `exe` (looked up on PATH when it has no '/') with `arguments` as its argument list, in
  // `workingDirectory`. A failure to start raises std::runtime_error
  // "dir: <full working directory>, command: <exe> <arguments>" with the cause nested
  // (std::rethrow_if_nested). With waitExit the exit is logged later through WaitExitAsync.
  static std::shared_ptr<Process> Run(const std::string& exe, const std::vector<std::string>& arguments,
                                      const std::string& workingDirectory = ".", bool waitExit = false);

  // Completes on the main thread (through the main-thread synchronisation context) after the
  // process has exited, once "process exit, exitcode: {0} {1} {2}" has been logged.
  static KTask<> WaitExitAsync(std::shared_ptr<Process> process);
};

}  // namespace fw
