#pragma once

// The framework's one log. Messages, warnings and errors go to the console (a settable sink,
// standard output/error by default) and, when file logging is on, to one file per run under
// "<data folder>/DebugerLog/"; asserts go only to the file. A file that reaches MaxFileBytes is
// continued in a new one, and only the newest KeepFiles ".log" files of the folder are kept.
//
// Lifetime: static settings and one open file, created on first use and kept for the process.
// Writing is serialised by a mutex so that worker threads may log too.

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/kernel/TextForm.h"
#include "framework/kernel/TypeName.h"

namespace fw {

enum class LogLevel { Message, Warning, Error };

// The host object an entry links to, its tag and the calling method's name.
struct LogSource {
  const void* content = nullptr;
  std::string_view tag;
  std::string_view methodName;
};

class Log {
 public:
  static inline bool EnableLog = true;
  static inline bool EnableSaveToFile = false;
  static inline bool EnableTime = true;
  static inline bool EnableStack = true;
  static inline bool UseHostConsole = true;
  static inline std::string Prefix = "> ";
  // Empty until worked out by CheckLogFileDir from PersistentDataPath.
  static inline std::string LogFileDir;
  static inline std::string LogFileName;
  // The app's persistent data directory; the app sets it at start-up. Empty: the user's data
  // folder ($XDG_DATA_HOME/drawgame, else ~/.local/share/drawgame), never the working folder.
  static inline std::string PersistentDataPath;
  static inline std::uintmax_t MaxFileBytes = 1024 * 1024;
  static inline int KeepFiles = 5;

  // The host console: receives every console entry with its level when UseHostConsole is set.
  // An empty sink writes messages to standard output and warnings/errors to standard error.
  using ConsoleSink = std::function<void(LogLevel level, std::string_view text, const void* content)>;
  static void SetConsoleSink(ConsoleSink sink);

  template <typename... Items>
  static void Msg(const LogSource& source, const Items&... msgs) {
    if (EnableLog) {
      Write(LogLevel::Message, source.content, GetLogText(source.tag, source.methodName, msgs...));
    }
  }
  template <typename... Items>
  static void Msg(const Items&... msgs) {
    Msg(LogSource{}, msgs...);
  }

  template <typename... Items>
  static void Warning(const LogSource& source, const Items&... msgs) {
    if (EnableLog) {
      Write(LogLevel::Warning, source.content, GetLogText(source.tag, source.methodName, msgs...));
    }
  }
  template <typename... Items>
  static void Warning(const Items&... msgs) {
    Warning(LogSource{}, msgs...);
  }

  template <typename... Items>
  static void Error(const LogSource& source, const Items&... msgs) {
    Write(LogLevel::Error, source.content, GetLogText(source.tag, source.methodName, msgs...));
  }
  template <typename... Items>
  static void Error(const Items&... msgs) {
    Error(LogSource{}, msgs...);
  }

  template <typename Item>
  static void MsgWithGo(const Item& msg, const void* go) {
    Msg(LogSource{go, {}, {}}, msg);
  }

  static void Assert(bool condition, std::string_view message, const void* context = nullptr);

  template <typename... Items>
  static std::string GetLogText(std::string_view tag, std::string_view methodName, const Items&... msgs) {
    std::string text = TextHead(tag, methodName);
    ((AppendText(text, msgs), text += '\t'), ...);
    return text;
  }

  // Errors ask for a stack (enableStack); EnableStack allows it.
  static void LogToFile(std::string_view message, bool enableStack);
  static std::string CheckLogFileDir();
  static std::string GenLogFileName();
  // Closes the run's file so that the next entry opens a new one (tests, shutdown).
  static void CloseFile();

 private:
  static std::string TextHead(std::string_view tag, std::string_view methodName);
  static void Write(LogLevel level, const void* content, const std::string& text);
};

// Logging on behalf of an object: the tag is the object's LOG_TAG text when its type has one,
// otherwise the simple name of its type; the method name comes from the call site.
template <typename T>
concept HasLogTag = requires(const T& obj) {
  { obj.LOG_TAG } -> std::convertible_to<std::string_view>;
};

std::string MethodNameOf(const std::source_location& location);

template <typename T>
std::string GetLogTag(const T& obj) {
  if constexpr (HasLogTag<T>) {
    return std::string(std::string_view(obj.LOG_TAG));
  } else if constexpr (std::is_polymorphic_v<T>) {
    return RuntimeTypeName(typeid(obj));
  } else {
    return std::string(TypeName<T>());
  }
}

template <typename T>
class ObjectLog {
 public:
  ObjectLog(const T& obj, std::source_location location) : obj_(obj), location_(location) {}

  template <typename... Items>
  void Msg(const Items&... msgs) const {
    if (Log::EnableLog) {
      const auto tag = GetLogTag(obj_);
      const auto method = Caller();
      Log::Msg(LogSource{nullptr, tag, method}, msgs...);
    }
  }
  template <typename... Items>
  void Warning(const Items&... msgs) const {
    if (Log::EnableLog) {
      const auto tag = GetLogTag(obj_);
      const auto method = Caller();
      Log::Warning(LogSource{nullptr, tag, method}, msgs...);
    }
  }
  template <typename... Items>
  void Error(const Items&... msgs) const {
    const auto tag = GetLogTag(obj_);
    const auto method = Caller();
    Log::Error(LogSource{nullptr, tag, method}, msgs...);
  }
  void Assert(bool condition, std::string_view message) const { Log::Assert(condition, message); }

 private:
  std::string Caller() const { return Log::EnableStack ? MethodNameOf(location_) : std::string(); }

  const T& obj_;
  std::source_location location_;
};

// fw::LogOf(*this).Msg("loaded ", count);
template <typename T>
ObjectLog<T> LogOf(const T& obj, std::source_location location = std::source_location::current()) {
  return ObjectLog<T>(obj, location);
}

}  // namespace fw
