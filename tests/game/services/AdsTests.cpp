/*
 * Drives the ad, review and analytics managers against fake SDKs and checks the answers callers
 * get, the SDK call log and the reported events. A test sets up the fakes, starts the managers,
 * requests a show, fires the SDK's events by hand and runs frames, since callbacks that come from
 * the SDK are handed to the game on a frame. The delivery mode decides whether those callbacks
 * come at once, from a worker, beside the frames or when the test releases them. Loads begin
 * during initialisation, so scripted load results must be in place before the managers are added.
 */
#include "ServicesFixture.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <filesystem>

#include <unistd.h>

#include "framework/res/Preferences.h"
#include "game/data/UserManager.h"
#include "platform/core/Device.h"
#include "platform/prefs/PlayerPrefs.h"

namespace services_test {
namespace {

using host::CallbackThread;
using host::FakeAdEvent;
using host::FullScreenKind;

class AdsTest : public ServicesTest {
 protected:
  // Manager added with the fakes; callbacks on `thread`; the consent flow run to its end.
  // Unless `scriptedShows`, a shown ad fires only what the test fires.
  void StartAds(CallbackThread thread = CallbackThread::Caller, bool scriptedShows = false) {
    // With the show script emptied, a shown ad stays open until the test closes it, which lets a
    // test look at the state in between.
    if (!scriptedShows) {
      kit->ads->onShow.clear();
    }
    // Set before the managers are added, because the consent and initialisation answers already
    // travel this way.
    kit->ads->delivery.thread = thread;
    kit->AddManagers();
    // Consent, initialisation and loading follow one another, and an answer from another thread is
    // taken up on a frame, so one frame would not be enough.
    Frames(6);
  }
  std::shared_ptr<host::FakeFullScreenAd> Last(const std::string& unit) { return kit->ads->LastAd(unit); }
};

// SDK threads call back while frames run; the thread-sanitizer step runs this to find races
// between a callback and the frame loop.
TEST_F(AdsTest, CallbacksArrivingBesideTheFramesReachTheGame) {
  kit->ads->onShow.clear();
  kit->ads->delivery.thread = CallbackThread::Concurrent;
  kit->AddManagers();
  bool ready = false;
  // The callbacks run on real threads, so the number of frames needed is not fixed. The loop stops
  // as soon as everything has loaded and gives up after 3000 frames, at least 0.6 s of sleeping.
  for (int i = 0; i < 3000 && !ready; ++i) {
    Frame();
    // Five loads are one app-open ad, two interstitial units and two rewarded units.
    ready = Adapter().IsInitFinish() && kit->ads->log.Starting("Load ").size() >= 5u;
    if (!ready) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Settling comes before the last two frames so that work handed over by late callbacks still
  // gets a frame to run on.
  kit->ads->delivery.Settle();
  Frames(2);
  EXPECT_TRUE(ready) << "the consent flow and the first loads ended";
  EXPECT_TRUE(Adapter().IsInitFinish());
}

TEST_F(AdsTest, ConsentPathsDecideWhetherTheSdkStarts) {
  struct Case {
    const char* name;
    std::optional<host::AdError> updateError;
    std::optional<host::AdError> formError;
    // Kept apart from the two errors: an error stops the start even when this is true, and a
    // refusal stops it without any error being logged.
    bool canRequest;
    bool initialised;
    const char* error;
  };
  const Case cases[] = {
      {"all granted", std::nullopt, std::nullopt, true, true, nullptr},
      {"update error", host::AdError{3, "no network"}, std::nullopt, true, false, "no network"},
      {"form error", std::nullopt, host::AdError{4, "form broke"}, true, false, "form broke"},
      {"ads refused", std::nullopt, std::nullopt, false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new kit, and the consent settings below belong to that kit, so they go
    // after the restart and before StartAds.
    Restart();
    kit->ads->consentUpdateError = c.updateError;
    kit->ads->consentFormError = c.formError;
    kit->ads->canRequestAds = c.canRequest;
    StartAds(CallbackThread::Worker);
    EXPECT_EQ(Adapter().IsInitFinish(), c.initialised);
    // For the "update error" case canRequest is true but updateError is set, so this is false: no
    // Initialize call and no loads are expected.
    const bool asksSdk = !c.updateError && !c.formError && c.canRequest;
    EXPECT_EQ(kit->ads->log.Starting("Initialize").size(), asksSdk ? 1u : 0u);
    EXPECT_EQ(kit->ads->log.Starting("Load ").size(), c.initialised ? 5u : 0u);
    if (c.error != nullptr) {
      // This is the game's own log, not the SDK call log in kit->ads. Refused consent has a null
      // error and skips this block.
      auto errors = log.Errors();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos);
    }
    if (!c.initialised) {
      // Every show answers false at once; a rewarded one opens no notice before initialisation.
      int notices = 0;
      game::GoogleAdsManager::SetNoNetworkHandler([&](const std::string&) { ++notices; });
      Answers answers;
      Manager().ShowRewardAds(answers.Callback(), "NextLevel");
      Manager().ShowInterstitial("BtnBack", answers.Callback(), false);
      Manager().ShowAppOpen(answers.Callback());
      // No frame runs between the requests and this check, so the three refusals must have been
      // given inside the calls themselves.
      EXPECT_EQ(answers.got, (std::vector<bool>{false, false, false}));
      EXPECT_EQ(notices, 0);
      EXPECT_FALSE(Manager().IsAppOpenAdReady());
      EXPECT_FALSE(Manager().RewardAdReady());
      // Before initialisation a rewarded request does not count as a click; once initialised, it
      // counts even when no ad is ready.
      EXPECT_EQ(Count(Service::First, "ad_reward_click"), 0);
    }
  }
}

TEST_F(AdsTest, InitialisationCreatesTheFormatsInOrderAndReportsIt) {
  StartAds(CallbackThread::Worker);
  auto loads = kit->ads->log.Starting("Load ");
  // Comparing the whole list fixes both the order and the number of loads, so an extra or repeated
  // load fails here too.
  EXPECT_EQ(loads, (std::vector<std::string>{"Load app open " + Units().appOpen, "Load interstitial " + Units().interstitial,
                                             "Load interstitial " + Units().interstitialNew,
                                             "Load rewarded " + Units().rewarded, "Load rewarded " + Units().rewardedNew}));
  auto first = kit->analytics->EventsOf(Service::First);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0].name, "ad_mediation_init_success");
  ASSERT_NE(first[0].Find("ad_mediation_init_success"), nullptr);
  EXPECT_EQ(std::get<bool>(*first[0].Find("ad_mediation_init_success")), true);
  EXPECT_TRUE(kit->ads->log.Starting("CreateBanner").empty());  // the banner loads nothing yet
}

TEST_F(AdsTest, ShowsTheFirstReadyUnitElseTheSecondElseAnswersFalseWithTheNotice) {
  // The first rewarded unit fails its only load so far, which leaves the second one as the only
  // rewarded ad that can show. The script must be set before StartAds, where that load happens.
  kit->ads->ScriptLoad(Units().rewarded, {false, host::AdError{3, "no fill"}});
  StartAds();
  std::vector<std::string> notices;
  game::GoogleAdsManager::SetNoNetworkHandler([&](const std::string& text) { notices.push_back(text); });

  Answers answers;
  Manager().ShowRewardAds(answers.Callback(), "UnlockBrush");
  EXPECT_EQ(kit->ads->log.Starting("Show "), std::vector<std::string>{"Show rewarded " + Units().rewardedNew});

  // Both interstitial units loaded: the first one shows.
  Manager().ShowInterstitial("BtnBack", answers.Callback(), false);
  // The longer prefix leaves out the rewarded show already in the log.
  EXPECT_EQ(kit->ads->log.Starting("Show interstitial"), std::vector<std::string>{"Show interstitial " + Units().interstitial});

  // No rewarded unit ready: false at once, the notice, and the click is still reported.
  Last(Units().rewardedNew)->canShow = false;
  // The first unit still has no ad after its failed load, so with the second one unable to show
  // nothing is left to fall back on.
  Manager().ShowRewardAds(answers.Callback(), "NextLevel");
  // Only the refused request has answered. The two shown ads were never closed, so their
  // completions are still pending.
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  EXPECT_EQ(notices, std::vector<std::string>{"Ads not ready, please try later."});
  // Both rewarded requests count, the one that showed and the one that was refused.
  EXPECT_EQ(Count(Service::First, "ad_reward_click"), 2);
}

// One show's events in a chosen order, delivered on worker threads.
struct OrderCase {
  const char* name;
  std::vector<FakeAdEvent> events;
  // The full list of answers expected, so a single entry also proves that the completion did not
  // run twice.
  std::vector<bool> answers;
  bool hasShowAdAfter;
};

TEST_F(AdsTest, InterstitialCompletionRunsExactlyOnceWhateverTheEventOrder) {
  // The first event that settles the show decides the answer. In "failed after paid" the payment
  // has already answered true, so the later failure adds no false; in "paid after close" the
  // payment adds no second true.
  const OrderCase cases[] = {
      {"paid before close", {FakeAdEvent::Opened, FakeAdEvent::Paid, FakeAdEvent::Closed}, {true}, false},
      {"paid after close", {FakeAdEvent::Opened, FakeAdEvent::Closed, FakeAdEvent::Paid}, {true}, false},
      {"no paid at all", {FakeAdEvent::Opened, FakeAdEvent::Closed}, {true}, false},
      {"show failed", {FakeAdEvent::ShowFailed}, {false}, false},
      {"failed after paid", {FakeAdEvent::Paid, FakeAdEvent::ShowFailed}, {true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartAds(CallbackThread::Worker);
    Answers answers;
    Manager().ShowInterstitial("NextGame", answers.Callback(), true);
    // Both values are set within the show call, before any SDK event or frame; the 30 is the
    // cool-down in seconds.
    EXPECT_TRUE(Manager().HasShowAd);
    EXPECT_FLOAT_EQ(Manager().ShowInterstitialCount, 30.0f);
    auto ad = Last(Units().interstitial);
    // Queue everything first, so a close can be handled before a paid delivered after it.
    kit->ads->delivery.thread = CallbackThread::Held;
    for (auto e : c.events) {
      // The amount is in millionths of the currency, so 2000 is 0.002 USD. The payment and the
      // error are passed along with every event, whatever its kind.
      ad->Fire(e, {2000, "USD"}, {5, "cannot show"});
    }
    // The queued events run in the order they were fired but off the main thread, so up to the
    // next frame no answer may have reached the caller.
    kit->ads->delivery.RunHeldOnWorker();
    EXPECT_TRUE(answers.got.empty()) << "completions run on the main thread, never on the SDK's";
    Frames(3);
    EXPECT_EQ(answers.got, c.answers);
    EXPECT_EQ(Manager().HasShowAd, c.hasShowAdAfter);
  }
}

TEST_F(AdsTest, SupersededOrForeignEventsNeverAnswerALaterShow) {
  StartAds();
  Answers first;
  Answers second;
  // This caller gets no answer at all, neither true nor false, once the second show has taken
  // over; the checks on `first` hold this down to the end.
  Manager().ShowInterstitial("NextGame", first.Callback(), false);
  auto firstAd = Last(Units().interstitial);
  // The first show never ended; a second one begins on the other unit and supersedes it.
  Manager().ShowInterstitial("ReplayBtn", second.Callback(), false);
  auto secondAd = Last(Units().interstitialNew);
  // The first unit's ad is already in use, so the request must fall to the second unit. The rest
  // of the test rests on that, hence the assertion.
  ASSERT_EQ(secondAd->shows, 1);
  // The stale ad's late close reloads its unit but answers nobody.
  firstAd->Fire(FakeAdEvent::Closed);
  Frames(2);
  EXPECT_TRUE(first.got.empty());
  EXPECT_TRUE(second.got.empty());
  // Only the close of the ad that belongs to the current show answers, and it answers the second
  // caller alone.
  secondAd->Fire(FakeAdEvent::Closed);
  Frames(2);
  EXPECT_TRUE(first.got.empty());
  EXPECT_EQ(second.got, std::vector<bool>{true});
}

TEST_F(AdsTest, RewardedGrantsOnlyOnRewardEarned) {
  // What counts is whether the reward comes before the close. In "closed early" the close has
  // already answered false, and the reward arriving after it neither changes the answer nor adds
  // another.
  const OrderCase cases[] = {
      {"reward then paid then close", {FakeAdEvent::RewardEarned, FakeAdEvent::Paid, FakeAdEvent::Closed}, {true}, false},
      {"paid then close, no reward", {FakeAdEvent::Paid, FakeAdEvent::Closed}, {false}, false},
      {"closed early", {FakeAdEvent::Closed, FakeAdEvent::RewardEarned}, {false}, false},
      {"show failed", {FakeAdEvent::ShowFailed}, {false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartAds(CallbackThread::Worker);
    Answers answers;
    Manager().ShowRewardAds(answers.Callback(), "UnlockArtboard");
    EXPECT_TRUE(Manager().HasShowAd);
    auto ad = Last(Units().rewarded);
    // No frame runs while the events are fired, so all of them are waiting when the first frame
    // handles them; their order must survive the hand-over.
    for (auto e : c.events) {
      ad->Fire(e, {1500, "USD"}, {5, "cannot show"});
    }
    Frames(3);
    EXPECT_EQ(answers.got, c.answers);
    EXPECT_EQ(Manager().HasShowAd, c.hasShowAdAfter);
    // The given-reward event must agree with the answer: one for a granted reward, none for a
    // refusal or a failed show.
    const bool rewarded = c.answers == std::vector<bool>{true};
    EXPECT_EQ(Count(Service::First, "ad_reward_given"), rewarded ? 1 : 0);
  }
}

TEST_F(AdsTest, FullScreenAdsPauseTheAudioAdWhileTheyShow) {
  StartAds();
  ASSERT_TRUE(kit->audioAds->IsInitialized());
  // A null completion is allowed here; the pause does not depend on anyone waiting for an answer.
  Manager().ShowInterstitial("BtnBack", nullptr, false);
  EXPECT_TRUE(kit->audioAds->paused());
  Last(Units().interstitial)->Fire(FakeAdEvent::Closed);
  // The audio ad is paused within the show call, but it resumes only after the close has been
  // handled on a frame.
  Frame();
  EXPECT_FALSE(kit->audioAds->paused());
}

TEST_F(AdsTest, CoolDownsAndTheEditorDecideBeforeTheAdapter) {
  StartAds();
  Answers answers;
  // An interstitial began showing: for 30 s a cool-down request is refused without the adapter.
  Manager().ShowInterstitial("NextGame", answers.Callback(), true);
  Last(Units().interstitial)->Fire(FakeAdEvent::Closed);
  Frame();
  // Baseline for the counts below: a refused request must leave it unchanged, and each real show
  // adds one.
  const auto shows = kit->ads->log.Starting("Show ").size();
  Manager().ShowInterstitial("NextGame", answers.Callback(), true);
  EXPECT_EQ(kit->ads->log.Starting("Show ").size(), shows);
  // True is the first show's close, false the request refused during the cool-down. The refusal
  // needs no frame.
  EXPECT_EQ(answers.got, (std::vector<bool>{true, false}));
  // Without the cool-down flag (the back button) it asks the adapter regardless.
  Manager().ShowInterstitial("BtnBack", answers.Callback(), false);
  EXPECT_EQ(kit->ads->log.Starting("Show ").size(), shows + 1);
  Last(Units().interstitial)->Fire(FakeAdEvent::Closed);
  // 60 frames of 0.5 s make 30 s, the full length of the cool-down.
  Frames(30 * 2, 0.5f);  // the cool-down runs out on frame time
  EXPECT_LE(Manager().ShowInterstitialCount, 0.0f);
  Manager().ShowInterstitial("NextGame", answers.Callback(), true);
  EXPECT_EQ(kit->ads->log.Starting("Show ").size(), shows + 2);

  // A banner click suppresses app-open ads for 30 s: true at once, nothing shown.
  Answers appOpen;
  Manager().SetClickedBannerTime();
  Manager().ShowAppOpen(appOpen.Callback());
  // The answer is true although no ad appeared, so a caller waiting on the app-open ad carries on
  // as if it had been shown.
  EXPECT_EQ(appOpen.got, std::vector<bool>{true});
  EXPECT_TRUE(kit->ads->log.Starting("Show app open").empty());
}

TEST_F(AdsTest, InTheEditorRewardsGrantAndInterstitialsRefuseAtOnce) {
  // The platform must be set before the managers start, since it decides whether an adapter is
  // made at all.
  host::Application::SetPlatform(host::RuntimePlatform::LinuxEditor);
  StartAds();
  EXPECT_EQ(Manager().CurrentAd, nullptr);
  Answers answers;
  Manager().ShowRewardAds(answers.Callback(), "NextLevel");
  Manager().ShowInterstitial("BtnBack", answers.Callback(), false);
  // Both answers come without a frame. Rewards are granted so that rewarded paths can be played in
  // the editor, while interstitials report that none was shown.
  EXPECT_EQ(answers.got, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Manager().IsAppOpenAdReady());
  Manager().ToggleBanner(game::GameMoudle::InGame);
  // Without an adapter the toggle does not even record the placement, unlike a toggle that comes
  // before initialisation on a device.
  EXPECT_EQ(Manager().gameMoudle, game::GameMoudle::OutGame);
  // The SDK log stays completely empty, so the consent flow is not started either.
  EXPECT_TRUE(kit->ads->log.Calls().empty());
}

TEST_F(AdsTest, AHandedOverCompletionRunsOnceOnTheNextFrameEvenWhenItThrows) {
  StartAds();
  int runs = 0;
  // The completion is only stored here; the count is still zero below because it runs on the
  // frame, not inside the setter.
  Manager().SetRewardCb([&](bool) {
    ++runs;
    throw std::runtime_error("caller broke");
  });
  Answers other;
  // Set beside the throwing completion to show that an exception in one does not keep the other
  // from running.
  Manager().SetInterstitialCb(other.Callback());
  EXPECT_EQ(runs, 0);
  Frame();
  // The second frame would run the completion again if the throw had kept it from being cleared.
  Frame();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(other.got, std::vector<bool>{true});
  // The exception is caught and logged as one error, and its text is kept in the message.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("caller broke"), std::string::npos);
}

TEST_F(AdsTest, BannerPlacementsLoadTheirUnitAndRefreshEvery15Seconds) {
  StartAds(CallbackThread::Worker);
  // Out of game first, collapsible.
  Manager().LoadBanner();
  // Holding on to the first view lets the test see that it was destroyed after a newer one has
  // replaced it.
  auto banner = kit->ads->LastBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->unitId, Units().bannerOutGame);
  EXPECT_EQ(kit->ads->log.Starting("LoadBanner").back(), "LoadBanner " + Units().bannerOutGame + " collapsible=bottom");
  // The same placement again recreates nothing.
  Manager().ToggleBanner(game::GameMoudle::OutGame);
  EXPECT_EQ(kit->ads->Banners().size(), 1u);
  // In game: the in-game unit without the extra, and the old view is destroyed.
  Manager().ToggleBanner(game::GameMoudle::InGame);
  EXPECT_EQ(kit->ads->Banners().size(), 2u);
  EXPECT_TRUE(banner->destroyed);
  EXPECT_EQ(kit->ads->log.Starting("LoadBanner").back(), "LoadBanner " + Units().bannerInGame);

  // The refresh routine reloads only once the tutorial is over.
  Frames(16 * 10, 0.1f);
  // 16 s is longer than one refresh period, yet the count stays at two because automatic loading
  // is still off.
  EXPECT_EQ(kit->ads->Banners().size(), 2u);
  Manager().IsAutoLoadAd = true;
  // 31 s holds two full periods of 15 s, so two more views join the two already made.
  Frames(31 * 10, 0.1f);
  EXPECT_EQ(kit->ads->Banners().size(), 4u);

  // A click suppresses app-open ads.
  kit->ads->LastBanner()->Fire(host::FakeBannerView::Event::Clicked);
  Frame();
  // The click sets 30 s and the frame takes off a little, so the check leaves a second of room.
  EXPECT_GT(Manager().ClickBannerTimer, 29.0f);
}

TEST_F(AdsTest, BeforeInitialisationToggleBannerOnlyRecordsThePlacement) {
  // Holding the callbacks freezes the start-up before consent has answered, which gives the test a
  // state with managers but no working adapter.
  kit->ads->delivery.thread = CallbackThread::Held;
  kit->AddManagers();
  Frame();
  Manager().ToggleBanner(game::GameMoudle::InGame);
  EXPECT_EQ(Manager().gameMoudle, game::GameMoudle::InGame);
  EXPECT_TRUE(kit->ads->Banners().empty());
  // Consent and initialisation answer on a worker thread; the adapter starts on a later frame.
  while (kit->ads->delivery.HeldCount() > 0) {
    // Releasing one answer can lead the game to make the next call on the following frame, which
    // queues another answer. The loop therefore alternates the two until nothing is held.
    kit->ads->delivery.RunHeldOnWorker();
    Frame();
  }
  ASSERT_TRUE(Adapter().IsInitFinish());
  Manager().LoadBanner();
  // The banner takes the in-game unit because the toggle made before initialisation was
  // remembered.
  EXPECT_EQ(kit->ads->LastBanner()->unitId, Units().bannerInGame);
}

TEST_F(AdsTest, FailedLoadsRetryAfterGrowingDelaysOnFrameTime) {
  const std::string unit = Units().interstitial;
  // Three failures, one for the first load and one for each of the first two retries; the third
  // retry then succeeds.
  for (int i = 0; i < 3; ++i) {
    kit->ads->ScriptLoad(unit, {false, host::AdError{3, "no fill"}});
  }
  StartAds();
  // Counts afresh from the log at each call, so the same lambda serves before and after the
  // frames.
  auto loads = [&] { return kit->ads->log.Starting("Load interstitial " + unit).size(); };
  auto& format = *Adapter().adMobInterstitial;
  EXPECT_EQ(loads(), 1u);
  EXPECT_FLOAT_EQ(format.retryCount, 1.0f);
  // 2 s, then 4 s, then 6 s of frame time; then the fourth load succeeds and resets the count.
  const float delays[] = {2.0f, 4.0f, 6.0f};
  // The delay grows by 2 s with each failure in a row, and the retry count goes back to zero after
  // a success.
  for (int i = 0; i < 3; ++i) {
    // The delay was set in full when the load failed; frames since then count down.
    EXPECT_GT(format.retryAttempt, delays[i] - 0.25f);
    EXPECT_LE(format.retryAttempt, delays[i]);
    // Turns the time left into frames of 0.1 s, rounded to the nearest. With 2.0 s left it gives
    // 20: after 19 frames there must be no new load, and after 21 there must be one.
    const int wait = static_cast<int>(format.retryAttempt / 0.1f + 0.5f);
    Frames(wait - 1, 0.1f);
    EXPECT_EQ(loads(), static_cast<std::size_t>(i + 1)) << "too early, retry " << i;
    Frames(2, 0.1f);
    EXPECT_EQ(loads(), static_cast<std::size_t>(i + 2)) << "retry " << i;
  }
  EXPECT_EQ(format.retryCount, 0.0f);
  EXPECT_TRUE(format.IsInterstitialAdReady());
  EXPECT_EQ(Count(Service::First, "ad_inter_request_fail"), 3);
  auto fails = kit->analytics->EventsOf(Service::First);
  auto fail = std::find_if(fails.begin(), fails.end(), [](const auto& e) { return e.name == "ad_inter_request_fail"; });
  // The SDK's error text is passed on unchanged in the event.
  EXPECT_EQ(std::get<std::string>(*fail->Find("errorMessage")), "no fill");
}

TEST_F(AdsTest, AppOpenAdExpiresAfterFourHoursAndAnExpiredShowReloads) {
  // The default show script is kept here, so the ad shown at the end runs through its own events
  // without the test firing them.
  StartAds(CallbackThread::Caller, true);
  EXPECT_TRUE(Manager().IsAppOpenAdReady());
  // An ad exactly as old as its lifetime already counts as expired. The test clock is moved
  // instead of running frames, because the age is not measured in frame time.
  clock->Advance(game::AdMobAppOpen::kLifetimeMs);
  EXPECT_FALSE(Manager().IsAppOpenAdReady());
  const auto before = kit->ads->log.Starting("Load app open").size();
  Answers answers;
  // The expired ad is not shown: the caller gets false at once and a replacement starts loading.
  // Callbacks come on the caller's thread, so the new ad is ready for the next request without a
  // frame in between.
  Manager().ShowAppOpen(answers.Callback());
  EXPECT_EQ(kit->ads->log.Starting("Load app open").size(), before + 1);
  EXPECT_TRUE(kit->ads->log.Starting("Show app open").empty());
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  auto messages = log.Of(fw::LogLevel::Message);
  EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                         [](const std::string& m) { return m.find("App open ad is not ready yet.") != std::string::npos; }),
            messages.end());
  // The fresh ad shows; its revenue suppresses the next app-open and clears HasShowAd.
  Manager().ShowAppOpen(answers.Callback());
  Frames(2);
  EXPECT_EQ(answers.got, (std::vector<bool>{false, true}));
  EXPECT_FALSE(Manager().HasShowAd);
  EXPECT_GT(Manager().ClickBannerTimer, 29.0f);
}

TEST_F(AdsTest, RevenuePassingOneCentFiresTheMilestoneOnce) {
  StartAds();
  for (int i = 0; i < 3; ++i) {
    Manager().ShowInterstitial("BtnBack", nullptr, false);
    auto ad = Last(Units().interstitial);
    // 4000 millionths is 0.004 EUR. The sum goes 0.004, 0.008, 0.012, and the third payment is the
    // first to take it past 0.01.
    ad->Paid(4000, "EUR");
    ad->Fire(FakeAdEvent::Closed);
    Frame();
    // The third round is left out because the milestone sets the running sum back to zero.
    if (i < 2) {
      EXPECT_NEAR(game::ServicesPlayer::TotalAdsRevenue001(), 0.004f * static_cast<float>(i + 1), 1e-7f);
    }
  }
  EXPECT_EQ(Count(Service::Second, "Total_Ads_Revenue_001"), 1);
  EXPECT_EQ(Count(Service::Second, "ad_impression"), 3);
  EXPECT_EQ(Count(Service::Second, "ad_impression_value"), 3);
  EXPECT_EQ(game::ServicesPlayer::TotalAdsRevenue001(), 0.0f);
  EXPECT_EQ(game::ServicesPlayer::TotalAdsRevenue(), 2);
  // The checks inside run only if the event is found; the count of one asserted above makes sure
  // they do.
  for (const auto& e : kit->analytics->EventsOf(Service::Second)) {
    if (e.name == "Total_Ads_Revenue_001") {
      // The event carries the whole sum, 0.012, not the 0.01 threshold. The tolerance allows for
      // adding up in float.
      EXPECT_NEAR(std::get<double>(*e.Find("value")), 0.012, 1e-6);
      EXPECT_EQ(std::get<std::string>(*e.Find("currency")), "EUR");
      EXPECT_EQ(e.Find("ad_unit_name"), nullptr);  // interstitials send no unit name
    }
  }
  auto revenues = kit->analytics->Revenues();
  ASSERT_EQ(revenues.size(), 3u);
  EXPECT_EQ(revenues[0].source, "admob_sdk");
  EXPECT_EQ(revenues[0].network, "FakeNetwork");
  // The expected value is worked out in float and then widened, as a plain double 0.004 differs
  // from it by more than this comparison allows.
  EXPECT_DOUBLE_EQ(revenues[0].revenue, static_cast<double>(4000.0f / 1000000.0f));
}

TEST_F(AdsTest, AdInspectorCommandShowsTheDeviceIdOnTheConsoleOnly) {
  host::SystemInfo::SetDeviceUniqueIdentifier("device-1234");
  // The inspector is made to fail so that one command covers both the console output and the error
  // report.
  kit->ads->inspectorError = host::AdError{9, "inspector down"};
  StartAds(CallbackThread::Worker);
  ASSERT_TRUE(kit->console->Execute("广告调试窗口"));
  Frame();
  ASSERT_EQ(kit->console->Output().size(), 1u);
  EXPECT_NE(kit->console->Output()[0].find("device-1234"), std::string::npos);
  // Goes through every log entry, whatever its level, so the identifier cannot slip into an
  // ordinary message either.
  for (const auto& entry : log.entries) {
    EXPECT_EQ(entry.text.find("device-1234"), std::string::npos) << entry.text;
  }
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("打开广告调试窗口失败:inspector down"), std::string::npos);
}

TEST_F(AdsTest, ReviewErrorsAreOnlyLogged) {
  StartAds();
  kit->review->delivery.thread = CallbackThread::Worker;
  // The first attempt fails at the request, so it must not go on to a launch; the second gets past
  // the request and fails at the launch.
  kit->review->requestError = 7;
  Manager().GoogleAppraise();
  Frame();
  kit->review->requestError.reset();
  kit->review->launchError = 8;
  Manager().GoogleAppraise();
  // Request and launch each answer from a worker, so the second attempt needs a frame for each.
  Frames(2);
  EXPECT_EQ(kit->review->log.Calls(),
            (std::vector<std::string>{"RequestReviewFlow", "RequestReviewFlow", "LaunchReviewFlow fake review"}));
  // Both failures are looked for among ordinary messages, not errors, since a failed review
  // request must not disturb the game.
  auto messages = log.Of(fw::LogLevel::Message);
  auto has = [&](const std::string& text) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("requestFlowOperation:7"));
  EXPECT_TRUE(has("launchFlowOperation:8"));
}

