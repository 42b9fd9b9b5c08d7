/*
 * Brings the mobile ads SDK up and then passes each ad request to the format object that serves
 * it. The start is a chain in which each step runs on the main thread and begins the next: consent
 * information, consent form, SDK initialisation, then OnInitialized, which makes the formats and
 * sets isInitFinish_. Shows, banner calls and updates return early while that flag is off, which
 * is what lets them use the format pointers unchecked. Rewarded and interstitial requests try the
 * first unit and then the New one.
 */
#include "game/services/AdMobAds.h"

#include <fmt/format.h>

#include "framework/async/AsyncResult.h"
#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/core/Device.h"
#include "platform/services/Services.h"

namespace game {

AdMobAds::AdMobAds(AdUnitIds units) : units_(std::move(units)) {}

std::shared_ptr<AdMobAds> AdMobAds::Create(AdUnitIds units) {
  auto ads = std::make_shared<AdMobAds>(std::move(units));
  // Started here and not in the constructor: weak_from_this gives an empty reference until a
  // shared_ptr owns the object, and the steps would then be dropped.
  ads->StartConsent();
  return ads;
}

template <typename Step>
void AdMobAds::OnMain(Step step) {
  // The step waits its turn on the main thread; if the object has gone or Destroy has run by then,
  // it is skipped.
  std::weak_ptr<AdMobAds> weak = weak_from_this();
  fw::Executors::RunOnMainThread([weak, step = std::move(step)]() mutable {
    if (auto self = weak.lock(); self && !self->destroyed_) {
      step(*self);
    }
  });
}

// An SDK answer with an optional error, carried to `step` on the main thread.
template <typename Step>
auto AdMobAds::Relay(Step step) {
  std::weak_ptr<AdMobAds> weak = weak_from_this();
  // `step` is copied, not moved, so the callback stays usable if it is called more than once.
  return [weak, step](std::optional<host::AdError> error) {
    fw::Executors::RunOnMainThread([weak, step, error] {
      if (auto self = weak.lock(); self && !self->destroyed_) {
        step(*self, error);
      }
    });
  };
}

void AdMobAds::StartConsent() {
  OnMain([](AdMobAds& self) {
    host::Services::Ads().RequestConsentInfoUpdate(
        self.Relay([](AdMobAds& ads, std::optional<host::AdError> error) { ads.OnConsentInfo(error); }));
  });
}

void AdMobAds::OnConsentInfo(std::optional<host::AdError> error) {
  if (error) {
    fw::Log::Error(fmt::format("consent information update failed: {} ({})", error->message, error->code));
    return;
  }
  host::Services::Ads().LoadAndShowConsentFormIfRequired(
      Relay([](AdMobAds& ads, std::optional<host::AdError> formError) { ads.OnConsentForm(formError); }));
}

void AdMobAds::OnConsentForm(std::optional<host::AdError> error) {
  if (error) {
    fw::Log::Error(fmt::format("consent form failed: {} ({})", error->message, error->code));
    return;
  }
  if (!host::Services::Ads().CanRequestAds()) {
    return;
  }
  // Initialize reports without an error value, so nullopt is passed; going through Relay still
  // gives OnInitialized the main thread and the destroyed_ check.
  auto relay = Relay([](AdMobAds& ads, std::optional<host::AdError>) { ads.OnInitialized(); });
  host::Services::Ads().Initialize([relay] { relay(std::nullopt); });
}

void AdMobAds::OnInitialized() {
  // A second report would replace the formats and add the console command twice.
  if (isInitFinish_) {
    return;
  }
  TDAnalyticsManager::Track("ad_mediation_init_success", {{"ad_mediation_init_success", true}});
  // The banner is only constructed here and gets its view from LoadBanner; the other five start
  // loading inside Create.
  adMobBanner = std::make_shared<game::AdMobBanner>(units_.bannerOutGame, units_.bannerInGame);
  adMobAppOpen = game::AdMobAppOpen::Create(units_.appOpen);
  adMobInterstitial = game::AdMobInterstitial::Create(units_.interstitial);
  adMobInterstitialNew = game::AdMobInterstitial::Create(units_.interstitialNew);
  adMobRewarded = game::AdMobRewarded::Create(units_.rewarded);
  adMobRewardedNew = game::AdMobRewarded::Create(units_.rewardedNew);
  // Set after the formats exist, because the show methods dereference them once it is true.
  isInitFinish_ = true;

  // The device's identifier goes to the console's own output only, never to the log file.
  host::Services::Console().AddCommand({"广告调试窗口", "", {}, [](const std::vector<host::CommandArg>&) {
                                          host::Services::Console().Print("SystemInfo.deviceUniqueIdentifier " +
                                                                          host::SystemInfo::deviceUniqueIdentifier());
                                          if (auto* manager = GoogleAdsManager::Instance()) {
                                            manager->ShowDebugView();
                                          }
                                        }});
}

std::shared_ptr<fw::IAsyncResult<>> AdMobAds::Init() { return fw::AsyncResult<>::Void(); }

// Checks the pointers because it can be asked before OnInitialized has made the formats.
bool AdMobAds::VideoReady() const {
  return (adMobRewarded && adMobRewarded->IsRewardAdReady()) || (adMobRewardedNew && adMobRewardedNew->IsRewardAdReady());
}

bool AdMobAds::IsInterstitialAdReady() const {
  if (!isInitFinish_) {
    return false;
  }
  return adMobInterstitial->IsInterstitialAdReady() || adMobInterstitialNew->IsInterstitialAdReady();
}

bool AdMobAds::IsRewardAdReady() const { return isInitFinish_ && VideoReady(); }

bool AdMobAds::IsAppOpenAdReady() const { return isInitFinish_ && adMobAppOpen && adMobAppOpen->IsAdAvailable(); }

bool AdMobAds::AppOpenAdCannotLoadWithin(float seconds) const {
  return isInitFinish_ && adMobAppOpen && adMobAppOpen->CannotLoadWithin(seconds);
}

void AdMobAds::ShowRewardedAdVideo(AdCallback action, std::string placementName) {
  if (!isInitFinish_) {
    if (action) {
      action(false);
    }
    return;
  }
  TDAnalyticsManager::Track("ad_reward_click", {{"type", placementName}});
  // A completion left from an earlier show is dropped on both units, because TakeCompletion
  // replaces only the one on the unit that shows. With neither ready, nothing is dropped.
  if (VideoReady()) {
    adMobRewarded->DropCompletion();
    adMobRewardedNew->DropCompletion();
  }
  if (adMobRewarded->IsRewardAdReady()) {
    adMobRewarded->ShowRewardedAd(std::move(action), std::move(placementName));
  } else if (adMobRewardedNew->IsRewardAdReady()) {
    adMobRewardedNew->ShowRewardedAd(std::move(action), std::move(placementName));
  } else {
    // Unlike the interstitial path, which just answers false, a rewarded request with no ad also
    // puts up a message.
    if (action) {
      action(false);
    }
    GoogleAdsManager::ShowNoNetwork("Ads not ready, please try later.");
  }
}

void AdMobAds::ShowInterstitialVideo(AdCallback action, std::string placementName) {
  if (!isInitFinish_) {
    if (action) {
      action(false);
    }
    return;
  }
  TDAnalyticsManager::Track("ad_inter_shouldshow");
  if (IsInterstitialAdReady()) {
    adMobInterstitial->DropCompletion();
    adMobInterstitialNew->DropCompletion();
  }
  if (adMobInterstitial->IsInterstitialAdReady()) {
    adMobInterstitial->ShowInterstitialAd(std::move(action), std::move(placementName));
  } else if (adMobInterstitialNew->IsInterstitialAdReady()) {
    adMobInterstitialNew->ShowInterstitialAd(std::move(action), std::move(placementName));
  } else if (action) {
    action(false);
  }
}

void AdMobAds::ShowAppOpen(AdCallback action) {
  if (!isInitFinish_) {
    if (action) {
      action(false);
    }
    return;
  }
  adMobAppOpen->ShowAppOpenAd(std::move(action));
}

void AdMobAds::LoadBanner(GameMoudle gameMoudle) {
  if (!isInitFinish_) {
    return;
  }
  // Set first, since CreateBannerView picks the unit id and the revenue mode from it.
  adMobBanner->gameMoudle = gameMoudle;
  adMobBanner->CreateBannerView();
}

void AdMobAds::ShowBanner() {
  if (isInitFinish_) {
    adMobBanner->ShowBanner();
  }
}

void AdMobAds::HideBanner() {
  if (isInitFinish_) {
    adMobBanner->HideBanner();
  }
}

void AdMobAds::RendererUpdate(float deltaTime) {
  if (!isInitFinish_) {
    return;
  }
  // Each format counts down its own reload delay here; without these calls a failed load is not
  // retried on its own.
  adMobAppOpen->RendererUpdate(deltaTime);
  adMobInterstitial->RendererUpdate(deltaTime);
  adMobInterstitialNew->RendererUpdate(deltaTime);
  adMobRewarded->RendererUpdate(deltaTime);
  adMobRewardedNew->RendererUpdate(deltaTime);
}

void AdMobAds::Destroy() {
  // Raised first: SDK answers still queued for the main thread then do nothing, and shows answer
  // false.
  destroyed_ = true;
  isInitFinish_ = false;
  // The pointers are null if initialisation never finished; casting a null pointer gives null,
  // which the loop skips.
  for (auto* format : {static_cast<AdMobFullScreen*>(adMobAppOpen.get()), static_cast<AdMobFullScreen*>(adMobInterstitial.get()),
                       static_cast<AdMobFullScreen*>(adMobInterstitialNew.get()), static_cast<AdMobFullScreen*>(adMobRewarded.get()),
                       static_cast<AdMobFullScreen*>(adMobRewardedNew.get())}) {
    if (format != nullptr) {
      format->Destroy();
    }
  }
  if (adMobBanner) {
    adMobBanner->Destroy();
  }
}

}  // namespace game
