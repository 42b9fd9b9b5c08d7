/*
 * Runs the game's analytics senders and ad manager against fake SDKs, then compares the calls and
 * events the fakes recorded with fixed expectations. Device id, test group, platform, tester flag
 * and scripted answers are set before the managers are added, because start-up already reads them.
 * Callbacks set to arrive on a worker thread take effect only after a frame has drained the
 * main-thread queue, so frames are run between an SDK event and its check. The fakes and the
 * captured log belong to the fixture, and Restart() renews them where one test covers several
 * cases.
 */
#include "ServicesFixture.h"

#include <stdexcept>

#include "platform/core/Device.h"
#include "platform/services/Services.h"

namespace services_test {
namespace {

using host::FakeAdEvent;

class AnalyticsTest : public ServicesTest {};

// The whole call log is compared, so an extra, missing or reordered start-up call fails the test.
// The log shows only the word Login without its argument, which is why the account id is checked
// separately at the end.
TEST_F(AnalyticsTest, FirstServiceStartsWithTheAccountAndTheGroup) {
  host::SystemInfo::SetDeviceUniqueIdentifier("device-77");
  game::ServicesPlayer::SetABTest("B");
  fw::Game::AddSingleton<game::TDAnalyticsManager>();
  const auto& settings = game::ServicesSettings::Current();
  EXPECT_EQ(kit->analytics->log.Calls(),
            (std::vector<std::string>{"Init " + settings.analyticsAppId + " " + settings.analyticsServerUrl + " false",
                                      "Login", "SetUserProperty ABTest B", "EnableAutoTrack"}));
  EXPECT_EQ(kit->analytics->accountId(), "device-77");
}

// The first service is muted for testers and in the editor, while the second sends in all four
// cases. Muting and initialising are separate: the tester row expects one Init but no
// click_setting, and only the editor row expects no Init at all.
TEST_F(AnalyticsTest, WhoSendsWhere) {
  struct Case {
    const char* name;
    host::RuntimePlatform platform;
    bool gm;
    bool first;
    bool second;
  };
  const Case cases[] = {
      {"phone", host::RuntimePlatform::Android, false, true, true},
      {"tester", host::RuntimePlatform::IPhonePlayer, true, false, true},
      {"editor", host::RuntimePlatform::LinuxEditor, false, false, true},
      {"desktop player", host::RuntimePlatform::LinuxPlayer, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the row new fakes, so its counts hold nothing from the row before. It also puts the
    // platform back to Android, so the row's platform has to be set after it and before
    // AddManagers().
    Restart();
    host::Application::SetPlatform(c.platform);
    game::ServicesPlayer::SetIsGM(c.gm);
    kit->AddManagers();
    game::TDAnalyticsManager::Track("click_setting", {{"click_setting", std::int64_t{1}}});
    game::FirebaseManager::SendFirebaseEvent("ad_impression", {{"value", 0.5}});
    EXPECT_EQ(Count(Service::First, "click_setting"), c.first ? 1 : 0);
    EXPECT_EQ(Count(Service::Second, "ad_impression"), c.second ? 1 : 0);
    EXPECT_EQ(kit->analytics->log.Starting("Init").size(), c.platform == host::RuntimePlatform::LinuxEditor ? 0u : 1u);
  }
}

// One object fills both service slots. Only the two sending calls throw, so start-up gets through
// and the errors logged later come from the sends alone. The dependency check drops its callback,
// so no result ever reaches the manager.
class ThrowingAnalytics final : public host::IAnalyticsService, public host::ISecondAnalyticsService {
 public:
  void Init(const std::string&, const std::string&, bool) override {}
  void Login(const std::string&) override {}
  void SetUserProperty(const std::string&, const host::ServiceValue&) override {}
  void EnableAutoTrack() override {}
  void Track(std::string_view, const host::ServiceParams&) override { throw std::runtime_error("sdk exploded"); }
  void CheckAndFixDependencies(std::function<void(host::DependencyStatus)>) override {}
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogEvent(std::string_view, const host::ServiceParams&) override { throw std::runtime_error("sdk exploded"); }
};

TEST_F(AnalyticsTest, SendingNeverThrowsToTheCaller) {
  auto throwing = std::make_shared<ThrowingAnalytics>();
  host::Services::SetAnalytics(throwing);
  host::Services::SetSecondAnalytics(throwing);
  fw::Game::AddSingleton<game::TDAnalyticsManager>();
  fw::Game::AddSingleton<game::FirebaseManager>();
  EXPECT_NO_THROW(game::TDAnalyticsManager::Track("Rate_page"));
  EXPECT_NO_THROW(game::FirebaseManager::SendFirebaseEvent("ad_impression"));
  // One error is expected per failed send, in sending order. The first must name both the event
  // and the exception text, so a lost event can be traced from the log. The ASSERT on the size
  // protects the indexing below it.
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Rate_page"), std::string::npos);
  EXPECT_NE(errors[0].find("sdk exploded"), std::string::npos);
}

TEST_F(AnalyticsTest, SecondServiceSwitchesCollectionOnOnlyWhenItsDependenciesResolve) {
  // The dependency result comes from a worker thread, so the Frame() after AddManagers() is needed
  // before collection can have been switched on.
  kit->analytics->delivery.thread = host::CallbackThread::Worker;
  kit->AddManagers();
  Frame();
  EXPECT_EQ(kit->analytics->log.Starting("Set").size(), 3u);  // user property, analytics, crashes
  EXPECT_EQ(kit->analytics->log.Starting("SetCrashCollectionEnabled true").size(), 1u);

  Restart();
  // Set on the new fake before AddManagers(), since the dependencies are checked during start-up.
  kit->analytics->dependencyStatus = host::DependencyStatus::UnavailableMissing;
  kit->AddManagers();
  Frame();
  // The prefix leaves out the argument, so a call that switches crash collection off would fail
  // here as well.
  EXPECT_TRUE(kit->analytics->log.Starting("SetCrash").empty());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Could not resolve all Firebase dependencies: UnavailableMissing"), std::string::npos);
}

// The second service receives a float as a double and a bool as a 64-bit integer, so true arrives
// as 1. std::get throws when the value holds another type, so these lines check the type along
// with the value. 0.25 is exact in binary, which keeps the widened number and its logged text free
// of rounding.
TEST_F(AnalyticsTest, SecondServiceParametersAreLoggedAndConverted) {
  kit->AddManagers();
  game::FirebaseManager::SendFirebaseEvent("ad_impression", {{"ad_format", std::string("Banner")},
                                                              {"value", 0.25f},
                                                              {"flag", true}});
  auto events = kit->analytics->EventsOf(Service::Second);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_DOUBLE_EQ(std::get<double>(*events[0].Find("value")), 0.25);
  EXPECT_EQ(std::get<std::int64_t>(*events[0].Find("flag")), 1);
  auto messages = log.Of(fw::LogLevel::Message);
  auto has = [&](const std::string& text) {
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  // The log text is matched as it is built: the prefix runs straight into the event name, and
  // three spaces separate a key from its value.
  EXPECT_TRUE(has("Firebasead_impression"));
  EXPECT_TRUE(has("ad_format   Banner"));
  EXPECT_TRUE(has("value   0.25"));
}

// Every event of the ads and audio-ad Parts, with its parameter keys, for one scripted session:
// start-up, a failed and a retried load, a rewarded ad watched to its reward, an interstitial,
// an app-open ad, a banner (paid and opened) and an audio impression; the revenue passes a cent.
TEST_F(AnalyticsTest, OneSessionSendsExactlyTheEventTable) {
  using S = Service;
  // Equality covers the service, the name and the keys in the order they were sent. Parameter
  // values are not part of a row, so a changed amount goes unnoticed here, while a reordered key
  // does not.
  struct Row {
    S service;
    std::string name;
    std::vector<std::string> keys;
    bool operator==(const Row&) const = default;
  };
  const auto& u = Units();
  // The failure has to be scripted before AddManagers(), which starts the first loads.
  kit->ads->ScriptLoad(u.interstitial, {false, host::AdError{3, "no fill"}});
  kit->ads->onShow.clear();
  kit->ads->delivery.thread = host::CallbackThread::Worker;
  kit->audioAds->delivery.thread = host::CallbackThread::Worker;
  kit->AddManagers();
  Frames(4);
  // 21 steps of 100 ms move the clock by 2100 ms, just past the retry delay.
  Frames(21, 0.1f);  // the failed interstitial unit retries after 2 s

  // The callbacks keep a pointer to this object, so it must outlive every frame in which an ad may
  // still answer.
  Answers answers;
  Manager().ShowRewardAds(answers.Callback(), "UnlockBrush");
  // Fetched before the close, because closing makes the manager request a replacement for the
  // unit.
  auto rewarded = kit->ads->LastAd(u.rewarded);
  rewarded->Fire(FakeAdEvent::RewardEarned);
  // Amounts are in millionths: 6000 + 3000 gives 0.009, still below one cent, and the app-open
  // ad's 2000 brings the sum to 0.011. That is why Total_Ads_Revenue_001 appears only in the
  // app-open rows.
  rewarded->Paid(6000);
  rewarded->Fire(FakeAdEvent::Closed);
  // Lets the replacement load finish before the next ad is shown. Without these frames its success
  // row would slip in among the interstitial's rows.
  Frames(2);
  Manager().ShowInterstitial("BtnBack", answers.Callback(), false);
  auto inter = kit->ads->LastAd(u.interstitial);
  inter->Paid(3000);
  inter->Fire(FakeAdEvent::Closed);
  Frames(2);
  Manager().ShowAppOpen(answers.Callback());
  auto appOpen = kit->ads->LastAd(u.appOpen);
  appOpen->Paid(2000);
  appOpen->Fire(FakeAdEvent::Closed);
  Frames(2);
  Manager().LoadBanner();
  auto banner = kit->ads->LastBanner();
  banner->Fire(host::FakeBannerView::Event::Paid, {1000, "USD"});
  banner->Fire(host::FakeBannerView::Event::Opened);
  host::AudioImpressionData audio;
  audio.placementId = game::ServicesSettings::Current().audioIconPlacementId;
  audio.payableAmount = 0.001;
  kit->audioAds->FireImpression(audio.placementId, audio);
  Frames(2);
  // One answer for each of the three shows that took a callback; the banner and the audio ad take
  // none.
  EXPECT_EQ(answers.got, (std::vector<bool>{true, true, true}));

  std::vector<Row> got;
  for (const auto& e : kit->analytics->Events()) {
    Row row{e.service, e.name, {}};
    for (const auto& p : e.params) {
      row.keys.push_back(p.key);
    }
    got.push_back(row);
  }
  const std::vector<std::string> unit{"unitID"};
  const std::vector<std::string> firstRevenue{"adtype", "ad_revenue", "unitID", "ad_position"};
  const std::vector<std::string> secondRevenue{"ad_platform", "ad_format", "value", "currency", "ad_unit_name", "unitID"};
  // Interstitial events for the second service carry no ad_unit_name, unlike those of the other
  // formats, so they need a list of their own.
  const std::vector<std::string> secondInter{"ad_platform", "ad_format", "value", "currency", "unitID"};
  const std::vector<std::string> attribution{"source", "revenue", "currency", "network"};
  // Rows stand in the order of recording across all three services, so moving a send in the ad
  // code changes this table even if the set of events stays the same. The audio ad ends the list
  // with no ad_impression_value and no attribution row.
  const std::vector<Row> expected{
      {S::First, "ad_mediation_init_success", {"ad_mediation_init_success"}},
      {S::First, "ad_splash_request", unit},
      {S::First, "ad_inter_request", unit},
      {S::First, "ad_inter_request", unit},
      {S::First, "ad_reward_request", unit},
      {S::First, "ad_reward_request", unit},
      {S::First, "ad_splash_request_success", unit},
      {S::First, "ad_inter_request_fail", {"errorMessage", "unitID"}},
      {S::First, "ad_inter_request_success", unit},
      {S::First, "ad_reward_request_success", unit},
      {S::First, "ad_reward_request_success", unit},
      {S::First, "ad_inter_request", unit},
      {S::First, "ad_inter_request_success", unit},
      // rewarded: watched to its reward
      {S::First, "ad_reward_click", {"type"}},
      {S::First, "ad_reward_show_success", {"ad_position", "unitID"}},
      {S::First, "ad_reward_given", {"ad_position"}},
      {S::First, "ad_impression", firstRevenue},
      {S::Second, "ad_impression", secondRevenue},
      {S::Second, "ad_impression_value", secondRevenue},
      {S::Attribution, "ad_revenue", attribution},
      {S::First, "ad_reward_request", unit},
      {S::First, "ad_reward_close", {"isFinish", "unitID", "ad_position"}},
      {S::First, "ad_reward_request_success", unit},
      // interstitial (0.009 so far)
      {S::First, "ad_inter_shouldshow", {}},
      {S::First, "ad_inter_show_success", unit},
      {S::First, "ad_impression", firstRevenue},
      {S::Second, "ad_impression", secondInter},
      {S::Second, "ad_impression_value", secondInter},
      {S::Attribution, "ad_revenue", attribution},
      {S::First, "ad_inter_request", unit},
      {S::First, "ad_inter_request_success", unit},
      // app-open: the revenue passes one cent
      {S::First, "ad_splash_show_success", {"ad_position", "unitID"}},
      {S::First, "ad_impression", firstRevenue},
      {S::Second, "ad_impression", secondRevenue},
      {S::Second, "ad_impression_value", secondRevenue},
      {S::Second, "Total_Ads_Revenue_001", secondRevenue},
      {S::Attribution, "ad_revenue", attribution},
      {S::First, "ad_splash_request", unit},
      {S::First, "ad_splash_request_success", unit},
      // banner
      {S::First, "ad_impression", {"adtype", "ad_revenue", "unitID"}},
      {S::First, "admob_banner", {"adtype", "ad_revenue", "unitID", "game_mode"}},
      {S::Second, "ad_impression", secondRevenue},
      {S::Second, "ad_impression_value", secondRevenue},
      {S::Attribution, "ad_revenue", attribution},
      {S::Second, "ad_impression_banner", {"ad_format", "ad_unit_name"}},
      // audio ad
      {S::First, "ad_impression", {"adtype", "ad_revenue", "unitID"}},
      {S::Second, "ad_impression", secondRevenue},
  };
  // Compares only the part both lists have, so neither is read past its end. After one missing or
  // extra event the later rows shift and tend to fail too, so the first reported row is the one to
  // look at. The size check below catches a surplus at the end of either list.
  for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
    EXPECT_EQ(got[i], expected[i]) << "row " << i << ": expected " << expected[i].name << ", got " << got[i].name;
  }
  EXPECT_EQ(got.size(), expected.size());
}

}  // namespace
}  // namespace services_test
