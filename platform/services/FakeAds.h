#pragma once

// Scripted ads SDK for tests: records every call in order, lets the test choose each outcome
// (consent errors, load fill or failure, whether a loaded ad can show) and fires the ad events
// in the order the test picks, on the thread its delivery names.

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdsSdk.h"
#include "platform/services/FakeDelivery.h"

namespace host {

class FakeAdsSdk;

enum class FakeAdEvent { Impression, Clicked, Opened, Paid, RewardEarned, Closed, ShowFailed };

class FakeFullScreenAd final : public FullScreenAd {
 public:
  FakeFullScreenAd(FakeAdsSdk& sdk, FullScreenKind kind, std::string unitId, bool canShow, AdResponseInfo response);

  bool CanShowAd() const override { return canShow && !destroyed; }
  void Show() override;
  void Destroy() override;
  AdResponseInfo ResponseInfo() const override { return response_; }
  void SetHandlers(FullScreenHandlers handlers) override;

  // Fires one event through the SDK's delivery; a destroyed ad fires nothing.
  void Fire(FakeAdEvent event, AdValue value = {}, AdError error = {});
  void Paid(std::int64_t micros, std::string currency = "USD") { Fire(FakeAdEvent::Paid, {micros, std::move(currency)}); }

  const FullScreenKind kind;
  const std::string unitId;
  std::atomic<bool> canShow;
  std::atomic<bool> destroyed{false};
  std::atomic<int> shows{0};
  // Events fired by Show, in order (empty: the test fires them itself).
  std::vector<FakeAdEvent> onShow;
  AdValue onShowValue{0, "USD"};

 private:
  FakeAdsSdk& sdk_;
  AdResponseInfo response_;
  mutable std::mutex mutex_;
  FullScreenHandlers handlers_;
};

class FakeBannerView final : public BannerView {
 public:
  FakeBannerView(FakeAdsSdk& sdk, std::string unit) : unitId(std::move(unit)), sdk_(sdk) {}

  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  void SetHandlers(BannerHandlers handlers) override;

  enum class Event { Loaded, LoadFailed, Impression, Clicked, Opened, Closed, Paid };
  void Fire(Event event, AdValue value = {}, AdError error = {});

  const std::string unitId;
  std::atomic<bool> destroyed{false};
  std::atomic<bool> visible{false};
  std::vector<AdRequest> requests;

 private:
  FakeAdsSdk& sdk_;
  mutable std::mutex mutex_;
  BannerHandlers handlers_;
};

class FakeAdsSdk final : public IAdsSdk {
 public:
  struct LoadScript {
    bool fill = true;
    std::optional<AdError> error;  // given when there is no fill
    bool canShow = true;
    AdResponseInfo response{"fake response", "FakeNetwork"};
  };

  // ---- choices
  std::optional<AdError> consentUpdateError;
  std::optional<AdError> consentFormError;
  bool canRequestAds = true;
  std::optional<AdError> inspectorError;
  LoadScript defaultLoad;
  // Events every newly loaded ad of a kind fires when shown (see FakeFullScreenAd::onShow).
  std::map<FullScreenKind, std::vector<FakeAdEvent>> onShow;
  AdValue onShowValue{1000, "USD"};
  // Outcomes of the next loads of `unitId`, in order; after them, defaultLoad.
  void ScriptLoad(const std::string& unitId, LoadScript script);

  FakeDelivery delivery;
  mutable CallLog log;

  // ---- what happened
  std::vector<std::shared_ptr<FakeFullScreenAd>> Ads(const std::string& unitId) const;
  std::shared_ptr<FakeFullScreenAd> LastAd(const std::string& unitId) const;
  std::vector<std::shared_ptr<FakeBannerView>> Banners() const;
  std::shared_ptr<FakeBannerView> LastBanner() const;

  // ---- IAdsSdk
  void RequestConsentInfoUpdate(AdErrorCallback done) override;
  void LoadAndShowConsentFormIfRequired(AdErrorCallback done) override;
  bool CanRequestAds() const override;
  void Initialize(std::function<void()> done) override;
  void Load(FullScreenKind kind, const std::string& unitId, const AdRequest& request,
            FullScreenLoadCallback done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId) override;
  void OpenAdInspector(AdErrorCallback done) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<LoadScript>> scripts_;
  std::map<std::string, std::vector<std::shared_ptr<FakeFullScreenAd>>> ads_;
  std::vector<std::shared_ptr<FakeBannerView>> banners_;
};

}  // namespace host
