#include "framework/util/ProcessHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "framework/kernel/ThreadSynchronizationContext.h"

namespace fw {

struct Process::State {
  pid_t pid = -1;
  mutable std::mutex mutex;
  std::condition_variable exitedSignal;
  bool exited = false;
  bool reaped = false;
  int exitCode = 0;
  std::string out;
  std::string err;
  std::vector<std::function<void()>> callbacks;
};

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Reads what is available from `fd` into `text`; closes it at end of stream or on error.
void Drain(int& fd, std::string& text, std::mutex& mutex) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      std::lock_guard lock(mutex);
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    }
    CloseFd(fd);
    return;
  }
}

// Reads both pipes while the child runs and reaps it. A grandchild that keeps a pipe open does
// not hold the exit back: once the child is reaped, what is buffered is read and the rest ignored.
void Watch(std::shared_ptr<Process::State> state, int outFd, int errFd) {
  int status = 0;
  bool reaped = false;
  while (!reaped) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int ready = ::poll(fds, 2, 50);
    if (ready > 0) {
      if (outFd >= 0 && fds[0].revents != 0) Drain(outFd, state->out, state->mutex);
      if (errFd >= 0 && fds[1].revents != 0) Drain(errFd, state->err, state->mutex);
    }
    // Reaped under the lock, so that Kill never signals a pid that may already be reused.
    std::lock_guard lock(state->mutex);
    pid_t r = ::waitpid(state->pid, &status, WNOHANG);
    if (r == state->pid || (r < 0 && errno != EINTR)) {
      reaped = true;
      state->reaped = true;
    }
  }
  if (outFd >= 0) Drain(outFd, state->out, state->mutex);
  if (errFd >= 0) Drain(errFd, state->err, state->mutex);
  CloseFd(outFd);
  CloseFd(errFd);
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(state->mutex);
    state->exited = true;
    state->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1);
    callbacks.swap(state->callbacks);
  }
  state->exitedSignal.notify_all();
  for (auto& callback : callbacks) {
    callback();
  }
}

std::string FullPath(const std::string& dir) {
  std::string full = std::filesystem::absolute(dir).lexically_normal().string();
  while (full.size() > 1 && full.back() == '/') {
    full.pop_back();
  }
  return full;
}

std::shared_ptr<Process> Start(const std::string& exe, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory) {
  if (exe.empty()) {
    throw std::invalid_argument("executable name is empty");
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : arguments) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2], failPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    int e = errno;
    ::close(outPipe[0]), ::close(outPipe[1]);
    throw std::system_error(e, std::generic_category(), "pipe");
  }
  if (::pipe2(failPipe, O_CLOEXEC) != 0) {
    int e = errno;
    ::close(outPipe[0]), ::close(outPipe[1]), ::close(errPipe[0]), ::close(errPipe[1]);
    throw std::system_error(e, std::generic_category(), "pipe");
  }

  pid_t pid = ::fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    int stage = 0;
    if (::chdir(workingDirectory.c_str()) != 0) {
      stage = 1;
    } else {
      ::execvp(argv[0], argv.data());
      stage = 2;
    }
    int report[2] = {stage, errno};
    [[maybe_unused]] ssize_t w = ::write(failPipe[1], report, sizeof report);
    ::_exit(127);
  }
  int forkErrno = errno;
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(failPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]), ::close(errPipe[0]), ::close(failPipe[0]);
    throw std::system_error(forkErrno, std::generic_category(), "fork");
  }
  int report[2] = {0, 0};
  ssize_t got;
  do {
    got = ::read(failPipe[0], report, sizeof report);
  } while (got < 0 && errno == EINTR);
  ::close(failPipe[0]);
  if (got == static_cast<ssize_t>(sizeof report)) {
    ::close(outPipe[0]), ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    throw std::system_error(report[1], std::generic_category(),
                            report[0] == 1 ? "cannot enter working directory" : "cannot execute \"" + exe + "\"");
  }

  auto state = std::make_shared<Process::State>();
  state->pid = pid;
  ::fcntl(outPipe[0], F_SETFL, ::fcntl(outPipe[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(errPipe[0], F_SETFL, ::fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
  std::thread(Watch, state, outPipe[0], errPipe[0]).detach();
  return std::make_shared<Process>(state);
}

}  // namespace

int Process::Id() const { return state_->pid; }

bool Process::HasExited() const {
  std::lock_guard lock(state_->mutex);
  return state_->exited;
}

void Process::WaitForExit() const {
  std::unique_lock lock(state_->mutex);
  state_->exitedSignal.wait(lock, [this] { return state_->exited; });
}

int Process::ExitCode() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->exited) {
    throw std::logic_error("Process::ExitCode: process " + std::to_string(state_->pid) + " has not exited");
  }
  return state_->exitCode;
}

std::string Process::StandardOutput() const {
  std::lock_guard lock(state_->mutex);
  return state_->out;
}

std::string Process::StandardError() const {
  std::lock_guard lock(state_->mutex);
  return state_->err;
}

void Process::OnExited(std::function<void()> callback) const {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->exited) {
      state_->callbacks.push_back(std::move(callback));
      return;
    }
  }
  callback();
}

void Process::Kill() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->reaped) {
    ::kill(state_->pid, SIGKILL);  // not yet reaped, so the pid still names our child
  }
}

std::shared_ptr<Process> ProcessHelper::Run(const std::string& exe, const std::vector<std::string>& arguments,
                                            const std::string& workingDirectory, bool waitExit) {
  try {
    auto process = Start(exe, arguments, workingDirectory);
    if (waitExit) {
      WaitExitAsync(process).Coroutine();
    }
    return process;
  } catch (...) {
    std::string command = exe;
    for (const auto& a : arguments) {
      command += ' ';
      command += a;
    }
    if (arguments.empty()) {
      command += ' ';
    }
    std::throw_with_nested(std::runtime_error("dir: " + FullPath(workingDirectory) + ", command: " + command));
  }
}

KTask<> ProcessHelper::WaitExitAsync(std::shared_ptr<Process> process) {
  if (!process) {
    throw std::invalid_argument("WaitExitAsync: process is empty");
  }
  if (!process->HasExited()) {
    auto context = MainThreadSynchronizationContext::CurrentOrMain();
    if (!context) {
      throw std::runtime_error("WaitExitAsync: no main-thread synchronisation context to resume on");
    }
    KTask<> exited = KTask<>::Create();
    auto completer = exited.Completer();
    // The completer is generation-checked, so a late exit after this task was dropped is harmless.
    process->OnExited([context, completer]() mutable {
      context->Post([completer]() mutable { completer.TrySetResult(); });
    });
    co_await exited;
  }
  Log::Msg(fmt::format("process exit, exitcode: {0} {1} {2}", process->ExitCode(), process->StandardOutput(),
                       process->StandardError()));
}

}  // namespace fw
