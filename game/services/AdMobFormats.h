#pragma once

// The ad formats: three full-screen ones (interstitial, rewarded, app-open) and the banner.
// Each loads its ad, retries a failed load after 2 s more per failure so far, shows on request,
// hands the caller's completion to the ads manager, pauses the audio ad while it is up and
// reports requests, shows and revenue.
//
// Every SDK callback is handed to the main thread first and reaches its format through a weak
// reference, so a late callback after the format went away does nothing. A completion belongs to
// the ad that was shown: events of any other ad never answer it, and it is answered exactly once.
//
// Lifetime: shared, owned by the ad adapter; Destroy drops the SDK's ad and view.

#include <memory>
#include <string>

#include "game/services/AdTypes.h"
#include "platform/services/AdsSdk.h"

namespace game {

class AdMobFullScreen : public std::enable_shared_from_this<AdMobFullScreen> {
 public:
  struct Traits {
    host::FullScreenKind kind;
    const char* eventKind;   // "inter", "reward", "splash"
    const char* logName;     // "Interstitial", "Rewarded", "App open"
    const char* loadName;    // "interstitial", "rewarded", "app open"
    const char* adtype;      // "Inter", "Reward", "AppOpen"
    const char* adFormat;    // "Interstitial", "Reward", "AppOpen"
    bool sendsUnitName;      // "ad_unit_name" for the second service
  };

  virtual ~AdMobFullScreen() = default;

  void Load();
  // A loaded ad that the SDK says can show.
  virtual bool IsReady() const;
  // Counts a pending retry down by the frame time and loads when it runs out.
  void RendererUpdate(float deltaTime);
  // The last load failed and no load can succeed within `seconds`: the failure was for good, or
  // the next retry comes later.
  bool CannotLoadWithin(float seconds) const { return failedForGood_ || retryAttempt > seconds; }
  void Destroy();
  // Forgets the completion of a show that never ended, because another show of the kind began.
  void DropCompletion();

  const std::string& unitId() const { return _adUnitId; }
  float retryAttempt = 0.0f;
  float retryCount = 0.0f;

 protected:
  AdMobFullScreen(Traits traits, std::string unitId);

  bool Owns(const host::FullScreenAd* ad) const { return ad != nullptr && ad == shownAd_.get(); }
  // Gives the completion of the show in progress to the manager, once.
  void Answer(bool result);
  void TakeCompletion(AdCallback action);
  void ReportRevenue(const host::AdValue& value, const std::string& position, const std::string& network);
  void PauseAudio(bool paused);

  virtual void OnLoaded() {}
  virtual void OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) = 0;
  virtual void OnClosed(const host::FullScreenAd* ad) = 0;
  virtual void OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) = 0;
  virtual void OnRewardEarned(const host::FullScreenAd*) {}

  const Traits traits_;
  std::string _adUnitId;
  std::string _placementName;
  AdCallback CallBack;
  std::shared_ptr<host::FullScreenAd> ad_;
  std::shared_ptr<host::FullScreenAd> shownAd_;

 private:
  void OnLoadResult(std::shared_ptr<host::FullScreenAd> ad, std::optional<host::AdError> error);
  void AttachHandlers(const std::shared_ptr<host::FullScreenAd>& ad);
  std::uint64_t loadGeneration_ = 0;
  bool failedForGood_ = false;
};

class AdMobInterstitial final : public AdMobFullScreen {
 public:
  static std::shared_ptr<AdMobInterstitial> Create(std::string unitId);
  bool IsInterstitialAdReady() const { return IsReady(); }
  void ShowInterstitialAd(AdCallback action, std::string placementName);
  void LoadInterstitialAd() { Load(); }

  explicit AdMobInterstitial(std::string unitId);

 protected:
  void OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) override;
  void OnClosed(const host::FullScreenAd* ad) override;
  void OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) override;
};

class AdMobRewarded final : public AdMobFullScreen {
 public:
  static std::shared_ptr<AdMobRewarded> Create(std::string unitId);
  bool IsRewardAdReady() const { return IsReady(); }
  void ShowRewardedAd(AdCallback action, std::string placementName);
  void LoadRewardedAd() { Load(); }

  explicit AdMobRewarded(std::string unitId);

 protected:
  void OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) override;
  void OnClosed(const host::FullScreenAd* ad) override;
  void OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) override;
  void OnRewardEarned(const host::FullScreenAd* ad) override;
};

class AdMobAppOpen final : public AdMobFullScreen {
 public:
  static constexpr std::int64_t kLifetimeMs = 4 * 3600 * 1000;

  static std::shared_ptr<AdMobAppOpen> Create(std::string unitId);
  // Loaded, showable and loaded less than four hours ago.
  bool IsAdAvailable() const { return IsReady(); }
  bool IsReady() const override;
  void ShowAppOpenAd(AdCallback action);
  void LoadAppOpenAd() { Load(); }

  explicit AdMobAppOpen(std::string unitId);

 protected:
  void OnLoaded() override;
  void OnPaid(const host::FullScreenAd* ad, const host::AdValue& value, const std::string& network) override;
  void OnClosed(const host::FullScreenAd* ad) override;
  void OnShowFailed(const host::FullScreenAd* ad, const host::AdError& error) override;

 private:
  std::int64_t _expireTime = 0;  // local time in ms
};

class AdMobBanner : public std::enable_shared_from_this<AdMobBanner> {
 public:
  AdMobBanner(std::string outGameUnitId, std::string inGameUnitId);

  void CreateBannerView();
  void LoadAd();
  void ShowBanner();
  void HideBanner();
  void RendererUpdate(float) {}
  void Destroy();

  GameMoudle gameMoudle = GameMoudle::OutGame;
  const std::string& unitId() const { return _adUnitId; }

 private:
  void OnPaid(const host::AdValue& value, GameMoudle mode);

  std::string _adUnitId;
  std::string _adUnitIdNormal;
  std::shared_ptr<host::BannerView> _bannerView;
  std::string network_;  // ad source of the last loaded banner
};

// Local time in ms, from the framework's clock when one is registered.
std::int64_t AdsNowMs();

}  // namespace game
