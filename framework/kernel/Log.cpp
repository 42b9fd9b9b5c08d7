/*
 * Formats log entries and sends them to the console and, when saving is on, to a file. Write
 * passes each entry first to ConsoleWrite and then, with a level mark, to LogToFile, which opens,
 * continues and prunes files as needed. The sink, the open stream and its size and part counters
 * live in one LogState, and a single mutex guards them. Folder lookup runs when a file has to be
 * opened, so the path settings must be in place before the first saved entry.
 */
#include "framework/kernel/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <execinfo.h>
#include <unistd.h>

namespace fw {

namespace {

struct LogState {
  // Recursive because Write and Assert hold it while LogToFile locks it again on the same thread;
  // a plain mutex would deadlock there.
  std::recursive_mutex mutex;
  Log::ConsoleSink sink;
  std::ofstream file;
  std::uintmax_t fileBytes = 0;
  std::string runName;  // the run's first file name, without ".log"
  int part = 0;         // files continued after it
};

LogState& State() {
  // Never destroyed, so destructors of other statics may still log during exit.
  static auto* state = new LogState();
  return *state;
}

// Fills a local struct through localtime_r, not the shared buffer of localtime: TextHead runs
// before Write takes the lock, so several threads can be here at once.
std::tm LocalTime(std::time_t seconds) {
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

std::string StackTraceText() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  // backtrace_symbols returns one malloc block holding both the pointers and their strings, so a
  // single free releases it. A null result gives an empty trace.
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::string text;
  if (!symbols) {
    return text;
  }
  // frame 0 and 1 are this function and LogToFile
  for (int i = 2; i < count; ++i) {
    if (!text.empty()) {
      text += '\n';
    }
    text += "  at ";
    text += symbols.get()[i];
  }
  return text;
}

std::string BaseDirectory() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::filesystem::current_path().string();
  }
  return exe.parent_path().string();
}

std::string DataFolder() {
  if (!Log::PersistentDataPath.empty()) {
    return Log::PersistentDataPath;
  }
  // A variable that is set but empty counts as unset, otherwise the folder would start at the file
  // system root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::string(xdg) + "/drawgame";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/drawgame";
  }
  return std::filesystem::temp_directory_path().string();
}

// Keeps the newest `keep` log files of the folder (the open one always among them).
void PruneLogFiles(const std::string& dir, const std::string& current, int keep) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, fs::path>> logs;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".log" && entry.path().filename() != current) {
      logs.emplace_back(entry.last_write_time(error), entry.path());
    }
  }
  std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a > b; });
  // The open file was left out of the list but takes one of the places: keep = 5 spares indexes 0
  // to 3 and removes from 4 on. With keep at 1 or less, every listed file goes.
  for (std::size_t i = static_cast<std::size_t>(std::max(keep - 1, 0)); i < logs.size(); ++i) {
    fs::remove(logs[i].second, error);
  }
}

void ConsoleWrite(LogLevel level, std::string_view text, const void* content) {
  auto& state = State();
  // The sink runs with the log mutex held when called through Write, so a slow sink holds up other
  // threads' entries.
  if (Log::UseHostConsole && state.sink) {
    state.sink(level, text, content);
    return;
  }
  auto& stream = (Log::UseHostConsole && level != LogLevel::Message) ? std::cerr : std::cout;
  stream << text << '\n';
  stream.flush();
}

}  // namespace

void AppendExceptionText(std::string& out, const std::exception_ptr& error) {
  if (!error) {
    return;
  }
  // Rethrowing is how the stored exception's type becomes visible to the handlers.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    out += e.what();
  } catch (...) {
    out += "unknown exception";
  }
}

