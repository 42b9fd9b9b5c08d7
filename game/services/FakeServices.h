#pragma once

// For tests of gameplay and windows: puts the scripted fakes in every SDK slot for the life of
// the object, and can add the three managers the way start-up does. With the default script a
// shown interstitial or app-open ad reports an impression, revenue and its close, and a shown
// rewarded ad also earns its reward, so completions answer true on the next frame. Callbacks
// arrive on the calling thread unless a test picks another (`ads->delivery.thread`).
//
// Needs the main-thread executor (fw::Executors::Create) on the test's thread, and a
// TimerComponent for the audio ad's waits; completions run from GoogleAdsManager's renderer
// update (fw::Game::RendererUpdate).

#include <memory>

#include "platform/services/DebugConsole.h"
#include "platform/services/FakeAds.h"
#include "platform/services/FakeAnalytics.h"
#include "platform/services/FakeAudioAds.h"
#include "platform/services/FakeReview.h"

namespace game {

class FakeServices {
 public:
  FakeServices();
  ~FakeServices();
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  // TDAnalyticsManager, GoogleAdsManager, FirebaseManager, in start-up order.
  void AddManagers();

  std::shared_ptr<host::FakeAdsSdk> ads;
  std::shared_ptr<host::FakeAudioAdsSdk> audioAds;
  std::shared_ptr<host::FakeAnalytics> analytics;
  std::shared_ptr<host::FakeReviewService> review;
  std::shared_ptr<host::DebugConsole> console;
};

}  // namespace game
