#pragma once

// The download receiver that streams a body into "<target>.tmp" and moves it over the target
// only after a complete, successful transfer.
//
// Lifetime: shared by the downloader and the transfer thread; its destruction (or Dispose)
// closes the stream and removes a temporary file that was not moved, so no failure path leaves
// one behind and an existing target stays untouched unless the download succeeded.

#include "platform/net/Download.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace fw {

class DownloadFileHandler : public host::DownloadReceiver {
 public:
  // Removes a stale temporary file, creates the folder and opens the temporary file; raises
  // AsyncError naming the path when it cannot.
  explicit DownloadFileHandler(const std::filesystem::path& fileInfo);
  ~DownloadFileHandler() override;
  DownloadFileHandler(const DownloadFileHandler&) = delete;
  DownloadFileHandler& operator=(const DownloadFileHandler&) = delete;

  // Empty or absent data asks the transfer to stop.
  bool ReceiveData(const char* data, std::size_t dataLength) override;
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  // Closes the stream and moves the temporary file over the target.
  void CompleteContent() override;

  // 0 before a length is announced.
  float GetProgress() const;
  // Nothing is kept in memory.
  const std::vector<char>* GetData() const { return nullptr; }
  std::int64_t CompletedSize() const { return completedSize_.load(); }
  std::int64_t TotalSize() const { return totalSize_.load(); }
  bool WriteFinish() const { return writeFinish_.load(std::memory_order_acquire); }
  const std::filesystem::path& FileInfo() const { return fileInfo_; }
  const std::filesystem::path& TmpFileInfo() const { return tmpFileInfo_; }

  void Dispose();

 private:
  std::atomic<std::int64_t> totalSize_{-1};
  std::atomic<std::int64_t> completedSize_{0};
  std::filesystem::path fileInfo_;
  std::filesystem::path tmpFileInfo_;
  std::mutex streamMutex_;
  std::FILE* fileStream_ = nullptr;
  std::atomic<bool> writeFinish_{false};
};

}  // namespace fw
