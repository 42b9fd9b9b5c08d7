#pragma once

// The one facade through which gameplay and windows show ads: by placement name, with a
// completion. It applies the editor rule and the cool-downs, forwards to the ad adapter or the
// audio-ad wrapper, runs the completions the ad callbacks hand over (one frame later, on the main
// thread, each exactly once), keeps the banner refreshed and opens the in-app review.
//
// Lifetime: a framework singleton added by start-up after TDAnalyticsManager and before
// FirebaseManager; Game::Close destroys it, which drops the adapter and stops the banner routine.

#include <functional>
#include <memory>
#include <string>

#include "framework/kernel/Singleton.h"
#include "game/services/AdTypes.h"
#include "game/services/BaseAds.h"
#include "game/services/OdeeoAds.h"
#include "platform/core/Coroutine.h"

namespace game {

class GoogleAdsManager : public fw::Singleton<GoogleAdsManager>,
                         public fw::ISingletonAwake,
                         public fw::ISingletonRendererUpdate {
 public:
  void Awake() override;
  void RendererUpdate(float deltaTime) override;
  void Dispose() override;

  // ---- ads by placement
  void ShowRewardAds(AdCallback callback, std::string placementName);
  void ShowInterstitial(std::string placement, AdCallback callBack, bool cool);
  void ShowAppOpen(AdCallback action);
  bool IsAppOpenAdReady() const;
  bool AppOpenAdCannotLoadWithin(float seconds) const;
  bool RewardAdReady() const;

  // ---- banner
  void LoadBanner();
  void ToggleBanner(GameMoudle type);
  void ShowBanner();
  void HideBanner();

  // ---- audio ad
  // Empty handles detach the icon.
  void SetOdeeoAudioAd(std::weak_ptr<host::Node> rect, std::weak_ptr<host::Node> canvas);
  void ShowOdeeoAudioAd(bool autoPlay);
  void OdeeoAudioAdClose();
  void RemoveOdeeoAudioAd();

  // ---- timers and completions the formats hand over
  void SetClickedBannerTime() { ClickBannerTimer = 30.0f; }
  void SetShowInterstitialCountTime(float timer) { ShowInterstitialCount = timer; }
  // A completion already waiting of the same kind is superseded and dropped.
  void SetAppOpenCb(AdCallback action, bool result = true);
  void SetRewardCb(AdCallback action, bool result = true);
  void SetInterstitialCb(AdCallback action, bool result = true);

  // ---- review and inspector
  void GoogleAppraise() { OpenReview(); }
  void OpenReview();
  void ShowDebugView();

  // The application was paused (true) or resumed (false); the start-up driver forwards its
  // focus changes here.
  void OnApplicationPause(bool paused);

  static bool IsEditor();
  static bool IsMobile();
  static bool IsPC();

  // The notice "Ads not ready, please try later."; the window layer installs the handler that
  // opens the no-network window on the root scene. Without one the text is logged.
  using NoNetworkHandler = std::function<void(const std::string& text)>;
  static void SetNoNetworkHandler(NoNetworkHandler handler);
  static void ShowNoNetwork(const std::string& text);

  std::shared_ptr<BaseAds> CurrentAd;
  std::shared_ptr<OdeeoAds> CurrentOdeeAd;
  bool HasShowAd = false;
  bool IsAutoLoadAd = false;
  float ClickBannerTimer = 0.0f;
  float ShowInterstitialCount = 0.0f;
  GameMoudle gameMoudle = GameMoudle::OutGame;

 private:
  struct Pending {
    AdCallback action;
    bool result = true;
    bool set = false;
  };
  static void RunPending(Pending& pending);

  Pending appOpenAction;
  Pending rewardAction;
  Pending interstitialAction;
  host::Coroutine bannerCoroutine;
  bool _autoPlay = false;
};

}  // namespace game
