/*
 * Follows the audio ad from SDK start-up through showing, closing, automatic replay and impression
 * reporting. The tests act through the ad manager or fire events on the fake SDK, then read the
 * fake's calls, the captured log and the analytics fake. SDK callbacks arrive on a worker thread
 * here, so frames must run before their effect can be checked.
 */
#include "ServicesFixture.h"

#include "platform/core/Device.h"
#include "platform/core/Node.h"

namespace services_test {
namespace {

class AudioAdsTest : public ServicesTest {
 protected:
  // Restart() calls this override too, so the fakes it creates also deliver on the worker thread.
  void SetUp() override {
    ServicesTest::SetUp();
    kit->audioAds->delivery.thread = host::CallbackThread::Worker;
  }
  std::string Placement() const { return game::ServicesSettings::Current().audioIconPlacementId; }
  std::size_t Shows() const { return kit->audioAds->log.Starting("ShowAd").size(); }
  bool Logged(const std::string& text) const {
    auto messages = log.Of(fw::LogLevel::Message);
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }
};

TEST_F(AudioAdsTest, InitialisationCreatesTheIconUnitOrLogsTheFailureOnce) {
  kit->AddManagers();
  Frames(2);
  EXPECT_EQ(kit->audioAds->log.Calls(),
            (std::vector<std::string>{"SetLogLevel 1", "Initialize " + game::ServicesSettings::Current().audioAppKey,
                                      "CreateAdUnit 2 " + Placement(), "SetCallbacks " + Placement()}));

  Restart();
  // The message and the code end up together in one log line, as "bad key (Error Code: 17)".
  kit->audioAds->initFailure = std::make_pair(std::string("bad key"), 17);
  kit->AddManagers();
  Frames(2);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("SDK Initialization failed: bad key (Error Code: 17)"), std::string::npos);
  Manager().OnApplicationPause(true);  // not initialised: nothing reaches the SDK
  EXPECT_TRUE(kit->audioAds->log.Starting("OnApplicationPause").empty());
}

TEST_F(AudioAdsTest, ShowsOneFrameLaterOnlyWithARectangleAndReplaysOnlyWhenAutoPlaying) {
  kit->AddManagers();
  Frames(2);
  // No rectangle yet: nothing, not even a log line.
  log.entries.clear();
  Manager().ShowOdeeoAudioAd(false);
  Frames(2);
  EXPECT_EQ(Shows(), 0u);
  EXPECT_FALSE(Logged("is not available"));

  auto canvas = host::Node::CreateUI("Canvas");
  auto rect = host::Node::Create("AudioAd", canvas.get(), true);
  Manager().SetOdeeoAudioAd(rect, canvas);
  Manager().ShowOdeeoAudioAd(false);
  // The show is deferred: nothing has reached the SDK when the call returns, only after frames
  // have run.
  EXPECT_EQ(Shows(), 0u);
  Frames(2);
  EXPECT_EQ(Shows(), 1u);
  // The anchor holds a weak reference, so the test has to keep the node alive itself.
  EXPECT_EQ(kit->audioAds->Anchor(Placement()).rect.lock(), rect);

  // Closed without auto-play: not shown again.
  kit->audioAds->FireClose(Placement(), host::AudioCloseReason::UserClose);
  Frames(2);
  // Goes past the 30 s replay delay, so a replay that ignored the auto-play flag would show up as
  // a second ShowAd.
  clock->Advance(31000);
  Frames(2);
  EXPECT_EQ(Shows(), 1u);
  EXPECT_TRUE(Logged("AdOnClose callback with reason: UserClose"));

  // With auto-play it comes back 30 s after the close.
  Manager().ShowOdeeoAudioAd(true);
  Frames(2);
  EXPECT_EQ(Shows(), 2u);
  kit->audioAds->FireClose(Placement(), host::AudioCloseReason::AdCompleted);
  Frames(2);
  // A default frame adds 16 ms, so about 29048 ms have passed since the close at the next check,
  // still too early. The further 1500 ms bring it to about 30548 ms and the replay is due.
  clock->Advance(29000);
  Frames(1);
  EXPECT_EQ(Shows(), 2u);
  clock->Advance(1500);
  Frames(2);
  EXPECT_EQ(Shows(), 3u);

  // Unavailable: logged, not shown; detached with nothing: silent again.
  kit->audioAds->available = false;
  Manager().ShowOdeeoAudioAd(false);
  Frames(2);
  EXPECT_TRUE(Logged("Ad " + Placement() + " is not available."));
  Manager().SetOdeeoAudioAd({}, {});
  Manager().RemoveOdeeoAudioAd();
  EXPECT_EQ(kit->audioAds->log.Starting("RemoveAd").size(), 1u);
}

TEST_F(AudioAdsTest, ImpressionReportsToBothServicesButNotToTheAccumulatedRevenue) {
  host::SystemInfo::SetDeviceUniqueIdentifier("device-9");
  kit->AddManagers();
  Frames(2);
  // A known starting sum: if the impression were counted, it would become 0.007 instead of staying
  // at 0.005.
  game::ServicesPlayer::SetTotalAdsRevenue001(0.005f);
  host::AudioImpressionData data;
  data.placementId = Placement();
  data.payableAmount = 0.002;
  data.country = "DE";
  kit->audioAds->FireImpression(Placement(), data);
  Frames(2);
  auto first = kit->analytics->EventsOf(Service::First);
  ASSERT_FALSE(first.empty());
  // Start-up has already sent events to the first service, so the impression is the last entry,
  // not the first.
  const auto& td = first.back();
  EXPECT_EQ(td.name, "ad_impression");
  EXPECT_EQ(std::get<std::string>(*td.Find("adtype")), "AudioIconAd");
  EXPECT_DOUBLE_EQ(std::get<double>(*td.Find("ad_revenue")), 0.002);
  auto second = kit->analytics->EventsOf(Service::Second);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*second[0].Find("ad_platform")), "Odeeo");
  EXPECT_EQ(std::get<std::string>(*second[0].Find("currency")), "USD");
  EXPECT_DOUBLE_EQ(std::get<double>(*second[0].Find("value")), 0.002);
  EXPECT_EQ(game::ServicesPlayer::TotalAdsRevenue001(), 0.005f);
  EXPECT_TRUE(kit->analytics->Revenues().empty());
  EXPECT_EQ(kit->audioAds->publisherUserId(), "device-9");
  EXPECT_TRUE(Logged("\n Country: DE"));
}

}  // namespace
}  // namespace services_test
