#pragma once

// What the ads manager asks of an ad network. Every show answers its completion exactly once
// (directly with false when nothing can be shown).

#include <memory>
#include <string>

#include "framework/async/IAsyncResult.h"
#include "game/services/AdTypes.h"

namespace game {

class BaseAds {
 public:
  virtual ~BaseAds() = default;

  virtual bool VideoReady() const = 0;
  virtual std::shared_ptr<fw::IAsyncResult<>> Init() = 0;
  virtual bool IsInitFinish() const = 0;
  virtual void SetIsInitFinish(bool value) = 0;
  virtual void ShowRewardedAdVideo(AdCallback action, std::string placementName) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual bool IsInterstitialAdReady() const = 0;
  virtual bool IsRewardAdReady() const = 0;
  virtual void ShowInterstitialVideo(AdCallback action, std::string placementName) = 0;
  virtual void ShowAppOpen(AdCallback action) = 0;
  virtual bool IsAppOpenAdReady() const = 0;
  // An app-open ad has failed and none can be ready within `seconds`.
  virtual bool AppOpenAdCannotLoadWithin(float) const { return false; }
  virtual void ShowMRECVideo() = 0;
  virtual void HideMRECVideo() = 0;
  virtual void RendererUpdate(float deltaTime) = 0;
};

}  // namespace game
