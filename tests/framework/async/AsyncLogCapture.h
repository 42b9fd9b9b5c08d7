/*
 * Takes over the log's console sink for its lifetime, stores entries under a mutex and hands out
 * copies of their texts by level.
 */
#pragma once

#include "framework/kernel/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace async_test {

// Records log entries (from any thread) for the life of the object.
class LogCapture {
 public:
  LogCapture() {
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      std::lock_guard guard(mutex_);
      // The sink gets a view, so the text is copied to outlive the call.
      entries_.push_back({level, std::string(text)});
    });
  }
  // Clears the sink alone; other log settings stay as the test left them.
  ~LogCapture() { fw::Log::SetConsoleSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  // The sink captured this object's address, so a copy would not receive entries.
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Of(fw::LogLevel level) const {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
      if (e.level == level) {
        out.push_back(e.text);
      }
    }
    return out;
  }
  std::vector<std::string> Errors() const { return Of(fw::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return Of(fw::LogLevel::Warning); }

 private:
  struct Entry {
    fw::LogLevel level;
    std::string text;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace async_test
