/*
 * Decides whether an ad request goes to the SDK adapter or is answered on the spot, and runs ad
 * completions from the frame update. A request passes the editor test and its cool-down, then goes
 * to CurrentAd; the completion comes back with its result through a Set...Cb call, waits in one of
 * three slots and is run by RendererUpdate. Awake creates CurrentAd and CurrentOdeeAd; without
 * them requests get their no-adapter answer or do nothing. Audio ads take a separate path through
 * CurrentOdeeAd, with waits that are started but not awaited.
 */
#include "game/services/GoogleAdsManager.h"

#include <fmt/format.h>

#include "framework/async/Executors.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "game/services/AdMobAds.h"
#include "game/services/ServicesSettings.h"
#include "platform/core/Application.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/Services.h"

namespace game {
namespace {

// A function-local static, so a handler can be installed before a manager exists and stays in
// place when one is destroyed.
GoogleAdsManager::NoNetworkHandler& NoNetwork() {
  static GoogleAdsManager::NoNetworkHandler handler;
  return handler;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

host::Routine BannerRefresh() {
  for (;;) {
    // The wait comes first, so the first refresh is due 15 seconds after Awake. IsAutoLoadAd is
    // read after each wait, so switching it takes effect without restarting the routine.
    co_yield host::WaitForSeconds(15.0f);
    if (auto* manager = GoogleAdsManager::Instance(); manager != nullptr && manager->IsAutoLoadAd) {
      manager->LoadBanner();
    }
  }
}

// The manager may be gone when a wait ends; it is looked up again after each wait.
fw::KVoid ShowAudioAfterFrame() {
  // Without a TimerComponent there is no wait and the ad is shown within the caller's own call.
  if (auto* timer = fw::TimerComponent::Instance()) {
    co_await timer->WaitFrameAsync();
  }
  if (auto* manager = GoogleAdsManager::Instance(); manager != nullptr && manager->CurrentOdeeAd) {
    manager->CurrentOdeeAd->ShowAd();
  }
}

fw::KVoid ShowAudioAgainLater() {
  auto* timer = fw::TimerComponent::Instance();
  if (timer == nullptr) {
    co_return;
  }
  // Closes the auto-play loop: show, close, OdeeoAudioAdClose, this wait, show again. The wait
  // needs the timer, so without one the loop ends here.
  co_await timer->WaitAsync(30000);
  if (auto* manager = GoogleAdsManager::Instance(); manager != nullptr && manager->CurrentOdeeAd) {
    manager->CurrentOdeeAd->ShowAd();
  }
}

}  // namespace

bool GoogleAdsManager::IsEditor() {
  return host::Application::isEditor() || host::Application::platform() == host::RuntimePlatform::OSXEditor;
}

bool GoogleAdsManager::IsMobile() { return host::Application::isMobilePlatform(); }

bool GoogleAdsManager::IsPC() {
  const auto p = host::Application::platform();
  return p == host::RuntimePlatform::WindowsPlayer || p == host::RuntimePlatform::OSXPlayer;
}

void GoogleAdsManager::SetNoNetworkHandler(NoNetworkHandler handler) { NoNetwork() = std::move(handler); }

void GoogleAdsManager::ShowNoNetwork(const std::string& text) {
  if (auto& handler = NoNetwork()) {
    handler(text);
  } else {
    fw::Log::Msg(text);
  }
}

void GoogleAdsManager::Awake() {
  // Created before the editor test, so audio ads work in the editor too, while CurrentAd stays
  // null there and no banner routine runs.
  CurrentOdeeAd = OdeeoAds::Create();
  if (IsEditor()) {
    return;
  }
  CurrentAd = AdMobAds::Create(ServicesSettings::Current().units);
  bannerCoroutine = fw::Executors::RunOnCoroutineReturn(std::make_shared<host::Routine>(BannerRefresh()));
}

void GoogleAdsManager::Dispose() {
  if (bannerCoroutine) {
    fw::Executors::StopCoroutine(bannerCoroutine);
  }
  // Destroy is reached through the concrete type; an adapter of another type is only released by
  // the reset below.
  if (auto ads = std::dynamic_pointer_cast<AdMobAds>(CurrentAd)) {
    ads->Destroy();
  }
  CurrentAd.reset();
  if (CurrentOdeeAd) {
    CurrentOdeeAd->Destroy();
    CurrentOdeeAd.reset();
  }
  // Completions still waiting are dropped without being called.
  appOpenAction = {};
  rewardAction = {};
  interstitialAction = {};
}

void GoogleAdsManager::OnApplicationPause(bool paused) {
  if (CurrentOdeeAd) {
    CurrentOdeeAd->OnApplicationPause(paused);
  }
}

void GoogleAdsManager::RunPending(Pending& pending) {
  if (!pending.set) {
    return;
  }
  // The slot is emptied before the call, because the action may request another ad and fill the
  // same slot again. Clearing it afterwards would wipe that new completion.
  auto action = std::move(pending.action);
  const bool result = pending.result;
  pending = {};
  if (!action) {
    return;
  }
  // An exception stops here, so one failing completion does not keep the other slots from running
  // in this frame.
  try {
    action(result);
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("ad completion failed: {}", e.what()));
  } catch (...) {
    fw::Log::Error("ad completion failed");
  }
}

void GoogleAdsManager::RendererUpdate(float deltaTime) {
  // The adapter goes first, so a completion it hands over during its own update is run further
  // down in the same frame.
  if (CurrentAd) {
    CurrentAd->RendererUpdate(deltaTime);
  }
  // The timers may end slightly below zero: 0.010 less a frame of 0.016 leaves -0.006, where it
  // stays. Readers therefore test for greater than zero, not for equality.
  if (ClickBannerTimer > 0.0f) {
    ClickBannerTimer -= deltaTime;
  }
  if (ShowInterstitialCount > 0.0f) {
    ShowInterstitialCount -= deltaTime;
  }
  // A completion that fills a later slot sees it run in this same update; one that refills its own
  // slot waits for the next frame.
  RunPending(appOpenAction);
  RunPending(rewardAction);
  RunPending(interstitialAction);
}

void GoogleAdsManager::SetAppOpenCb(AdCallback action, bool result) { appOpenAction = {std::move(action), result, true}; }
void GoogleAdsManager::SetRewardCb(AdCallback action, bool result) { rewardAction = {std::move(action), result, true}; }
void GoogleAdsManager::SetInterstitialCb(AdCallback action, bool result) {
  interstitialAction = {std::move(action), result, true};
}

void GoogleAdsManager::ShowRewardAds(AdCallback callback, std::string placementName) {
  if (IsEditor() || !CurrentAd) {
    if (callback) {
      // Answers before returning: true in the editor, so rewards can be tried without an ad, and
      // false on a device that has no adapter.
      callback(IsEditor());
    }
    return;
  }
  CurrentAd->ShowRewardedAdVideo(std::move(callback), std::move(placementName));
}

void GoogleAdsManager::ShowInterstitial(std::string placement, AdCallback callBack, bool cool) {
  // The count-down holds back only callers that pass cool; with cool false an interstitial may
  // follow another at once. Unlike a reward, the editor's answer here is false.
  if (IsEditor() || !CurrentAd || (cool && ShowInterstitialCount > 0.0f)) {
    if (callBack) {
      callBack(false);
    }
    return;
  }
  // The wrapper gives the adapter a callable function even when the caller passed none.
  CurrentAd->ShowInterstitialVideo(
      [callBack = std::move(callBack)](bool result) {
        if (callBack) {
          callBack(result);
        }
      },
      std::move(placement));
}

void GoogleAdsManager::ShowAppOpen(AdCallback action) {
  // For 30 seconds after SetClickedBannerTime the ad is skipped but answered with true, so the
  // caller carries on as if it had been shown.
  if (ClickBannerTimer > 0.0f) {
    if (action) {
      action(true);
    }
    return;
  }
  if (CurrentAd) {
    CurrentAd->ShowAppOpen(std::move(action));
  } else if (action) {
    action(false);
  }
}

bool GoogleAdsManager::AppOpenAdCannotLoadWithin(float seconds) const {
  return !IsEditor() && CurrentAd && CurrentAd->AppOpenAdCannotLoadWithin(seconds);
}

// Answers true where no app-open ad can come, so a caller that waits for readiness is not held up.
// RewardAdReady answers false in the same case.
bool GoogleAdsManager::IsAppOpenAdReady() const { return IsEditor() || !CurrentAd || CurrentAd->IsAppOpenAdReady(); }

bool GoogleAdsManager::RewardAdReady() const { return CurrentAd && CurrentAd->IsRewardAdReady(); }

void GoogleAdsManager::LoadBanner() {
  if (IsEditor()) {
    return;
  }
  fw::Log::Msg("init showBanner");
  if (auto ads = std::dynamic_pointer_cast<AdMobAds>(CurrentAd)) {
    ads->LoadBanner(gameMoudle);
  }
}

void GoogleAdsManager::ToggleBanner(GameMoudle type) {
  // gameMoudle starts as OutGame, so a first call with OutGame loads nothing.
  if (IsEditor() || type == gameMoudle) {
    return;
  }
  // Set before LoadBanner, which reads it to choose the banner.
  gameMoudle = type;
  LoadBanner();
}

void GoogleAdsManager::ShowBanner() {
  if (IsEditor() || !CurrentAd) {
    return;
  }
  fw::Log::Msg("init showBanner");
  CurrentAd->ShowBanner();
}

void GoogleAdsManager::HideBanner() {
  if (!IsEditor() && CurrentAd) {
    CurrentAd->HideBanner();
  }
}

void GoogleAdsManager::SetOdeeoAudioAd(std::weak_ptr<host::Node> rect, std::weak_ptr<host::Node> canvas) {
  if (CurrentOdeeAd) {
    CurrentOdeeAd->SetRectAndCanvas(std::move(rect), std::move(canvas));
  }
}

void GoogleAdsManager::ShowOdeeoAudioAd(bool autoPlay) {
  // Kept for OdeeoAudioAdClose, which reads it when the ad ends to decide whether another follows.
  _autoPlay = autoPlay;
  fw::Log::Msg(fmt::format("自动播放 {}", BoolText(autoPlay)));
  ShowAudioAfterFrame();
}

void GoogleAdsManager::OdeeoAudioAdClose() {
  fw::Log::Msg(fmt::format("AudioAd 音频自动播放 {}", BoolText(_autoPlay)));
  if (_autoPlay) {
    ShowAudioAgainLater();
  }
}

void GoogleAdsManager::RemoveOdeeoAudioAd() {
  if (CurrentOdeeAd) {
    CurrentOdeeAd->RemoveIconAd();
  }
}

void GoogleAdsManager::OpenReview() {
  // Two steps, request and then launch, each brought back to the main thread. The callbacks
  // capture no manager, so they may finish after it is gone.
  host::Services::Review().RequestReviewFlow([](std::optional<host::ReviewInfo> info, std::optional<int> error) {
    fw::Executors::RunOnMainThread([info, error] {
      // Tested before the general error branch, which would otherwise log this expected case as a
      // failed request.
      if (error == host::kNoReviewOnDesktop) {
        fw::Log::Msg("no store on this machine: a review of the game would be asked for here");
        return;
      }
      if (error || !info) {
        fw::Log::Msg(fmt::format("requestFlowOperation:{}", error.value_or(0)));
        return;
      }
      host::Services::Review().LaunchReviewFlow(*info, [](std::optional<int> launchError) {
        fw::Executors::RunOnMainThread([launchError] {
          if (launchError) {
            fw::Log::Msg(fmt::format("launchFlowOperation:{}", *launchError));
          }
        });
      });
    });
  });
}

void GoogleAdsManager::ShowDebugView() {
  host::Services::Ads().OpenAdInspector([](std::optional<host::AdError> error) {
    fw::Executors::RunOnMainThread([error] {
      if (error) {
        fw::Log::Error("打开广告调试窗口失败:" + error->message);
      }
    });
  });
}

}  // namespace game
