#pragma once

// The ads SDK on a desktop, which has no ad network: consent resolves at once and every load
// fails with "no ads on desktop". In demo mode loads succeed and a show puts up a full-screen
// placeholder plainly labelled as a demo ad, with a close button; it reports revenue 0.

#include <functional>
#include <memory>
#include <string>

#include "platform/services/AdsSdk.h"

namespace host {

inline constexpr const char* kNoAdsOnDesktop = "no ads on desktop";

// Puts up a placeholder with `title` (full screen, or a strip at the bottom for a banner) and
// calls `closed` once when the player closes it; returns a function that takes it down.
using DemoAdPresenter =
    std::function<std::function<void()>(const std::string& title, bool banner, std::function<void()> closed)>;

// The placeholder drawn with the UI toolkit over everything else.
DemoAdPresenter UiDemoAdPresenter();

class DesktopAdsSdk final : public IAdsSdk {
 public:
  DesktopAdsSdk(bool demo, DemoAdPresenter presenter);

  void RequestConsentInfoUpdate(AdErrorCallback done) override { done(std::nullopt); }
  void LoadAndShowConsentFormIfRequired(AdErrorCallback done) override { done(std::nullopt); }
  bool CanRequestAds() const override { return true; }
  void Initialize(std::function<void()> done) override { done(); }
  void Load(FullScreenKind kind, const std::string& unitId, const AdRequest& request,
            FullScreenLoadCallback done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId) override;
  void OpenAdInspector(AdErrorCallback done) override { done(AdError{0, "no ad inspector on desktop"}); }

  bool demo() const { return demo_; }

 private:
  bool demo_;
  DemoAdPresenter presenter_;
};

}  // namespace host
