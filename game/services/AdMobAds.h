#pragma once

// The ad adapter over the mobile ads SDK: consent first, then the SDK, then the format objects
// (banner, app-open, two interstitial and two rewarded units). A consent or form error, or a
// refusal to request ads, leaves it uninitialised for the run: every show then answers false.
//
// Lifetime: shared, made by Create (which starts the consent flow) and owned by the ads manager;
// Destroy drops the formats. SDK callbacks reach it through a weak reference on the main thread.

#include <memory>

#include "game/services/AdMobFormats.h"
#include "game/services/BaseAds.h"
#include "game/services/ServicesSettings.h"

namespace game {

class AdMobAds final : public BaseAds, public std::enable_shared_from_this<AdMobAds> {
 public:
  static std::shared_ptr<AdMobAds> Create(AdUnitIds units);
  explicit AdMobAds(AdUnitIds units);

  bool VideoReady() const override;
  std::shared_ptr<fw::IAsyncResult<>> Init() override;
  bool IsInitFinish() const override { return isInitFinish_; }
  void SetIsInitFinish(bool value) override { isInitFinish_ = value; }
  void ShowRewardedAdVideo(AdCallback action, std::string placementName) override;
  void ShowBanner() override;
  void HideBanner() override;
  bool IsInterstitialAdReady() const override;
  bool IsRewardAdReady() const override;
  void ShowInterstitialVideo(AdCallback action, std::string placementName) override;
  void ShowAppOpen(AdCallback action) override;
  bool IsAppOpenAdReady() const override;
  bool AppOpenAdCannotLoadWithin(float seconds) const override;
  void ShowMRECVideo() override {}
  void HideMRECVideo() override {}
  void RendererUpdate(float deltaTime) override;

  void LoadBanner(GameMoudle gameMoudle);
  void Destroy();

  std::shared_ptr<AdMobBanner> adMobBanner;
  std::shared_ptr<AdMobAppOpen> adMobAppOpen;
  std::shared_ptr<AdMobInterstitial> adMobInterstitial;
  std::shared_ptr<AdMobInterstitial> adMobInterstitialNew;
  std::shared_ptr<AdMobRewarded> adMobRewarded;
  std::shared_ptr<AdMobRewarded> adMobRewardedNew;

 private:
  template <typename Step>
  void OnMain(Step step);
  template <typename Step>
  auto Relay(Step step);
  void StartConsent();
  void OnConsentInfo(std::optional<host::AdError> error);
  void OnConsentForm(std::optional<host::AdError> error);
  void OnInitialized();

  AdUnitIds units_;
  bool isInitFinish_ = false;
  bool destroyed_ = false;
};

}  // namespace game
