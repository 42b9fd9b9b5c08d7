#pragma once

// Downloads over HTTP into local files with progress: one file within a time budget of frame
// time, or a list of files with a bounded number of parallel requests that skips files already
// present. Each body streams to "<target>.tmp", which replaces the target only after a
// complete, successful transfer.
// Sections: ResourceInfo · IFileDownloader · FileDownloaderBase · WebRequestFileDownloader.
//
// Lifetime: the download routines run on the main thread from frame to frame (they poll at the
// end of each host frame) and hold their result until they end; the result is the caller's
// only handle. Cancelling it stops the transfers.

#include "framework/async/ProgressInfo.h"
#include "framework/async/ProgressResult.h"
#include "framework/kernel/KTask.h"
#include "platform/net/Download.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// ------------------------------------------------------------------------------ ResourceInfo
struct ResourceInfo {
  ResourceInfo() = default;
  // `fileSize` below 0: unknown (asked from the server with HEAD unless the file exists).
  ResourceInfo(std::string path, std::filesystem::path fileInfo, std::int64_t fileSize = -1)
      : Path(std::move(path)), FileInfo(std::move(fileInfo)), FileSize(fileSize) {}

  std::string Path;
  std::filesystem::path FileInfo;
  std::int64_t FileSize = -1;
};

using FileDownloadResult = IProgressResult<ProgressInfo, std::filesystem::path>;
using FilesDownloadResult = IProgressResult<ProgressInfo, std::vector<ResourceInfo>>;

// --------------------------------------------------------------------------- IFileDownloader
class IFileDownloader {
 public:
  virtual ~IFileDownloader() = default;
  // Its value is the target file; fails with TimeoutError after `overtimeTime` seconds of frame
  // time, with AsyncError naming the failure (HTTP status or network error) otherwise.
  virtual std::shared_ptr<FileDownloadResult> DownloadFileAsync(std::string path, std::filesystem::path fileInfo,
                                                                float overtimeTime) = 0;
  // Its value is `infos` with the sizes found; fails at the first failed file.
  virtual std::shared_ptr<FilesDownloadResult> DownloadFileAsync(std::vector<ResourceInfo> infos) = 0;
};

// ------------------------------------------------------------------------ FileDownloaderBase
class FileDownloaderBase : public IFileDownloader {
 public:
  // No value: twice the processor count.
  explicit FileDownloaderBase(std::optional<std::int32_t> maxTaskCount = std::nullopt);

  virtual std::int32_t MaxTaskCount() const { return maxTaskCount_; }
  // 0 or less: twice the processor count; the value kept is at least 1.
  virtual void SetMaxTaskCount(std::int32_t value);

  using IFileDownloader::DownloadFileAsync;

 private:
  std::int32_t maxTaskCount_ = 1;
};

// ------------------------------------------------------------------ WebRequestFileDownloader
class WebRequestFileDownloader : public FileDownloaderBase {
 public:
  WebRequestFileDownloader() = default;
  explicit WebRequestFileDownloader(std::int32_t maxTaskCount) : FileDownloaderBase(maxTaskCount) {}

  std::shared_ptr<FileDownloadResult> DownloadFileAsync(std::string path, std::filesystem::path fileInfo,
                                                        float overtimeTime) override;
  std::shared_ptr<FilesDownloadResult> DownloadFileAsync(std::vector<ResourceInfo> infos) override;

  // The transport's settings (connection time-out and so on) for every request.
  host::DownloadOptions Options;

 protected:
  using FilePromise = ProgressResult<ProgressInfo, std::filesystem::path>;
  using FilesPromise = ProgressResult<ProgressInfo, std::vector<ResourceInfo>>;
  static KVoid DoDownloadFileAsync(std::string path, std::filesystem::path fileInfo, std::shared_ptr<FilePromise> promise,
                                   float overtimeTime, host::DownloadOptions options);
  static KVoid DoDownloadFileAsync(std::vector<ResourceInfo> infos, std::shared_ptr<FilesPromise> promise,
                                   std::int32_t maxTaskCount, host::DownloadOptions options);
};

}  // namespace fw
