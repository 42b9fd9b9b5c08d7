/*
 * Supplies ads without any ad network behind them. The SDK object either fails a load at once or,
 * in demo mode, hands out objects that draw through the presenter. A full-screen ad is shown once:
 * Show() puts up the placeholder and reports opened and impression, and Closed() later reports
 * paid, reward and closed. A banner can be shown and hidden repeatedly after one successful load.
 * Load callbacks run inside the load call itself, so the caller must be ready for them before it
 * returns.
 */
#include "platform/services/DesktopAds.h"

#include <fmt/format.h>

#include <mutex>

namespace host {
namespace {

class DemoFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<DemoFullScreenAd> {
 public:
  DemoFullScreenAd(FullScreenKind kind, DemoAdPresenter presenter) : kind_(kind), presenter_(std::move(presenter)) {}

  bool CanShowAd() const override { return !destroyed_ && !shown_; }
  void Show() override {
    if (!CanShowAd()) {
      // A destroyed ad reports nothing here, since Handlers() then returns an empty set.
      if (auto h = Handlers(); h.showFailed) {
        h.showFailed(AdError{1, "demo ad already shown"});
      }
      return;
    }
    shown_ = true;
    // Weak, so a close click after the ad has been freed does nothing. weak_from_this() needs the
    // ad to be owned by a shared_ptr, as it is in Load().
    std::weak_ptr<DemoFullScreenAd> weak = weak_from_this();
    auto closed = [weak] {
      if (auto self = weak.lock()) {
        self->Closed();
      }
    };
    const std::string title = fmt::format("DEMO AD ({}) - not a real advertisement", FullScreenKindName(kind_));
    takeDown_ = presenter_ ? presenter_(title, false, closed) : std::function<void()>{};
    auto h = Handlers();
    if (h.opened) {
      h.opened();
    }
    if (h.impression) {
      h.impression();
    }
    if (!presenter_) {
      closed();  // nowhere to show it: it closes at once
    }
  }
  void Destroy() override {
    // Set first, so nothing that happens while the placeholder comes down reaches the handlers.
    destroyed_ = true;
    if (takeDown_) {
      auto down = std::move(takeDown_);
      down();
    }
  }
  AdResponseInfo ResponseInfo() const override { return {"demo ad", "Demo"}; }
  void SetHandlers(FullScreenHandlers handlers) override {
    std::lock_guard guard(mutex_);
    handlers_ = std::move(handlers);
  }

 private:
  // Returns a copy, so a handler runs without mutex_ held and may itself call SetHandlers().
  FullScreenHandlers Handlers() const {
    std::lock_guard guard(mutex_);
    return destroyed_ ? FullScreenHandlers{} : handlers_;
  }
  void Closed() {
    takeDown_ = nullptr;
    auto h = Handlers();
    if (h.paid) {
      h.paid(AdValue{0, "USD"});
    }
    // The reward goes out before closed, so a listener that finishes up on closed already knows of
    // it.
    if (kind_ == FullScreenKind::Rewarded && h.rewardEarned) {
      h.rewardEarned();
    }
    if (h.closed) {
      h.closed();
    }
  }

  FullScreenKind kind_;
  DemoAdPresenter presenter_;
  mutable std::mutex mutex_;
  FullScreenHandlers handlers_;
  std::function<void()> takeDown_;
  bool destroyed_ = false;
  bool shown_ = false;
};

class DesktopBannerView final : public BannerView {
 public:
  DesktopBannerView(bool demo, DemoAdPresenter presenter) : demo_(demo), presenter_(std::move(presenter)) {}
  ~DesktopBannerView() override { Hide(); }

  void LoadAd(const AdRequest&) override {
    if (destroyed_) {
      return;
    }
    if (!demo_) {
      if (handlers_.loadFailed) {
        handlers_.loadFailed(AdError{0, kNoAdsOnDesktop, true});
      }
      return;
    }
    loaded_ = true;
    if (handlers_.loaded) {
      handlers_.loaded(AdResponseInfo{"demo banner", "Demo"});
    }
  }
  void Show() override {
    // A set takeDown_ means the banner is already up, so a repeated Show() neither stacks a second
    // strip nor reports another impression.
    if (destroyed_ || !loaded_ || takeDown_ || !presenter_) {
      return;
    }
    takeDown_ = presenter_("DEMO BANNER - not a real advertisement", true, [] {});
    if (handlers_.impression) {
      handlers_.impression();
    }
    if (handlers_.paid) {
      handlers_.paid(AdValue{0, "USD"});
    }
  }
  void Hide() override {
    if (takeDown_) {
      auto down = std::move(takeDown_);
      // A moved-from std::function is left in an unspecified state, and Show() reads a set
      // takeDown_ as a visible banner.
      takeDown_ = nullptr;
      down();
    }
  }
  void Destroy() override {
    Hide();
    destroyed_ = true;
  }
  void SetHandlers(BannerHandlers handlers) override { handlers_ = std::move(handlers); }

 private:
  bool demo_;
  DemoAdPresenter presenter_;
  BannerHandlers handlers_;
  std::function<void()> takeDown_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

}  // namespace

DesktopAdsSdk::DesktopAdsSdk(bool demo, DemoAdPresenter presenter) : demo_(demo), presenter_(std::move(presenter)) {}

void DesktopAdsSdk::Load(FullScreenKind kind, const std::string&, const AdRequest&, FullScreenLoadCallback done) {
  if (!demo_) {
    done(nullptr, AdError{0, kNoAdsOnDesktop, true});
    return;
  }
  done(std::make_shared<DemoFullScreenAd>(kind, presenter_), std::nullopt);
}

std::shared_ptr<BannerView> DesktopAdsSdk::CreateBanner(const std::string&) {
  return std::make_shared<DesktopBannerView>(demo_, presenter_);
}

}  // namespace host
