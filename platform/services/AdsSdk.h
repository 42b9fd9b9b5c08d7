#pragma once

// The mobile ads SDK with mediation and a user-consent form, as the game uses it.
//
// Callbacks may arrive on any thread and after the object that asked went away: whoever
// receives one hands it to the main thread and reaches its owner through a weak reference.
// Lifetime: the SDK object is shared (Services holds the current one); ads and banner views are
// shared between the SDK and the game, and a destroyed one never calls back again.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ServiceTypes.h"

namespace host {

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

// "interstitial", "rewarded", "app open".
std::string_view FullScreenKindName(FullScreenKind kind);

// Event handlers of a loaded full-screen ad. Any may be empty.
struct FullScreenHandlers {
  std::function<void(AdValue)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(AdError)> showFailed;
  std::function<void()> rewardEarned;  // rewarded ads only
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  // After Destroy the ad never calls a handler again.
  virtual void Destroy() = 0;
  virtual AdResponseInfo ResponseInfo() const = 0;
  virtual void SetHandlers(FullScreenHandlers handlers) = 0;
};

struct BannerHandlers {
  std::function<void(AdResponseInfo)> loaded;
  std::function<void(AdError)> loadFailed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(AdValue)> paid;
};

// A plain request, with network extras ("collapsible" = "bottom").
struct AdRequest {
  std::vector<std::pair<std::string, std::string>> extras;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void SetHandlers(BannerHandlers handlers) = 0;
};

using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class IAdsSdk {
 public:
  virtual ~IAdsSdk() = default;

  // ---- consent
  // Refreshes the user's consent information; answers with an error or none.
  virtual void RequestConsentInfoUpdate(AdErrorCallback done) = 0;
  // Loads and shows the consent form when one is required; answers when it is dismissed (or
  // at once when none was needed) with the form's error or none.
  virtual void LoadAndShowConsentFormIfRequired(AdErrorCallback done) = 0;
  virtual bool CanRequestAds() const = 0;

  // ---- SDK
  virtual void Initialize(std::function<void()> done) = 0;
  // Answers with an ad, or with no ad and (usually) an error.
  virtual void Load(FullScreenKind kind, const std::string& unitId, const AdRequest& request,
                    FullScreenLoadCallback done) = 0;
  // An anchored adaptive banner at the bottom of the screen, full width.
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId) = 0;
  virtual void OpenAdInspector(AdErrorCallback done) = 0;
};

}  // namespace host
