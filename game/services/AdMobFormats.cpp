/*
 * Loads, shows and reports the ad formats: three full-screen kinds sharing AdMobFullScreen, and a
 * banner. A full-screen ad goes from Load through OnLoadResult to ad_; a show calls TakeCompletion
 * and then Show, and the ad's handlers come back on the main thread to OnPaid, OnRewardEarned,
 * OnClosed or OnShowFailed. Whichever of these settles the outcome calls Answer, which hands the
 * stored completion to the manager at most once. The kinds differ in which event means success.
 * Paid events of every format go through ReportRevenueCommon, so they share one running revenue
 * sum.
 */
#include "game/services/AdMobFormats.h"

#include <fmt/format.h>

#include <chrono>

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimeInfo.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/services/ServicesPlayer.h"
#include "platform/services/Services.h"

namespace game {
namespace {

GoogleAdsManager* Manager() { return GoogleAdsManager::Instance(); }

std::string ErrorText(const std::optional<host::AdError>& error) { return error ? error->message : std::string(); }

// The revenue steps every format shares once its own analytics event is sent: the second
// service's two events, the one-cent milestone and the attribution record.
void ReportRevenueCommon(AnalyticsParams second, float revenueF, const std::string& currency,
                         const std::string& network, bool sendValueEvent) {
  const double revenue = revenueF;
  FirebaseManager::SendFirebaseEvent("ad_impression", second);
  if (sendValueEvent) {
    FirebaseManager::SendFirebaseEvent("ad_impression_value", second);
  }
  // Carried over from earlier impressions of all formats. With 0.004 stored, an impression of
  // 0.005 just stores 0.009; one of 0.007 makes 0.011, which is sent whole, adds 1 to
  // TotalAdsRevenue and empties the store. An impression of 0.05 also counts once, not five times.
  const float accumulated = ServicesPlayer::TotalAdsRevenue001();
  const double sum = revenue + static_cast<double>(accumulated);
  // The limit itself does not pass: a first impression of 10000 micros is exactly 0.01f, so it is
  // stored and waits for the next.
  if (sum > static_cast<double>(0.01f)) {
    // `second` is a copy, and the events above have gone out with the single impression's value;
    // just this event carries the sum.
    for (auto& param : second) {
      if (param.key == "value") {
        param.value = sum;
      }
    }
    FirebaseManager::SendFirebaseEvent("Total_Ads_Revenue_001", second);
    ServicesPlayer::SetTotalAdsRevenue(ServicesPlayer::TotalAdsRevenue() + 1);
    ServicesPlayer::SetTotalAdsRevenue001(0.0f);
  } else {
    ServicesPlayer::SetTotalAdsRevenue001(revenueF + accumulated);
  }
  host::Services::Attribution().TrackAdRevenue({"admob_sdk", revenue, currency, network});
}

// The unit id goes out as "unitID" for all formats and as "ad_unit_name" too when withUnitName is
// set, which the interstitial's traits leave off.
AnalyticsParams SecondParams(const char* format, double revenue, const std::string& currency,
                             const std::string& unitId, bool withUnitName) {
  AnalyticsParams params{{"ad_platform", std::string("Admob")},
                         {"ad_format", std::string(format)},
                         {"value", revenue},
                         {"currency", currency}};
  if (withUnitName) {
    params.push_back({"ad_unit_name", unitId});
  }
  params.push_back({"unitID", unitId});
  return params;
}

// Made, then loaded at once: the load's callback needs the format's weak reference.
template <typename Format>
std::shared_ptr<Format> LoadedFormat(std::string unitId) {
  auto format = std::make_shared<Format>(std::move(unitId));
  format->Load();
  return format;
}

// Micros are millionths of the currency unit: 12500 becomes 0.0125.
float RevenueOf(const host::AdValue& value) {
  // Single precision first, as the revenue has always been computed.
  return static_cast<float>(value.valueMicros) / 1000000.0f;
}

}  // namespace

std::int64_t AdsNowMs() {
  // The framework's clock is used once it exists; the system clock covers calls made without it.
  if (fw::TimeInfo::Instance() != nullptr) {
    return fw::TimeHelper::ClientNow();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ------------------------------------------------------------------------------ full screen
AdMobFullScreen::AdMobFullScreen(Traits traits, std::string unitId) : traits_(traits), _adUnitId(std::move(unitId)) {}

// From here until a load succeeds the format has no ad, so IsReady is false. A load already under
// way is not cancelled, only superseded.
void AdMobFullScreen::Load() {
  if (ad_) {
    ad_->Destroy();
    ad_.reset();
  }
  fw::Log::Msg(fmt::format("Loading the {} ad.", traits_.loadName));
  TDAnalyticsManager::Track(fmt::format("ad_{}_request", traits_.eventKind), {{"unitID", _adUnitId}});
  // Numbers this request: if load 7 is followed by load 8 before it answers, the ad from 7 finds 8
  // in loadGeneration_ and is destroyed.
  const auto generation = ++loadGeneration_;
  std::weak_ptr<AdMobFullScreen> weak = weak_from_this();
  host::Services::Ads().Load(traits_.kind, _adUnitId, host::AdRequest{},
                             [weak, generation](std::shared_ptr<host::FullScreenAd> ad, std::optional<host::AdError> error) {
                               fw::Executors::RunOnMainThread([weak, generation, ad = std::move(ad), error]() mutable {
                                 auto self = weak.lock();
                                 if (!self) {
                                   if (ad) {
                                     ad->Destroy();
                                   }
                                   return;
                                 }
                                 if (generation != self->loadGeneration_) {
                                   if (ad) {
                                     ad->Destroy();  // a later load superseded this one
                                   }
                                   return;
                                 }
                                 self->OnLoadResult(std::move(ad), error);
                               });
                             });
}

void AdMobFullScreen::OnLoadResult(std::shared_ptr<host::FullScreenAd> ad, std::optional<host::AdError> error) {
  // An ad that comes with an error counts as a failure and is destroyed; no ad and no error is a
  // failure too, logged without a reason.
  if (!ad || error) {
    if (ad) {
      ad->Destroy();
    }
    const std::string lead = traits_.kind == host::FullScreenKind::Rewarded
                                 ? "Rewarded ad failed to load an ad with error : "
                                 : fmt::format("{} ad failed to load an ad with error : ", traits_.loadName);
    fw::Log::Error(lead + ErrorText(error));
    AnalyticsParams params;
    if (error) {
      params.push_back({"errorMessage", error->message});
    }
    params.push_back({"unitID", _adUnitId});
    TDAnalyticsManager::Track(fmt::format("ad_{}_request_fail", traits_.eventKind), params);
    // The delay grows by 2 with each failure in a row: 2, 4, 6 and so on, counted down in
    // RendererUpdate. A success sets retryCount back to 0.
    retryCount += 1.0f;
    retryAttempt = retryCount * 2.0f;
    failedForGood_ = error && error->permanent;
    return;
  }
  failedForGood_ = false;
  fw::Log::Msg(fmt::format("{} ad loaded with response : {}", traits_.logName, ad->ResponseInfo().description));
  retryCount = 0.0f;
  TDAnalyticsManager::Track(fmt::format("ad_{}_request_success", traits_.eventKind), {{"unitID", _adUnitId}});
  ad_ = std::move(ad);
  // A hook for the kinds that need to note the load; the app-open ad sets its expiry time here.
  OnLoaded();
  AttachHandlers(ad_);
}

void AdMobFullScreen::AttachHandlers(const std::shared_ptr<host::FullScreenAd>& ad) {
  // The handlers name their ad by address only; the ad itself is kept by whoever holds it.
  const host::FullScreenAd* which = ad.get();
  // Held weakly: the format holds the ad, and the ad its handlers, so a shared pointer here would
  // close a cycle and keep both alive.
  std::weak_ptr<AdMobFullScreen> weak = weak_from_this();
  auto onMain = [weak](auto step) {
    fw::Executors::RunOnMainThread([weak, step = std::move(step)]() mutable {
      if (auto self = weak.lock()) {
        step(*self);
      }
    });
  };
  host::FullScreenHandlers h;
  // The network name is read now and copied into the handler, so a paid event needs nothing from
  // the ad later.
  h.paid = [onMain, which, network = ad->ResponseInfo().adSourceName](host::AdValue value) {
    onMain([which, value, network](AdMobFullScreen& self) { self.OnPaid(which, value, network); });
  };
  h.impression = [onMain] {
    onMain([](AdMobFullScreen& self) { fw::Log::Msg(fmt::format("{} ad recorded an impression.", self.traits_.logName)); });
  };
  h.clicked = [onMain] {
    onMain([](AdMobFullScreen& self) { fw::Log::Msg(fmt::format("{} ad was clicked.", self.traits_.logName)); });
  };
  h.opened = [onMain] {
    onMain([](AdMobFullScreen& self) {
      fw::Log::Msg(fmt::format("{} ad full screen content opened.", self.traits_.logName));
    });
  };
  h.closed = [onMain, which] { onMain([which](AdMobFullScreen& self) { self.OnClosed(which); }); };
  h.showFailed = [onMain, which](host::AdError error) {
    onMain([which, error](AdMobFullScreen& self) { self.OnShowFailed(which, error); });
  };
  h.rewardEarned = [onMain, which] { onMain([which](AdMobFullScreen& self) { self.OnRewardEarned(which); }); };
  ad->SetHandlers(std::move(h));
}

bool AdMobFullScreen::IsReady() const { return ad_ != nullptr && ad_->CanShowAd(); }

void AdMobFullScreen::RendererUpdate(float deltaTime) {
  // Zero means that no retry is waiting. With 2 left and frames of 0.5, the fourth call reaches
  // zero and loads; the field is cleared before Load so that it fires once.
  if (retryAttempt > 0.0f) {
    retryAttempt -= deltaTime;
    if (retryAttempt <= 0.0f) {
      retryAttempt = 0.0f;
      Load();
    }
  }
}

void AdMobFullScreen::Destroy() {
  // Makes a load still under way stale, so its ad is destroyed on arrival instead of being stored.
  ++loadGeneration_;
  if (ad_) {
    ad_->Destroy();
    ad_.reset();
  }
  shownAd_.reset();
  CallBack = nullptr;
}

// Forgets the waiting completion without calling it; the ad and its handlers stay.
void AdMobFullScreen::DropCompletion() {
  CallBack = nullptr;
  shownAd_.reset();
}

void AdMobFullScreen::TakeCompletion(AdCallback action) {
  // A completion still unanswered belongs to a show that never ended; it is dropped so that it
  // can never run after the new one (and, say, restart a later level).
  CallBack = std::move(action);
  // Ties the completion to the ad about to be shown, so this must run while ad_ is still that ad
  // and before Show, whose events ask Owns.
  shownAd_ = ad_;
}

// The first answer wins. An interstitial's paid event answers true, and the close that follows
// finds no CallBack to answer.
void AdMobFullScreen::Answer(bool result) {
  if (!CallBack) {
    return;
  }
  auto action = std::move(CallBack);
  // Cleared by hand, since a moved-from callback may still test as set; done before the manager is
  // called, so that a new completion set from there is not wiped.
  CallBack = nullptr;
  shownAd_.reset();
  if (auto* manager = Manager()) {
    switch (traits_.kind) {
      case host::FullScreenKind::Interstitial:
        manager->SetInterstitialCb(std::move(action), result);
        break;
      case host::FullScreenKind::Rewarded:
        manager->SetRewardCb(std::move(action), result);
        break;
      case host::FullScreenKind::AppOpen:
        manager->SetAppOpenCb(std::move(action), result);
        break;
    }
  }
}

void AdMobFullScreen::PauseAudio(bool paused) {
  if (auto* manager = Manager(); manager != nullptr && manager->CurrentOdeeAd) {
    manager->CurrentOdeeAd->OnApplicationPause(paused);
  }
}

// `position` comes from the caller: the placement name for interstitial and rewarded ads, a fixed
// text for app-open ones. The analytics event goes first, then the steps shared with the banner.
void AdMobFullScreen::ReportRevenue(const host::AdValue& value, const std::string& position,
                                    const std::string& network) {
  fw::Log::Msg(fmt::format("{} ad paid {} {}.", traits_.logName, value.valueMicros, value.currencyCode));
  const float revenueF = RevenueOf(value);
  const double revenue = revenueF;
  TDAnalyticsManager::Track("ad_impression", {{"adtype", std::string(traits_.adtype)},
                                              {"ad_revenue", revenue},
                                              {"unitID", _adUnitId},
                                              {"ad_position", position}});
  ReportRevenueCommon(SecondParams(traits_.adFormat, revenue, value.currencyCode, _adUnitId, traits_.sendsUnitName),
                      revenueF, value.currencyCode, network, true);
}

// ------------------------------------------------------------------------------ interstitial
AdMobInterstitial::AdMobInterstitial(std::string unitId)
    : AdMobFullScreen({host::FullScreenKind::Interstitial, "inter", "Interstitial", "interstitial", "Inter",
                       "Interstitial", false},
                      std::move(unitId)) {}

std::shared_ptr<AdMobInterstitial> AdMobInterstitial::Create(std::string unitId) { return LoadedFormat<AdMobInterstitial>(std::move(unitId)); }

void AdMobInterstitial::ShowInterstitialAd(AdCallback action, std::string placementName) {
  _placementName = std::move(placementName);
  // Turned down before any state of the manager changes, so such a request leaves HasShowAd and a
  // waiting completion alone.
  if (!IsReady()) {
    if (action) {
      action(false);
    }
    return;
  }
  if (auto* manager = Manager()) {
    manager->HasShowAd = true;
    manager->ShowInterstitialCount = 30.0f;
  }
  TakeCompletion(std::move(action));
  TDAnalyticsManager::Track("ad_inter_show_success", {{"unitID", _adUnitId}});
  fw::Log::Msg("Showing interstitial ad.");
  PauseAudio(true);
  ad_->Show();
}

// A paid event already means success for an interstitial: the caller is answered here without
// waiting for the close.
void AdMobInterstitial::OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) {
  const bool mine = Owns(ad);
  const std::string position = _placementName;
  ReportRevenue(value, position, network);
  if (mine) {
    Answer(true);
  }
}

// Clears the flag and resumes the audio for whichever ad closed, and asks for the next load; just
// the answer depends on Owns(ad).
void AdMobInterstitial::OnClosed(const host::FullScreenAd* ad) {
  fw::Log::Msg("Interstitial ad full screen content closed.");
  if (auto* manager = Manager()) {
    manager->HasShowAd = false;
  }
  PauseAudio(false);
  // Closed without a revenue report: the caller still goes on, once.
  if (Owns(ad)) {
    Answer(true);
  }
  LoadInterstitialAd();
}

void AdMobInterstitial::OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) {
  fw::Log::Error("Interstitial ad failed to open full screen content with error : " + error.message);
  if (auto* manager = Manager()) {
    manager->HasShowAd = false;
  }
  if (Owns(ad)) {
    Answer(false);
  }
  LoadInterstitialAd();
}

// ------------------------------------------------------------------------------ rewarded
AdMobRewarded::AdMobRewarded(std::string unitId)
    : AdMobFullScreen({host::FullScreenKind::Rewarded, "reward", "Rewarded", "rewarded", "Reward", "Reward", true},
                      std::move(unitId)) {}

std::shared_ptr<AdMobRewarded> AdMobRewarded::Create(std::string unitId) { return LoadedFormat<AdMobRewarded>(std::move(unitId)); }

// The placement name is stored only once the ad is known to be ready, so a request turned down
// does not change what later events of the previous ad report.
void AdMobRewarded::ShowRewardedAd(AdCallback action, std::string placementName) {
  if (!IsReady()) {
    if (action) {
      action(false);
    }
    return;
  }
  _placementName = std::move(placementName);
  TDAnalyticsManager::Track("ad_reward_show_success", {{"ad_position", _placementName}, {"unitID", _adUnitId}});
  if (auto* manager = Manager()) {
    manager->HasShowAd = true;
    manager->ShowInterstitialCount = 30.0f;
  }
  TakeCompletion(std::move(action));
  PauseAudio(true);
  ad_->Show();
}

// The one event that grants. Earned and then closed gives a single true, as Answer has emptied
// CallBack by the close; closed alone gives false.
void AdMobRewarded::OnRewardEarned(const host::FullScreenAd* ad) {
  if (!Owns(ad)) {
    return;
  }
  TDAnalyticsManager::Track("ad_reward_given", {{"ad_position", _placementName}});
  Answer(true);
}

void AdMobRewarded::OnPaid(const host::FullScreenAd*, const host::AdValue& value, const std::string& network) {
  // Revenue alone answers nothing here, unlike the interstitial: the reward needs OnRewardEarned.
  ReportRevenue(value, _placementName, network);
}

void AdMobRewarded::OnClosed(const host::FullScreenAd* ad) {
  fw::Log::Msg("Rewarded ad full screen content closed.");
  // Asked before LoadRewardedAd and the manager calls, so the answer at the end rests on the state
  // at the moment of closing.
  const bool mine = Owns(ad);
  LoadRewardedAd();
  TDAnalyticsManager::Track("ad_reward_close",
                            {{"isFinish", true}, {"unitID", _adUnitId}, {"ad_position", _placementName}});
  auto* manager = Manager();
  if (manager != nullptr) {
    manager->HasShowAd = false;
  }
  PauseAudio(false);
  fw::Log::Msg(fmt::format("关闭激励视频{}", manager != nullptr && manager->HasShowAd ? "True" : "False"));
  // Closed before the reward was earned: no grant.
  if (mine) {
    Answer(false);
  }
}

void AdMobRewarded::OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) {
  fw::Log::Error("Rewarded ad failed to open full screen content with error : " + error.message);
  const bool mine = Owns(ad);
  if (auto* manager = Manager(); manager != nullptr && mine) {
    manager->HasShowAd = false;
  }
  if (mine) {
    PauseAudio(false);
    Answer(false);
  }
  LoadRewardedAd();
}

