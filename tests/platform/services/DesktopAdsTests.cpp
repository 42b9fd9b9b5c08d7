#include "platform/services/DesktopAds.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Node.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

using host::FullScreenKind;

// Every event of an ad, in order.
struct Recorder {
  std::vector<std::string> events;
  // The handlers capture this, so the Recorder must stay in place for as long as the ad may call
  // them.
  host::FullScreenHandlers Handlers() {
    host::FullScreenHandlers h;
    h.paid = [this](host::AdValue v) { events.push_back("paid " + std::to_string(v.valueMicros)); };
    h.impression = [this] { events.push_back("impression"); };
    h.opened = [this] { events.push_back("opened"); };
    h.closed = [this] { events.push_back("closed"); };
    h.showFailed = [this](host::AdError e) { events.push_back("failed " + e.message); };
    h.rewardEarned = [this] { events.push_back("reward"); };
    return h;
  }
};

TEST(DesktopAdsTest, WithoutDemoModeEveryLoadFailsPlainly) {
  host::DesktopAdsSdk sdk(false, nullptr);
  // Starts out holding an error, so the check below passes only if the callback ran and reported
  // none.
  std::optional<host::AdError> consent{host::AdError{}};
  sdk.RequestConsentInfoUpdate([&](auto e) { consent = e; });
  EXPECT_FALSE(consent.has_value());
  EXPECT_TRUE(sdk.CanRequestAds());
  for (auto kind : {FullScreenKind::Interstitial, FullScreenKind::Rewarded, FullScreenKind::AppOpen}) {
    // Load answers before it returns; without this flag, a callback that never ran would skip its
    // own checks unnoticed.
    bool answered = false;
    sdk.Load(kind, "unit", {}, [&](std::shared_ptr<host::FullScreenAd> ad, std::optional<host::AdError> error) {
      answered = true;
      EXPECT_EQ(ad, nullptr);
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->message, "no ads on desktop");
    });
    EXPECT_TRUE(answered);
  }
  auto banner = sdk.CreateBanner("unit");
  std::string failure;
  host::BannerHandlers h;
  // Set before LoadAd, because the failure is reported during that call.
  h.loadFailed = [&](host::AdError e) { failure = e.message; };
  banner->SetHandlers(h);
  banner->LoadAd({});
  EXPECT_EQ(failure, "no ads on desktop");
}

TEST(DesktopAdsTest, DemoAdIsALabelledPlaceholderThatReportsNoRevenue) {
  std::string shownTitle;
  std::function<void()> close;
  int takenDown = 0;
  // A presenter receives the title and a callback for when the player closes the ad, and returns a
  // function that takes the ad down from outside. This one keeps the callback so the test decides
  // when closing happens.
  host::DemoAdPresenter presenter = [&](const std::string& title, bool, std::function<void()> closed) {
    shownTitle = title;
    close = std::move(closed);
    return std::function<void()>([&] { ++takenDown; });
  };
  host::DesktopAdsSdk sdk(true, presenter);
  std::shared_ptr<host::FullScreenAd> ad;
  sdk.Load(FullScreenKind::Rewarded, "unit", {}, [&](auto loaded, auto error) {
    EXPECT_FALSE(error.has_value());
    ad = loaded;
  });
  ASSERT_NE(ad, nullptr);
  Recorder recorder;
  ad->SetHandlers(recorder.Handlers());
  ASSERT_TRUE(ad->CanShowAd());
  ad->Show();
  EXPECT_NE(shownTitle.find("DEMO AD"), std::string::npos);
  EXPECT_NE(shownTitle.find("not a real advertisement"), std::string::npos);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "impression"}));
  close();
  // Closing delivers the rest in a fixed order: a payment of 0, then the reward, then closed, so
  // the reward arrives before the game hears that the ad is gone.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"opened", "impression", "paid 0", "reward", "closed"}));
  // Shown once only.
  EXPECT_FALSE(ad->CanShowAd());
  // A second Show reports through showFailed and does not reach opened again.
  ad->Show();
  EXPECT_EQ(recorder.events.back(), "failed demo ad already shown");
  EXPECT_EQ(takenDown, 0);  // the player closed it; nothing left to take down
}

TEST(DesktopAdsTest, UiPlaceholderShowsItsLabelAndClosesOnceFromItsButton) {
  host::Application::Reset();
  host::Screen::SetSize(720, 1280);
  auto renderHost = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(720, 1280));
  // The UI system is given a plain pointer to the renderer that renderHost owns.
  host::UISystem::Install(&renderHost->renderer());
  int closed = 0;
  auto takeDown = host::UiDemoAdPresenter()("DEMO AD (interstitial) - not a real advertisement", false, [&] { ++closed; });
  for (int i = 0; i < 3; ++i) {
    host::Application::RunFrame(1.0f / 60.0f);
  }
  auto shot = renderHost->Screenshot();
  const std::string png = ::testing::TempDir() + "demo_ad.png";
  host::SavePng(*shot, png);  // to look at while the test runs; removed at its end
  // Rows count from the bottom: the dark panel fills the screen, the light close button sits
  // 200 px above the bottom edge.
  EXPECT_LT(shot->GetPixel32(20, 1260).r, 80);
  // x = 220 is 140 px left of the middle of the 720 px wide screen.
  EXPECT_GT(shot->GetPixel32(360 - 140, 200).r, 200);
  host::Node* root = host::Node::FindGlobal("DemoAd");
  ASSERT_NE(root, nullptr);
  auto* label = root->GetComponentInChildren<host::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "DEMO AD (interstitial) - not a real advertisement");
  auto* button = root->Find("Panel/Close")->GetComponent<host::Button>();
  ASSERT_NE(button, nullptr);
  button->onClick().Invoke();
  // The second click comes before another frame has run, so the presenter itself must ignore it
  // for the count to stay at 1.
  button->onClick().Invoke();
  EXPECT_EQ(closed, 1);
  // The node is looked up again only after a frame has passed since the click.
  host::Application::RunFrame(1.0f / 60.0f);
  EXPECT_EQ(host::Node::FindGlobal("DemoAd"), nullptr);
  takeDown();  // after the node went: harmless
  // Uninstalled while the renderer it points to still exists; renderHost goes afterwards.
  host::UISystem::Uninstall();
  renderHost.reset();
  host::Application::Reset();
  std::remove(png.c_str());
}

}  // namespace
