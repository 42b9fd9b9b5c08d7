#pragma once

// The progress record of file downloads: byte counts (64-bit), file counts and a speed sampled
// at most once a second over the last one to two seconds.
//
// Lifetime: a plain value, copied into each progress report.

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

enum class DownloadUNIT { BYTE = 0, KB = 1, MB = 2, GB = 3 };

// Progress in numbers of something (bytes here).
class IMulProgress {
 public:
  virtual ~IMulProgress() = default;
  virtual float Current() const = 0;
  virtual float Total() const = 0;
};

class ProgressInfo : public IMulProgress {
 public:
  ProgressInfo() : ProgressInfo(0, 0) {}
  ProgressInfo(std::int64_t totalSize, std::int64_t completedSize);

  std::int64_t TotalSize() const { return totalSize_; }
  void SetTotalSize(std::int64_t value) { totalSize_ = value; }
  std::int64_t CompletedSize() const { return completedSize_; }
  // Stores the value and updates the speed.
  void SetCompletedSize(std::int64_t value);

  std::int32_t TotalCount = 0;
  std::int32_t CompletedCount = 0;

  float Current() const override { return static_cast<float>(completedSize_); }
  float Total() const override { return static_cast<float>(totalSize_); }
  // 0 while the total is unknown (below 1).
  virtual float Progress() const;
  virtual double GetTotalSize(DownloadUNIT unit = DownloadUNIT::BYTE) const;
  virtual double GetCompletedSize(DownloadUNIT unit = DownloadUNIT::BYTE) const;
  // Bytes per second in the given unit.
  virtual double GetSpeed(DownloadUNIT unit = DownloadUNIT::BYTE) const;
  // "{completed} / {total} ".
  virtual std::string ToString() const;

  // The clock of the speed samples, UTC milliseconds; tests replace it.
  static inline std::function<std::int64_t()> Now;

 private:
  static std::int64_t Clock();
  void UpdateSpeed();

  std::int64_t totalSize_ = 0;
  std::int64_t completedSize_ = 0;
  float speed_ = 0.0f;
  std::int64_t lastTime_ = 0;
  std::int64_t lastValue_ = 0;
  std::int64_t lastTime2_ = 0;
  std::int64_t lastValue2_ = 0;
};

}  // namespace fw
