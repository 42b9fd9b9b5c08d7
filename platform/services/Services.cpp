/*
 * Holds the current implementation of each service in one process-wide set of slots. A getter
 * fills an empty slot with the desktop form at first use, and a setter replaces the slot, which is
 * how a test installs a fake. The getters return plain references, valid only while something
 * still owns the object, so do not keep one across a setter or Reset. Settings are read when a
 * desktop service is built, so change them before its first use.
 */
#include "platform/services/Services.h"

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopServices.h"

namespace host {
namespace {

struct Slots {
  std::shared_ptr<IAdsSdk> ads;
  std::shared_ptr<IAudioAdsSdk> audioAds;
  // Kept apart from the four role slots so that each role left empty gets this same object, even
  // when others hold replacements.
  std::shared_ptr<DesktopAnalytics> desktopAnalytics;
  std::shared_ptr<IAnalyticsService> analytics;
  std::shared_ptr<ISecondAnalyticsService> secondAnalytics;
  std::shared_ptr<ICrashReporting> crashReporting;
  std::shared_ptr<IAttribution> attribution;
  std::shared_ptr<IReviewService> review;
  std::shared_ptr<DebugConsole> console;
  // Reads the environment whenever a Slots is built: at first use and again at each Reset.
  ServiceSettings settings = ServiceSettings::FromEnvironment();
};

// A function-local static is built on the first call, so use during another file's static
// initialisation is possible.
Slots& S() {
  static Slots slots;
  return slots;
}

// The four analytics slots share one desktop recorder.
DesktopAnalytics& Desktop() {
  auto& s = S();
  if (!s.desktopAnalytics) {
    EventRecorderOptions options;
    // With the default folder, the files go to "Analytics" under the persistent data path.
    options.folder = (std::filesystem::path(Application::persistentDataPath()) / s.settings.analyticsFolder).string();
    options.rotateBytes = s.settings.analyticsRotateBytes;
    options.collectorUrl = s.settings.analyticsCollectorUrl;
    s.desktopAnalytics = std::make_shared<DesktopAnalytics>(std::move(options));
  }
  return *s.desktopAnalytics;
}

// Fills an empty role from the shared recorder. If only SetAnalytics was given a fake, the other
// three roles still resolve to one DesktopAnalytics.
template <typename T>
T& OrDesktop(std::shared_ptr<T>& slot) {
  if (!slot) {
    // Called for its effect: it makes sure the recorder exists before the next line shares it.
    Desktop();
    slot = S().desktopAnalytics;
  }
  return *slot;
}

}  // namespace

IAdsSdk& Services::Ads() {
  auto& s = S();
  if (!s.ads) {
    // The presenter is created only for demo ads; otherwise the SDK gets null.
    s.ads = std::make_shared<DesktopAdsSdk>(s.settings.demoAds, s.settings.demoAds ? UiDemoAdPresenter() : nullptr);
  }
  return *s.ads;
}

IAudioAdsSdk& Services::AudioAds() {
  auto& s = S();
  if (!s.audioAds) {
    s.audioAds = std::make_shared<DesktopAudioAdsSdk>();
  }
  return *s.audioAds;
}

IAnalyticsService& Services::Analytics() { return OrDesktop(S().analytics); }
ISecondAnalyticsService& Services::SecondAnalytics() { return OrDesktop(S().secondAnalytics); }
ICrashReporting& Services::CrashReporting() { return OrDesktop(S().crashReporting); }
IAttribution& Services::Attribution() { return OrDesktop(S().attribution); }

IReviewService& Services::Review() {
  auto& s = S();
  if (!s.review) {
    s.review = std::make_shared<DesktopReviewService>();
  }
  return *s.review;
}

DebugConsole& Services::Console() {
  auto& s = S();
  if (!s.console) {
    s.console = std::make_shared<DebugConsole>();
  }
  return *s.console;
}

// Passing null empties the slot, so the next Ads call builds a desktop SDK from the settings of
// that moment. The other setters work alike, except that the analytics roles return to the
// existing recorder.
void Services::SetAds(std::shared_ptr<IAdsSdk> sdk) { S().ads = std::move(sdk); }
void Services::SetAudioAds(std::shared_ptr<IAudioAdsSdk> sdk) { S().audioAds = std::move(sdk); }
void Services::SetAnalytics(std::shared_ptr<IAnalyticsService> service) { S().analytics = std::move(service); }
void Services::SetSecondAnalytics(std::shared_ptr<ISecondAnalyticsService> service) {
  S().secondAnalytics = std::move(service);
}
void Services::SetCrashReporting(std::shared_ptr<ICrashReporting> service) { S().crashReporting = std::move(service); }
void Services::SetAttribution(std::shared_ptr<IAttribution> service) { S().attribution = std::move(service); }
void Services::SetReview(std::shared_ptr<IReviewService> service) { S().review = std::move(service); }
void Services::SetConsole(std::shared_ptr<DebugConsole> console) { S().console = std::move(console); }

// The reference stays valid across Reset, which assigns new values into the same Slots object.
ServiceSettings& Services::Settings() { return S().settings; }

void Services::Reset() {
  // The new Slots is complete, with settings read afresh, before the old services are released one
  // by one.
  S() = Slots{};
}

}  // namespace host
