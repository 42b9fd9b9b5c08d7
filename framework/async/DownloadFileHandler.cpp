#include "framework/async/DownloadFileHandler.h"

#include "framework/async/AsyncErrors.h"

#include <system_error>

namespace fw {

namespace fs = std::filesystem;

DownloadFileHandler::DownloadFileHandler(const fs::path& fileInfo) : fileInfo_(fs::absolute(fileInfo)) {
  tmpFileInfo_ = fileInfo_;
  tmpFileInfo_ += ".tmp";
  std::error_code ec;
  fs::remove(tmpFileInfo_, ec);
  if (fileInfo_.has_parent_path()) {
    fs::create_directories(fileInfo_.parent_path(), ec);
  }
  fileStream_ = std::fopen(tmpFileInfo_.c_str(), "wb");
  if (fileStream_ == nullptr) {
    throw AsyncError("cannot create the temporary file '" + tmpFileInfo_.string() + "'");
  }
}

DownloadFileHandler::~DownloadFileHandler() { Dispose(); }

bool DownloadFileHandler::ReceiveData(const char* data, std::size_t dataLength) {
  if (data == nullptr || dataLength == 0) {
    return false;
  }
  std::lock_guard guard(streamMutex_);
  if (fileStream_ == nullptr) {
    return false;
  }
  if (std::fwrite(data, 1, dataLength, fileStream_) != dataLength || std::fflush(fileStream_) != 0) {
    throw AsyncError("cannot write the temporary file '" + tmpFileInfo_.string() + "'");
  }
  completedSize_ += static_cast<std::int64_t>(dataLength);
  return true;
}

void DownloadFileHandler::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  totalSize_ = static_cast<std::int64_t>(contentLength);
}

float DownloadFileHandler::GetProgress() const {
  const auto total = totalSize_.load();
  if (total < 1) {
    return 0.0f;
  }
  return static_cast<float>(static_cast<double>(completedSize_.load()) / static_cast<double>(total));
}

void DownloadFileHandler::CompleteContent() {
  std::lock_guard guard(streamMutex_);
  if (fileStream_ != nullptr) {
    const bool closed = std::fclose(fileStream_) == 0;
    fileStream_ = nullptr;
    if (!closed) {
      throw AsyncError("cannot write the temporary file '" + tmpFileInfo_.string() + "'");
    }
  }
  std::error_code ec;
  // rename replaces an existing target in one step.
  fs::rename(tmpFileInfo_, fileInfo_, ec);
  if (ec) {
    throw AsyncError("cannot move '" + tmpFileInfo_.string() + "' to '" + fileInfo_.string() + "': " + ec.message());
  }
  writeFinish_.store(true, std::memory_order_release);
}

void DownloadFileHandler::Dispose() {
  std::lock_guard guard(streamMutex_);
  if (fileStream_ != nullptr) {
    std::fclose(fileStream_);
    fileStream_ = nullptr;
  }
  std::error_code ec;
  if (!writeFinish_ && fs::exists(tmpFileInfo_, ec)) {
    fs::remove(tmpFileInfo_, ec);
  }
}

}  // namespace fw
