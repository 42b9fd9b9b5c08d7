/*
 * Plays the ads SDK from a script: the ad calls it receives go to a log, and callbacks go out
 * through `delivery`. Full-screen loads take their outcome from a queue of scripts per unit, and a
 * shown ad fires its preset events; a banner reports nothing until Fire() is called on it. The SDK
 * keeps the ads and banners it creates, so they can be fetched later. Those objects reach the log
 * and delivery through sdk_, so the SDK must outlive their use.
 */
#include "platform/services/FakeAds.h"

#include <fmt/format.h>

namespace host {

// ------------------------------------------------------------------------------ full screen
FakeFullScreenAd::FakeFullScreenAd(FakeAdsSdk& sdk, FullScreenKind kind_, std::string unitId_, bool canShow_,
                                   AdResponseInfo response)
    : kind(kind_), unitId(std::move(unitId_)), canShow(canShow_), sdk_(sdk), response_(std::move(response)) {}

void FakeFullScreenAd::Show() {
  sdk_.log.Add(fmt::format("Show {} {}", FullScreenKindName(kind), unitId));
  ++shows;
  canShow = false;  // an ad shows once
  // Fires the preset events in order after canShow is cleared, so a handler run from here already
  // finds the ad used up.
  for (auto event : onShow) {
    Fire(event, onShowValue, AdError{1, "scripted show failure"});
  }
}

void FakeFullScreenAd::Destroy() {
  sdk_.log.Add(fmt::format("Destroy {} {}", FullScreenKindName(kind), unitId));
  destroyed = true;
}

void FakeFullScreenAd::SetHandlers(FullScreenHandlers handlers) {
  std::lock_guard guard(mutex_);
  handlers_ = std::move(handlers);
}

void FakeFullScreenAd::Fire(FakeAdEvent event, AdValue value, AdError error) {
  // Tested when the event is fired, not again in the delivered call.
  if (destroyed) {
    return;
  }
  FullScreenHandlers h;
  {
    // Copied under the lock and used outside it, so a handler can set new handlers without meeting
    // mutex_ held.
    std::lock_guard guard(mutex_);
    h = handlers_;
  }
  // Stays empty when no handler is set, and the empty function is still passed to Deliver().
  std::function<void()> call;
  switch (event) {
    case FakeAdEvent::Impression:
      call = h.impression;
      break;
    case FakeAdEvent::Clicked:
      call = h.clicked;
      break;
    case FakeAdEvent::Opened:
      call = h.opened;
      break;
    case FakeAdEvent::Closed:
      call = h.closed;
      break;
    case FakeAdEvent::RewardEarned:
      call = h.rewardEarned;
      break;
    case FakeAdEvent::Paid:
      // The test is needed because a lambda around an empty function would itself count as set,
      // and calling it would throw std::bad_function_call.
      if (h.paid) {
        call = [paid = h.paid, value] { paid(value); };
      }
      break;
    case FakeAdEvent::ShowFailed:
      if (h.showFailed) {
        call = [failed = h.showFailed, error] { failed(error); };
      }
      break;
  }
  sdk_.delivery.Deliver(std::move(call));
}

// ------------------------------------------------------------------------------ banner
void FakeBannerView::LoadAd(const AdRequest& request) {
  // Each extra adds a space and key=value, so a request for unit u1 with a=1 logs "LoadBanner u1
  // a=1".
  std::string extras;
  for (const auto& [key, value] : request.extras) {
    extras += fmt::format(" {}={}", key, value);
  }
  sdk_.log.Add(fmt::format("LoadBanner {}{}", unitId, extras));
  std::lock_guard guard(mutex_);
  requests.push_back(request);
}

void FakeBannerView::Show() {
  sdk_.log.Add("ShowBanner " + unitId);
  visible = true;
}

void FakeBannerView::Hide() {
  sdk_.log.Add("HideBanner " + unitId);
  visible = false;
}

void FakeBannerView::Destroy() {
  sdk_.log.Add("DestroyBanner " + unitId);
  destroyed = true;
}

void FakeBannerView::SetHandlers(BannerHandlers handlers) {
  std::lock_guard guard(mutex_);
  handlers_ = std::move(handlers);
}

// Takes the same path as the full-screen Fire(). `value` is used for Paid and `error` for
// LoadFailed; other events ignore both, and Loaded carries a fixed response.
void FakeBannerView::Fire(Event event, AdValue value, AdError error) {
  if (destroyed) {
    return;
  }
  BannerHandlers h;
  {
    std::lock_guard guard(mutex_);
    h = handlers_;
  }
  std::function<void()> call;
  switch (event) {
    case Event::Loaded:
      if (h.loaded) {
        call = [f = h.loaded] { f({"fake banner response", "FakeNetwork"}); };
      }
      break;
    case Event::LoadFailed:
      if (h.loadFailed) {
        call = [f = h.loadFailed, error] { f(error); };
      }
      break;
    case Event::Impression:
      call = h.impression;
      break;
    case Event::Clicked:
      call = h.clicked;
      break;
    case Event::Opened:
      call = h.opened;
      break;
    case Event::Closed:
      call = h.closed;
      break;
    case Event::Paid:
      if (h.paid) {
        call = [f = h.paid, value] { f(value); };
      }
      break;
  }
  sdk_.delivery.Deliver(std::move(call));
}

// ------------------------------------------------------------------------------ SDK
void FakeAdsSdk::ScriptLoad(const std::string& unitId, LoadScript script) {
  std::lock_guard guard(mutex_);
  scripts_[unitId].push_back(std::move(script));
}

// Returns a copy of the list, so the caller can walk it while further loads add ads. A unit with
// no filled load gives an empty list.
std::vector<std::shared_ptr<FakeFullScreenAd>> FakeAdsSdk::Ads(const std::string& unitId) const {
  std::lock_guard guard(mutex_);
  auto it = ads_.find(unitId);
  return it == ads_.end() ? std::vector<std::shared_ptr<FakeFullScreenAd>>{} : it->second;
}

std::shared_ptr<FakeFullScreenAd> FakeAdsSdk::LastAd(const std::string& unitId) const {
  auto ads = Ads(unitId);
  return ads.empty() ? nullptr : ads.back();
}

std::vector<std::shared_ptr<FakeBannerView>> FakeAdsSdk::Banners() const {
  std::lock_guard guard(mutex_);
  return banners_;
}

std::shared_ptr<FakeBannerView> FakeAdsSdk::LastBanner() const {
  std::lock_guard guard(mutex_);
  return banners_.empty() ? nullptr : banners_.back();
}

void FakeAdsSdk::RequestConsentInfoUpdate(AdErrorCallback done) {
  log.Add("RequestConsentInfoUpdate");
  // The error is copied now, so changing consentUpdateError afterwards affects only later calls;
  // the form and inspector calls work the same way.
  delivery.Deliver([done = std::move(done), error = consentUpdateError] { done(error); });
}

void FakeAdsSdk::LoadAndShowConsentFormIfRequired(AdErrorCallback done) {
  log.Add("LoadAndShowConsentFormIfRequired");
  delivery.Deliver([done = std::move(done), error = consentFormError] { done(error); });
}

bool FakeAdsSdk::CanRequestAds() const {
  log.Add("CanRequestAds");
  return canRequestAds;
}

void FakeAdsSdk::Initialize(std::function<void()> done) {
  log.Add("Initialize");
  delivery.Deliver(std::move(done));
}

void FakeAdsSdk::Load(FullScreenKind kind, const std::string& unitId, const AdRequest&, FullScreenLoadCallback done) {
  log.Add(fmt::format("Load {} {}", FullScreenKindName(kind), unitId));
  LoadScript script = defaultLoad;
  std::shared_ptr<FakeFullScreenAd> ad;
  {
    std::lock_guard guard(mutex_);
    // Scripts are used up in the order they were added: with two queued, the third Load() for the
    // unit falls back to defaultLoad.
    auto& queue = scripts_[unitId];
    if (!queue.empty()) {
      script = queue.front();
      queue.pop_front();
    }
    // Without a fill, `ad` stays null and nothing is added to ads_, so LastAd() still gives the
    // earlier ad.
    if (script.fill) {
      ad = std::make_shared<FakeFullScreenAd>(*this, kind, unitId, script.canShow, script.response);
      if (auto it = onShow.find(kind); it != onShow.end()) {
        ad->onShow = it->second;
      }
      ad->onShowValue = onShowValue;
      ads_[unitId].push_back(ad);
    }
  }
  // Outside the lock, so a callback that runs at once can call the SDK again. The script's error
  // is passed on only when there is no ad.
  delivery.Deliver([done = std::move(done), ad, error = script.error] { done(ad, ad ? std::nullopt : error); });
}

std::shared_ptr<BannerView> FakeAdsSdk::CreateBanner(const std::string& unitId) {
  log.Add("CreateBanner " + unitId);
  auto banner = std::make_shared<FakeBannerView>(*this, unitId);
  std::lock_guard guard(mutex_);
  banners_.push_back(banner);
  return banner;
}

void FakeAdsSdk::OpenAdInspector(AdErrorCallback done) {
  log.Add("OpenAdInspector");
  delivery.Deliver([done = std::move(done), error = inspectorError] { done(error); });
}

}  // namespace host