// ------------------------------------------------------------------------------ app open
AdMobAppOpen::AdMobAppOpen(std::string unitId)
    : AdMobFullScreen({host::FullScreenKind::AppOpen, "splash", "App open", "app open", "AppOpen", "AppOpen", true},
                      std::move(unitId)) {}

std::shared_ptr<AdMobAppOpen> AdMobAppOpen::Create(std::string unitId) { return LoadedFormat<AdMobAppOpen>(std::move(unitId)); }

// Ready also needs the ad to be within its lifetime; at _expireTime exactly it no longer counts.
bool AdMobAppOpen::IsReady() const { return AdMobFullScreen::IsReady() && AdsNowMs() < _expireTime; }

// Counted from the load, not from the show, and set anew for each ad that arrives.
void AdMobAppOpen::OnLoaded() { _expireTime = AdsNowMs() + kLifetimeMs; }

void AdMobAppOpen::ShowAppOpenAd(AdCallback action) {
  if (!IsAdAvailable()) {
    fw::Log::Msg("App open ad is not ready yet.");
    // Covers an ad that has expired as well as one that never came, so a fresh one is requested
    // before the answer.
    LoadAppOpenAd();
    if (action) {
      action(false);
    }
    return;
  }
  fw::Log::Msg("Showing app open ad.");
  if (auto* manager = Manager()) {
    manager->HasShowAd = true;
  }
  TakeCompletion(std::move(action));
  TDAnalyticsManager::Track("ad_splash_show_success",
                            {{"ad_position", std::string("OnApplicationPause")}, {"unitID", _adUnitId}});
  PauseAudio(true);
  ad_->Show();
}

