#pragma once

// The audio-ad and review services on a desktop, where neither exists: both say so plainly.

#include "platform/services/AudioAdsSdk.h"
#include "platform/services/Review.h"

namespace host {

class DesktopAudioAdsSdk final : public IAudioAdsSdk {
 public:
  void SetLogLevel(AudioLogLevel) override {}
  void Initialize(const std::string&, std::function<void()>,
                  std::function<void(std::string message, int code)> onFailure) override {
    if (onFailure) {
      onFailure("no audio ads on desktop", 0);
    }
  }
  bool IsInitialized() const override { return false; }
  void OnApplicationPause(bool) override {}
  void CreateAdUnit(AudioPlacementType, const std::string&) override {}
  bool IsPlacementExist(const std::string&) const override { return false; }
  void SetCallbacks(const std::string&, AudioPlacementCallbacks) override {}
  bool IsAdAvailable(const std::string&) const override { return false; }
  void LinkIconToRect(const std::string&, AudioIconAnchor) override {}
  void ShowAd(const std::string&) override {}
  void RemoveAd(const std::string&) override {}
  void SetPublisherUserId(const std::string&) override {}
};

// Error code reported by the desktop review service: there is no store to review in.
inline constexpr int kNoReviewOnDesktop = -1;

class DesktopReviewService final : public IReviewService {
 public:
  void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::optional<int>)> done) override {
    done(std::nullopt, kNoReviewOnDesktop);
  }
  void LaunchReviewFlow(const ReviewInfo&, std::function<void(std::optional<int>)> done) override {
    done(kNoReviewOnDesktop);
  }
};

}  // namespace host
