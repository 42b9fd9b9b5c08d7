#pragma once

// The audio-ad wrapper: one audio-icon placement, anchored in a rectangle the ads manager hands
// over. Its revenue goes to both analytics services (not to the accumulated revenue, not to
// attribution). SDK callbacks are handed to the main thread first.
//
// Lifetime: shared, owned by the ads manager; Destroy detaches it from the SDK's callbacks.

#include <memory>
#include <string>

#include "platform/services/AudioAdsSdk.h"

namespace game {

class OdeeoAds : public std::enable_shared_from_this<OdeeoAds> {
 public:
  // Sets the SDK's log level and initialises it with the application key.
  static std::shared_ptr<OdeeoAds> Create();
  OdeeoAds();

  bool IsInitialized() const;
  void OnApplicationPause(bool pauseStatus);
  // An unknown kind raises std::out_of_range naming "placementType".
  void CreateAdUnit(const std::string& placementId, host::AudioPlacementType placementType);
  void SubscribePlacement(const std::string& placementId);
  void SetRectAndCanvas(std::weak_ptr<host::Node> rect, std::weak_ptr<host::Node> canvas);
  void ShowAd();
  void RemoveIconAd();
  void RemoveAd(const std::string& adID);
  void Destroy();

  const std::string APP_KEY;
  const std::string ICON_PLACEMENT_ID;

 private:
  void AdOnAvailabilityChanged(bool isAvailable);
  void AdOnShow();
  void AdOnClose(host::AudioCloseReason reason);
  void AdOnImpression(const host::AudioImpressionData& data);

  std::weak_ptr<host::Node> _rectTransform;
  std::weak_ptr<host::Node> _canvas;
  bool hasRect_ = false;
  bool destroyed_ = false;
};

}  // namespace game