void Log::SetConsoleSink(ConsoleSink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

std::string Log::TextHead(std::string_view tag, std::string_view methodName) {
  std::string text;
  if (EnableTime) {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Splits one clock reading, so seconds and milliseconds agree: 61234 ms gives 61 s and .234.
    const std::tm parts = LocalTime(static_cast<std::time_t>(ms / 1000));
    fmt::format_to(std::back_inserter(text), "{:02}:{:02}:{:02}.{:03} ", parts.tm_hour, parts.tm_min,
                   parts.tm_sec, static_cast<int>(ms % 1000));
  }
  if (!tag.empty() && !methodName.empty()) {
    text += tag;
    text += "::";
    text += methodName;
    text += "()--->";
  }
  return text;
}

void Log::Write(LogLevel level, const void* content, const std::string& text) {
  std::lock_guard lock(State().mutex);
  // The tab after the last item only separates file columns; a console line does not end in one.
  std::string_view shown = text;
  if (!shown.empty() && shown.back() == '\t') shown.remove_suffix(1);
  ConsoleWrite(level, Prefix + std::string(shown), content);
  const char* mark = level == LogLevel::Message ? "[M]" : level == LogLevel::Warning ? "[W]" : "[E]";
  LogToFile(mark + text, level == LogLevel::Error);
}

void Log::Assert(bool condition, std::string_view message, const void* /*context*/) {
  if (!condition) {
    std::lock_guard lock(State().mutex);
    LogToFile("[A]" + std::string(message), false);
  }
}

std::string Log::GenLogFileName() {
  const std::tm parts = LocalTime(std::time(nullptr));
  return fmt::format("{:04}_{:02}_{:02}T{:02}_{:02}_{:02}.log", parts.tm_year + 1900, parts.tm_mon + 1,
                     parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::string Log::CheckLogFileDir() {
  try {
    // Worked out once and then kept, so a later change of PersistentDataPath has no effect while
    // LogFileDir is set. On failure the empty result is stored by LogToFile, and the next entry
    // tries again.
    if (LogFileDir.empty()) {
      LogFileDir = (UseHostConsole ? DataFolder() : BaseDirectory()) + "/DebugerLog/";
    }
    if (!std::filesystem::exists(LogFileDir)) {
      std::filesystem::create_directories(LogFileDir);
    }
    return LogFileDir;
  } catch (const std::exception& e) {
    ConsoleWrite(LogLevel::Error,
                 std::string("Debugger::CheckLogFileDir() ") + e.what() + "\n" + StackTraceText(), nullptr);
    return {};
  }
}

void Log::LogToFile(std::string_view message, bool enableStack) {
  if (!EnableSaveToFile) {
    return;
  }
  std::lock_guard lock(State().mutex);
  auto& state = State();
  auto& file = state.file;
  // The size is tested before writing, so a file may pass the limit by its last entry. Closing
  // here makes the test below open the next part: run.log, then run_1.log. A file closed by
  // CloseFile starts again at part 0 with a fresh name.
  if (file.is_open() && state.fileBytes >= MaxFileBytes) {
    file.close();
    ++state.part;
  } else if (!file.is_open()) {
    state.part = 0;
  }
  if (!file.is_open()) {
    if (state.part == 0) {
      LogFileName = GenLogFileName();
      state.runName = LogFileName.substr(0, LogFileName.size() - 4);
    } else {
      LogFileName = fmt::format("{}_{}.log", state.runName, state.part);
    }
    LogFileDir = CheckLogFileDir();
    if (LogFileDir.empty()) {
      return;
    }
    const std::string path = LogFileDir + LogFileName;
    file.open(path, std::ios::app);
    if (!file.is_open()) {
      ConsoleWrite(LogLevel::Error, "Debugger::LogToFile() cannot open " + path + "\n" + StackTraceText(),
                   nullptr);
      return;
    }
    // Append mode may have reopened an existing file, so counting starts from its real size.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    state.fileBytes = error ? 0 : size;
    PruneLogFiles(LogFileDir, LogFileName, KeepFiles);
  }
  file << message << '\n';
  state.fileBytes += message.size() + 1;
  if (enableStack && EnableStack && UseHostConsole) {
    const std::string stack = StackTraceText();
    file << stack << '\n';
    state.fileBytes += stack.size() + 1;
  }
  file.flush();
  file.clear();  // a failed write is ignored, and must not block the next one
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  if (State().file.is_open()) {
    State().file.close();
  }
}

std::string MethodNameOf(const std::source_location& location) {
  std::string_view name = location.function_name();
  // "void fw::Foo::Bar(int)" -> "Bar"
  const auto paren = name.find('(');
  if (paren != std::string_view::npos) {
    name = name.substr(0, paren);
  }
  const auto space = name.rfind(' ');
  if (space != std::string_view::npos) {
    name = name.substr(space + 1);
  }
  const auto scope = name.rfind("::");
  if (scope != std::string_view::npos) {
    name = name.substr(scope + 2);
  }
  return std::string(name);
}

}  // namespace fw
