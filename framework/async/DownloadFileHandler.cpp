#include "framework/async/DownloadFileHandler.h"

#include "framework/async/AsyncErrors.h"

#include <system_error>

#if defined(__linux__)
#include <fcntl.h>
#endif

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
  // Each piece the transfer hands over goes to the file in one write, without a copy through a
  // stream buffer.
  std::setvbuf(fileStream_, nullptr, _IONBF, 0);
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
  if (std::fwrite(data, 1, dataLength, fileStream_) != dataLength) {
    throw AsyncError("cannot write the temporary file '" + tmpFileInfo_.string() + "'");
  }
  completedSize_ += static_cast<std::int64_t>(dataLength);
  return true;
}

void DownloadFileHandler::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  totalSize_ = static_cast<std::int64_t>(contentLength);
#if defined(__linux__)
  // The file's blocks are claimed at once. Written as they come, an ext4 file holds its blocks
  // back, and moving it over an existing target then writes all of them out before the move
  // returns: hundreds of milliseconds for a large bundle. Where the space cannot be claimed
  // (full, or no such call) the bytes claim it as they come, as before.
  std::lock_guard guard(streamMutex_);
  constexpr std::uint64_t kMost = std::uint64_t{1} << 62;
  if (fileStream_ != nullptr && contentLength > 0 && contentLength < kMost) {
    (void)fallocate(fileno(fileStream_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contentLength));
  }
#endif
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