// A paid event ends the wait: the flag is cleared and true is answered here, so OnClosed has no
// completion left to answer.
void AdMobAppOpen::OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) {
  const bool mine = Owns(ad);
  if (auto* manager = Manager()) {
    manager->ClickBannerTimer = 30.0f;
    manager->HasShowAd = false;
  }
  ReportRevenue(value, "OnApplicationPause", network);
  if (mine) {
    Answer(true);
  }
}

void AdMobAppOpen::OnClosed(const host::FullScreenAd* ad) {
  fw::Log::Msg("App open ad full screen content closed.");
  if (Owns(ad)) {
    // Without a revenue report nothing else would clear it, and no resume would show one again.
    if (auto* manager = Manager()) {
      manager->HasShowAd = false;
    }
    Answer(true);
  }
  PauseAudio(false);
  LoadAppOpenAd();
}

void AdMobAppOpen::OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) {
  fw::Log::Error("App open ad failed to open full screen content with error : " + error.message);
  if (Owns(ad)) {
    if (auto* manager = Manager()) {
      manager->HasShowAd = false;
    }
    PauseAudio(false);
    Answer(false);
  }
  LoadAppOpenAd();
}

// ------------------------------------------------------------------------------ banner
AdMobBanner::AdMobBanner(std::string outGameUnitId, std::string inGameUnitId)
    : _adUnitId(std::move(outGameUnitId)), _adUnitIdNormal(std::move(inGameUnitId)) {}

