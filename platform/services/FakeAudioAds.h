#pragma once

// Scripted audio-ad SDK for tests: records every call, lets the test choose initialisation
// success or failure and availability, and fires the placement's callbacks on the chosen thread.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/AudioAdsSdk.h"
#include "platform/services/FakeDelivery.h"

namespace host {

class FakeAudioAdsSdk final : public IAudioAdsSdk {
 public:
  // Initialisation answers with success, or with this failure (message, code).
  std::optional<std::pair<std::string, int>> initFailure;
  std::atomic<bool> available{true};

  FakeDelivery delivery;
  mutable CallLog log;

  // Fires a callback of the placement through the delivery (nothing when none is attached).
  void FireAvailability(const std::string& placementId, bool isAvailable);
  void FireShow(const std::string& placementId);
  void FireClose(const std::string& placementId, AudioCloseReason reason);
  void FireImpression(const std::string& placementId, AudioImpressionData data);

  AudioIconAnchor Anchor(const std::string& placementId) const;
  bool paused() const { return paused_; }

  void SetLogLevel(AudioLogLevel level) override;
  void Initialize(const std::string& appKey, std::function<void()> onSuccess,
                  std::function<void(std::string message, int code)> onFailure) override;
  bool IsInitialized() const override;
  void OnApplicationPause(bool paused) override;
  void CreateAdUnit(AudioPlacementType type, const std::string& placementId) override;
  bool IsPlacementExist(const std::string& placementId) const override;
  void SetCallbacks(const std::string& placementId, AudioPlacementCallbacks callbacks) override;
  bool IsAdAvailable(const std::string& placementId) const override;
  void LinkIconToRect(const std::string& placementId, AudioIconAnchor anchor) override;
  void ShowAd(const std::string& placementId) override;
  void RemoveAd(const std::string& placementId) override;
  void SetPublisherUserId(const std::string& id) override;

  std::string publisherUserId() const;

 private:
  AudioPlacementCallbacks CallbacksOf(const std::string& placementId) const;

  mutable std::mutex mutex_;
  std::atomic<bool> initialized_{false};
  std::atomic<bool> paused_{false};
  std::map<std::string, AudioPlacementType> units_;
  std::map<std::string, AudioPlacementCallbacks> callbacks_;
  std::map<std::string, AudioIconAnchor> anchors_;
  std::string publisherUserId_;
};

}  // namespace host
