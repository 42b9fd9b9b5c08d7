/*
 * Sets up a self-contained services environment for a test. Construction scripts the events of the
 * full-screen ads and then fills the service slots, and destruction empties them again, so one
 * test's state does not leak into the next. AddManagers belongs after construction, because
 * GoogleAdsManager's Awake registers the audio wrapper with whichever SDK is in the slot at that
 * moment.
 */
#include "game/services/FakeServices.h"

#include "framework/kernel/Game.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/services/ServicesPlayer.h"
#include "platform/services/Services.h"

namespace game {

FakeServices::FakeServices()
    : ads(std::make_shared<host::FakeAdsSdk>()),
      audioAds(std::make_shared<host::FakeAudioAdsSdk>()),
      analytics(std::make_shared<host::FakeAnalytics>()),
      review(std::make_shared<host::FakeReviewService>()),
      console(std::make_shared<host::DebugConsole>()) {
  using host::FakeAdEvent;
  ads->onShow[host::FullScreenKind::Interstitial] = {FakeAdEvent::Opened, FakeAdEvent::Impression, FakeAdEvent::Paid,
                                                     FakeAdEvent::Closed};
  ads->onShow[host::FullScreenKind::AppOpen] = ads->onShow[host::FullScreenKind::Interstitial];
  ads->onShow[host::FullScreenKind::Rewarded] = {FakeAdEvent::Opened, FakeAdEvent::Impression,
                                                 FakeAdEvent::RewardEarned, FakeAdEvent::Paid, FakeAdEvent::Closed};
  // Comes before the Set calls; after them it would empty the slots again.
  host::Services::Reset();
  host::Services::SetAds(ads);
  host::Services::SetAudioAds(audioAds);
  host::Services::SetAnalytics(analytics);
  // One fake fills four slots, so a test finds events from both analytics services, crash
  // reporting and attribution in the same object.
  host::Services::SetSecondAnalytics(analytics);
  host::Services::SetCrashReporting(analytics);
  host::Services::SetAttribution(analytics);
  host::Services::SetReview(review);
  host::Services::SetConsole(console);
  ServicesPlayer::Reset();
  GoogleAdsManager::SetNoNetworkHandler(nullptr);
}

FakeServices::~FakeServices() {
  // The handler is static and outlives this object, so one that captures a test's locals must not
  // stay behind.
  GoogleAdsManager::SetNoNetworkHandler(nullptr);
  host::Services::Reset();
  ServicesPlayer::Reset();
}

void FakeServices::AddManagers() {
  fw::Game::AddSingleton<TDAnalyticsManager>();
  fw::Game::AddSingleton<GoogleAdsManager>();
  fw::Game::AddSingleton<FirebaseManager>();
}

}  // namespace game
