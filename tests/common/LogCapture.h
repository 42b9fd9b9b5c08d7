/*
 * Collects log output for tests by installing itself as the log's console sink. The sink appends
 * under a mutex, and the level queries copy matching texts out under the same lock. Destruction
 * removes the sink before putting the log's settings at fixed values.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"

namespace testing_support {

// Records console entries (from any thread) for the life of the object and restores the log's
// settings after.
class LogCapture {
 public:
  struct Entry {
    fw::LogLevel level;
    std::string text;
  };

  LogCapture() {
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      std::lock_guard guard(mutex_);
      entries.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    fw::Log::SetConsoleSink(nullptr);
    // These are constants, not a snapshot taken at construction, so a setting changed before the
    // capture was made is overwritten too.
    fw::Log::EnableLog = true;
    fw::Log::EnableSaveToFile = false;
    fw::Log::EnableTime = true;
    fw::Log::EnableStack = true;
    fw::Log::UseHostConsole = true;
    fw::Log::Prefix = "> ";
    fw::Log::CloseFile();
    fw::Log::LogFileDir.clear();
    fw::Log::LogFileName.clear();
    fw::Log::MaxFileBytes = 1024 * 1024;
    fw::Log::KeepFiles = 5;
  }
  // The sink holds a pointer to this object, so it must stay where it was built.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Of(fw::LogLevel level) const {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries) {
      if (e.level == level) {
        out.push_back(e.text);
      }
    }
    return out;
  }
  bool Contains(fw::LogLevel level, const std::string& part) const {
    // Takes no lock here: Of locks the mutex, which is not recursive.
    for (const auto& e : Of(level)) {
      if (e.find(part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> Errors() const { return Of(fw::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return Of(fw::LogLevel::Warning); }

  // Read directly only while no other thread logs.
  std::vector<Entry> entries;

 private:
  mutable std::mutex mutex_;
};

}  // namespace testing_support