void AdMobBanner::CreateBannerView() {
  fw::Log::Msg("Creating banner view");
  // The old view goes first, so the format holds at most one. Calling this again also makes a
  // switch of mode take effect, as the unit id is chosen anew below.
  if (_bannerView) {
    _bannerView->Destroy();
    _bannerView.reset();
  }
  // Copied for the paid handler: gameMoudle can be changed while this view is still earning, and
  // its revenue belongs to the mode it was made for.
  const auto mode = gameMoudle;
  _bannerView = host::Services::Ads().CreateBanner(mode == GameMoudle::OutGame ? _adUnitId : _adUnitIdNormal);
  std::weak_ptr<AdMobBanner> weak = weak_from_this();
  auto onMain = [weak](auto step) {
    fw::Executors::RunOnMainThread([weak, step = std::move(step)]() mutable {
      if (auto self = weak.lock()) {
        step(*self);
      }
    });
  };
  host::BannerHandlers h;
  h.loaded = [onMain](host::AdResponseInfo info) {
    onMain([info](AdMobBanner& self) {
      fw::Log::Msg("Banner view loaded an ad with response : " + info.description);
      // Paid events of a banner bring no network name, so the one from the last load is kept for
      // OnPaid.
      self.network_ = info.adSourceName;
    });
  };
  h.loadFailed = [onMain](host::AdError error) {
    onMain([error](AdMobBanner&) { fw::Log::Error("Banner view failed to load an ad with error : " + error.message); });
  };
  h.impression = [onMain] { onMain([](AdMobBanner&) { fw::Log::Msg("Banner view recorded an impression."); }); };
  h.clicked = [onMain] {
    onMain([](AdMobBanner&) {
      fw::Log::Msg("Banner view was clicked.");
      if (auto* manager = Manager()) {
        manager->SetClickedBannerTime();
      }
    });
  };
  h.opened = [onMain] {
    onMain([](AdMobBanner& self) {
      fw::Log::Msg("Banner view full screen content opened.");
      FirebaseManager::SendFirebaseEvent("ad_impression_banner",
                                         {{"ad_format", std::string("Banner")}, {"ad_unit_name", self._adUnitId}});
    });
  };
  h.closed = [onMain] { onMain([](AdMobBanner&) { fw::Log::Msg("Banner view full screen content closed."); }); };
  h.paid = [onMain, mode](host::AdValue value) { onMain([value, mode](AdMobBanner& self) { self.OnPaid(value, mode); }); };
  // Handlers go on before the load starts, so that no load result is missed.
  _bannerView->SetHandlers(std::move(h));
  LoadAd();
}

