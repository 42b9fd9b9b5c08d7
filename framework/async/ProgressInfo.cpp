/*
 * Computes a completion ratio, unit-scaled sizes and a download speed from byte counts.
 * SetCompletedSize drives the speed: it stores the count and calls UpdateSpeed, which measures
 * against the older of two samples. The getters only read and scale, so the speed changes only
 * when a new count is set.
 */
#include "framework/async/ProgressInfo.h"

#include <fmt/format.h>

#include <chrono>

namespace fw {

namespace {

double Scale(DownloadUNIT unit) {
  switch (unit) {
    case DownloadUNIT::KB:
      return 1.0 / 1024.0;
    case DownloadUNIT::MB:
      return 1.0 / 1048576.0;
    case DownloadUNIT::GB:
      return 1.0 / 1073741824.0;
    case DownloadUNIT::BYTE:
      break;
  }
  return 1.0;
}

}  // namespace

std::int64_t ProgressInfo::Clock() {
  if (Now) {
    return Now();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ProgressInfo::ProgressInfo(std::int64_t totalSize, std::int64_t completedSize)
    : totalSize_(totalSize), completedSize_(completedSize) {
  // Both samples start at the given count, so bytes already present do not count towards the
  // speed.
  const auto now = Clock();
  lastTime_ = lastTime2_ = now;
  lastValue_ = lastValue2_ = completedSize;
}

void ProgressInfo::SetCompletedSize(std::int64_t value) {
  completedSize_ = value;
  UpdateSpeed();
}

// The samples shift once at least 1000 ms have passed. With counts of 0, 3000 and 6000 bytes at 0,
// 1000 and 2000 ms, the last call moves the older sample to 1000 ms and yields 3000 bytes per
// second.
void ProgressInfo::UpdateSpeed() {
  const auto now = Clock();
  if (now - lastTime_ > 999) {
    lastTime2_ = lastTime_;
    lastValue2_ = lastValue_;
    lastTime_ = now;
    lastValue_ = completedSize_;
  }
  // With no time elapsed since the older sample there is no rate yet: keep the last one.
  const auto elapsed = now - lastTime2_;
  if (elapsed > 0) {
    speed_ = static_cast<float>(static_cast<double>(completedSize_ - lastValue2_) / (static_cast<double>(elapsed) / 1000.0));
  }
}

float ProgressInfo::Progress() const {
  if (totalSize_ < 1) {
    return 0.0f;
  }
  return static_cast<float>(static_cast<double>(completedSize_) / static_cast<double>(totalSize_));
}

double ProgressInfo::GetTotalSize(DownloadUNIT unit) const { return static_cast<double>(totalSize_) * Scale(unit); }
double ProgressInfo::GetCompletedSize(DownloadUNIT unit) const { return static_cast<double>(completedSize_) * Scale(unit); }
double ProgressInfo::GetSpeed(DownloadUNIT unit) const { return static_cast<double>(speed_) * Scale(unit); }

std::string ProgressInfo::ToString() const { return fmt::format("{0} / {1} ", completedSize_, totalSize_); }

}  // namespace fw