TEST_F(AdsTest, CallbacksAfterTheManagerIsGoneDoNothing) {
  StartAds();
  Manager().ShowInterstitial("BtnBack", nullptr, false);
  auto ad = Last(Units().interstitial);
  // Switched only after the show, so the ad opens normally and just the payment and the close are
  // held back.
  kit->ads->delivery.thread = CallbackThread::Held;
  ad->Paid(1000);
  ad->Fire(FakeAdEvent::Closed);
  fw::Game::Close();
  EXPECT_TRUE(ad->destroyed);
  // The callbacks now run with their manager already gone. The shared pointer in `ad` keeps the
  // fake itself alive for this.
  kit->ads->delivery.RunHeldOnWorker();
  Frames(2);
  // The held payment would have been reported as an impression had it still reached the game.
  EXPECT_EQ(Count(Service::First, "ad_impression"), 0);
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

TEST_F(AdsTest, WithThePlayersStateRegisteredRevenueAndTheTesterFlagAreItsOwn) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test programs running at the same time out of each other's
  // store.
  const fs::path data = fs::temp_directory_path() / ("dg_services_user_" + std::to_string(::getpid()));
  fs::create_directories(data);
  // The path is switched before the deletion, so DeleteAll empties this test's store and no other.
  host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
  host::PlayerPrefs::DeleteAll();
  fw::Preferences::ResetForTests();
  // Registered before the ad managers start, so the revenue goes to this player's state from the
  // first payment on.
  auto& user = fw::Game::AddSingleton<game::UserManager>();
  StartAds();
  Manager().ShowInterstitial("BtnBack", nullptr, false);
  kit->ads->LastAd(Units().interstitial)->Paid(4000);
  Frame();
  EXPECT_FLOAT_EQ(user.TotalAdsRevenue001().Value(), 0.004f);
  // Read back through the preferences to show that the sum is stored under its key and not just
  // held in the property.
  EXPECT_EQ(fw::Preferences::GetGlobalPreferences()->GetObject<float>("TotalAdsRevenue001"), 0.004f);
  user.IsGM().SetValue(true);
  // Earlier ad events are dropped first, so an empty list below can only mean that the tester flag
  // held back the new event.
  kit->analytics->ClearEvents();
  game::TDAnalyticsManager::Track("click_pen", {{"click_pen", std::int64_t{1}}});
  EXPECT_TRUE(kit->analytics->EventsOf(Service::First).empty());
  // The order matters: the game closes while its store is still open, then the preferences are
  // reset, the store is closed, and only then are its files removed.
  fw::Game::Close();
  fw::Preferences::ResetForTests();
  host::PlayerPrefs::Close();
  fs::remove_all(data);
}

}  // namespace
}  // namespace services_test
