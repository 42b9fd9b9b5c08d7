#pragma once

// The audio-ad SDK: a small icon on screen that plays an audio advertisement.
//
// Callbacks may arrive on any thread. Lifetime: shared; Services holds the current one.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Node.h"

namespace host {

// Numbered as the network numbers them.
enum class AudioPlacementType { AudioBanner = 0, RewardedAudioBanner = 1, AudioIcon = 2, RewardedAudioIcon = 3 };

// "None" 0, "Info" 1, "Debug" 2.
enum class AudioLogLevel { None = 0, Info = 1, Debug = 2 };

enum class AudioCloseReason { AdCompleted, UserClose, Removed, Error };

std::string_view AudioCloseReasonName(AudioCloseReason reason);

struct AudioImpressionData {
  std::string sessionId;
  AudioPlacementType placementType = AudioPlacementType::AudioIcon;
  std::string placementId;
  std::string country;
  double payableAmount = 0.0;
  std::string transactionId;
  std::string customTag;
};

struct AudioPlacementCallbacks {
  std::function<void(bool available)> availabilityChanged;
  std::function<void()> show;
  std::function<void(AudioCloseReason)> close;
  std::function<void(AudioImpressionData)> impression;
};

// Where the icon goes: a UI rectangle and the node of its canvas. Weak, so a destroyed window
// never keeps its nodes alive through the SDK.
struct AudioIconAnchor {
  std::weak_ptr<Node> rect;
  std::weak_ptr<Node> canvas;
};

class IAudioAdsSdk {
 public:
  virtual ~IAudioAdsSdk() = default;
  virtual void SetLogLevel(AudioLogLevel level) = 0;
  virtual void Initialize(const std::string& appKey, std::function<void()> onSuccess,
                          std::function<void(std::string message, int code)> onFailure) = 0;
  virtual bool IsInitialized() const = 0;
  // true pauses the audio ad, false resumes it.
  virtual void OnApplicationPause(bool paused) = 0;
  virtual void CreateAdUnit(AudioPlacementType type, const std::string& placementId) = 0;
  virtual bool IsPlacementExist(const std::string& placementId) const = 0;
  virtual void SetCallbacks(const std::string& placementId, AudioPlacementCallbacks callbacks) = 0;
  virtual bool IsAdAvailable(const std::string& placementId) const = 0;
  // Centred in the rectangle, sized with it.
  virtual void LinkIconToRect(const std::string& placementId, AudioIconAnchor anchor) = 0;
  virtual void ShowAd(const std::string& placementId) = 0;
  virtual void RemoveAd(const std::string& placementId) = 0;
  virtual void SetPublisherUserId(const std::string& id) = 0;
};

}  // namespace host
