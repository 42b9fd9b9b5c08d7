/*
 * Runs one audio-icon placement from SDK start to revenue report. Create starts the SDK; its
 * success callback creates the ad unit and subscribes to the placement, and from then on ShowAd
 * can show the icon in the rectangle last given to SetRectAndCanvas. SDK callbacks hold only a
 * weak pointer and hop to the main thread, where destroyed_ is checked before anything is touched.
 * A close is reported to GoogleAdsManager, which decides whether to show again.
 */
#include "game/services/OdeeoAds.h"

#include <fmt/format.h>

#include <stdexcept>

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/services/ServicesSettings.h"
#include "platform/core/Device.h"
#include "platform/services/Services.h"

namespace game {

// Both ids are copied here and are const, so settings changed later do not reach an existing
// object.
OdeeoAds::OdeeoAds()
    : APP_KEY(ServicesSettings::Current().audioAppKey), ICON_PLACEMENT_ID(ServicesSettings::Current().audioIconPlacementId) {}

std::shared_ptr<OdeeoAds> OdeeoAds::Create() {
  // Shared ownership is required: SubscribePlacement calls weak_from_this, which gives an empty
  // pointer for an object no shared_ptr owns.
  auto ads = std::make_shared<OdeeoAds>();
  auto& sdk = host::Services::AudioAds();
  sdk.SetLogLevel(host::AudioLogLevel::Info);
  // The SDK may keep its callbacks longer than the manager keeps this object; a strong pointer
  // would hold it alive.
  std::weak_ptr<OdeeoAds> weak = ads;
  sdk.Initialize(
      ads->APP_KEY,
      [weak] {
        fw::Executors::RunOnMainThread([weak] {
          // Two tests for two cases: lock fails once the object is gone, and destroyed_ covers one
          // that was destroyed but is still held by somebody.
          if (auto self = weak.lock(); self && !self->destroyed_) {
            fw::Log::Msg("SDK Initialized successfully");
            self->CreateAdUnit(self->ICON_PLACEMENT_ID, host::AudioPlacementType::AudioIcon);
          }
        });
      },
      [weak](std::string message, int code) {
        fw::Executors::RunOnMainThread([weak, message = std::move(message), code] {
          if (auto self = weak.lock(); self && !self->destroyed_) {
            fw::Log::Error(fmt::format("SDK Initialization failed: {0} (Error Code: {1})", message, code));
          }
        });
      });
  return ads;
}

bool OdeeoAds::IsInitialized() const { return host::Services::AudioAds().IsInitialized(); }

void OdeeoAds::OnApplicationPause(bool pauseStatus) {
  // A pause can arrive while initialisation is still running.
  if (IsInitialized()) {
    host::Services::AudioAds().OnApplicationPause(pauseStatus);
  }
}

void OdeeoAds::CreateAdUnit(const std::string& placementId, host::AudioPlacementType placementType) {
  switch (placementType) {
    case host::AudioPlacementType::AudioBanner:
    case host::AudioPlacementType::RewardedAudioBanner:
    case host::AudioPlacementType::AudioIcon:
    case host::AudioPlacementType::RewardedAudioIcon:
      host::Services::AudioAds().CreateAdUnit(placementType, placementId);
      break;
    // Thrown before the log line and the subscription, so an unsupported kind leaves nothing half
    // set up.
    default:
      throw std::out_of_range("placementType: Placement type is not supported");
  }
  fw::Log::Msg("Ad units created");
  SubscribePlacement(placementId);
}

void OdeeoAds::SubscribePlacement(const std::string& placementId) {
  auto& sdk = host::Services::AudioAds();
  // Callbacks can be attached only to a placement the SDK knows, so this has to follow
  // CreateAdUnit.
  if (!sdk.IsPlacementExist(placementId)) {
    return;
  }
  std::weak_ptr<OdeeoAds> weak = weak_from_this();
  // Wraps a step so that it runs on the main thread with a live object. The step owns its
  // arguments, because it runs after the SDK's callback may have returned.
  auto onMain = [weak](auto step) {
    fw::Executors::RunOnMainThread([weak, step = std::move(step)]() mutable {
      if (auto self = weak.lock(); self && !self->destroyed_) {
        step(*self);
      }
    });
  };
  host::AudioPlacementCallbacks callbacks;
  callbacks.availabilityChanged = [onMain](bool available) {
    onMain([available](OdeeoAds& self) { self.AdOnAvailabilityChanged(available); });
  };
  callbacks.show = [onMain] { onMain([](OdeeoAds& self) { self.AdOnShow(); }); };
  callbacks.close = [onMain](host::AudioCloseReason reason) {
    onMain([reason](OdeeoAds& self) { self.AdOnClose(reason); });
  };
  callbacks.impression = [onMain](host::AudioImpressionData data) {
    onMain([data = std::move(data)](OdeeoAds& self) { self.AdOnImpression(data); });
  };
  sdk.SetCallbacks(placementId, std::move(callbacks));
}

void OdeeoAds::SetRectAndCanvas(std::weak_ptr<host::Node> rect, std::weak_ptr<host::Node> canvas) {
  // Read before the move below, which leaves rect empty.
  hasRect_ = !rect.expired();
  _rectTransform = std::move(rect);
  _canvas = std::move(canvas);
}

// Does nothing without a live rectangle, and only logs when no ad is available; there is no retry
// here, so the next attempt is up to the caller.
void OdeeoAds::ShowAd() {
  // A window that went away takes its rectangle with it.
  if (!hasRect_ || _rectTransform.expired()) {
    return;
  }
  auto& sdk = host::Services::AudioAds();
  if (sdk.IsAdAvailable(ICON_PLACEMENT_ID)) {
    // Linked anew on each show, since the rectangle may belong to another window than last time.
    sdk.LinkIconToRect(ICON_PLACEMENT_ID, {_rectTransform, _canvas});
    sdk.ShowAd(ICON_PLACEMENT_ID);
  } else {
    fw::Log::Msg("Ad " + ICON_PLACEMENT_ID + " is not available.");
  }
}

void OdeeoAds::RemoveIconAd() { RemoveAd(ICON_PLACEMENT_ID); }

void OdeeoAds::RemoveAd(const std::string& adID) {
  host::Services::AudioAds().RemoveAd(adID);
  fw::Log::Msg("Ad " + adID + " removed.");
}

void OdeeoAds::Destroy() {
  // The flag stops steps already queued for the main thread, while the empty callbacks below stop
  // new ones. The placement is checked first because Destroy may run before initialisation has
  // created it.
  destroyed_ = true;
  if (host::Services::AudioAds().IsPlacementExist(ICON_PLACEMENT_ID)) {
    host::Services::AudioAds().SetCallbacks(ICON_PLACEMENT_ID, {});
  }
}

void OdeeoAds::AdOnAvailabilityChanged(bool isAvailable) {
  fw::Log::Msg(fmt::format("AdOnAvailabilityChanged callback isAvailable: {}", isAvailable ? "True" : "False"));
}

void OdeeoAds::AdOnShow() { fw::Log::Msg("AdOnShow callback"); }

void OdeeoAds::AdOnClose(host::AudioCloseReason reason) {
  // The manager can already be gone when a late close arrives.
  if (auto* manager = GoogleAdsManager::Instance()) {
    manager->OdeeoAudioAdClose();
  }
  fw::Log::Msg(fmt::format("AdOnClose callback with reason: {}", host::AudioCloseReasonName(reason)));
}

void OdeeoAds::AdOnImpression(const host::AudioImpressionData& data) {
  // The two services get the same amount under different names, ad_revenue here and value below,
  // where the currency is sent as USD.
  TDAnalyticsManager::Track("ad_impression", {{"adtype", std::string("AudioIconAd")},
                                              {"ad_revenue", data.payableAmount},
                                              {"unitID", data.placementId}});
  FirebaseManager::SendFirebaseEvent("ad_impression", {{"ad_platform", std::string("Odeeo")},
                                                       {"ad_format", std::string("AudioIconAd")},
                                                       {"value", data.payableAmount},
                                                       {"currency", std::string("USD")},
                                                       {"ad_unit_name", data.placementId},
                                                       {"unitID", data.placementId}});
  host::Services::AudioAds().SetPublisherUserId(host::SystemInfo::deviceUniqueIdentifier());
  fw::Log::Msg(fmt::format(
      "AdOnImpression callback ->\n SessionID: {}\n PlacementType: {}\n PlacementID: {}\n Country: {}\n PayableAmount: "
      "{}\n TransactionID: {}\n CustomTag: {}",
      data.sessionId, static_cast<int>(data.placementType), data.placementId, data.country, data.payableAmount,
      data.transactionId, data.customTag));
}

}  // namespace game