void AdMobBanner::LoadAd() {
  // CreateBannerView ends by calling LoadAd again, this time with a view, so the two call each
  // other once and stop.
  if (!_bannerView) {
    CreateBannerView();
    return;
  }
  host::AdRequest request;
  // Just the out-of-game banner asks to be collapsible, anchored at the bottom.
  if (gameMoudle == GameMoudle::OutGame) {
    request.extras.emplace_back("collapsible", "bottom");
  }
  fw::Log::Msg("Loading banner ad.");
  _bannerView->LoadAd(request);
}

void AdMobBanner::ShowBanner() {
  if (_bannerView) {
    _bannerView->Show();
  }
}

void AdMobBanner::HideBanner() {
  if (_bannerView) {
    _bannerView->Hide();
  }
}

void AdMobBanner::Destroy() {
  if (_bannerView) {
    _bannerView->Destroy();
    _bannerView.reset();
  }
}

void AdMobBanner::OnPaid(const host::AdValue& value, GameMoudle mode) {
  const float revenueF = RevenueOf(value);
  const double revenue = revenueF;
  fw::Log::Msg(fmt::format("Banner view paid {} {}.", revenue, value.currencyCode));
  AnalyticsParams first{{"adtype", std::string("Banner")}, {"ad_revenue", revenue}, {"unitID", _adUnitId}};
  // Sent before game_mode is added, which just "admob_banner" carries.
  TDAnalyticsManager::Track("ad_impression", first);
  first.push_back({"game_mode", std::string(mode == GameMoudle::InGame ? "InGame" : "OutGame")});
  TDAnalyticsManager::Track("admob_banner", first);
  // Banner revenue feeds the same stored sum as the full-screen ads, so small impressions of
  // either reach the milestone together.
  ReportRevenueCommon(SecondParams("Banner", revenue, value.currencyCode, _adUnitId, true), revenueF,
                      value.currencyCode, network_, true);
}

}  // namespace game
