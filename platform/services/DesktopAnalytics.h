#pragma once

// Analytics on a desktop: both services and the attribution records go as JSON lines to one
// file of the data folder (and to the collector when one is set), each line naming its service
// ("analytics", "analytics2", "attribution"). The account id (the device's identifier) is never
// written. Crash reporting has nothing to collect here.

#include <atomic>
#include <memory>

#include "platform/services/Analytics.h"
#include "platform/services/EventRecorder.h"

namespace host {

class DesktopAnalytics final : public IAnalyticsService,
                               public ISecondAnalyticsService,
                               public ICrashReporting,
                               public IAttribution {
 public:
  explicit DesktopAnalytics(EventRecorderOptions options);

  EventRecorder& recorder() { return recorder_; }

  void Init(const std::string&, const std::string&, bool) override {}
  void Login(const std::string&) override {}
  void SetUserProperty(const std::string& key, const ServiceValue& value) override;
  void EnableAutoTrack() override {}
  void Track(std::string_view name, const ServiceParams& params) override;

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    done(DependencyStatus::Available);
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { secondEnabled_ = enabled; }
  void LogEvent(std::string_view name, const ServiceParams& params) override;

  void SetCollectionEnabled(bool) override {}

  void TrackAdRevenue(const AdRevenueRecord& record) override;

 private:
  EventRecorder recorder_;
  std::atomic<bool> secondEnabled_{true};
};

}  // namespace host
