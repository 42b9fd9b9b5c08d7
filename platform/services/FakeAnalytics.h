/*
 * Declares a recorder that a test can install in all four service roles at once and then query by
 * service. Recorded state sits behind the mutex and is reached through copying accessors, while
 * dependencyStatus, delivery and log are public for the test to set or read directly. Only the
 * dependency check answers through a callback, so it is the one call that delivery affects.
 */
#pragma once

// Recording analytics for tests: one object stands for the first and second services, crash
// reporting and attribution, and keeps every call in one ordered list.

#include <mutex>
#include <string>
#include <vector>

#include "platform/services/Analytics.h"
#include "platform/services/FakeDelivery.h"

namespace host {

class FakeAnalytics final : public IAnalyticsService,
                            public ISecondAnalyticsService,
                            public ICrashReporting,
                            public IAttribution {
 public:
  // Crash reporting has no entry because its one call goes to the log and produces no event.
  enum class Service { First, Second, Attribution };
  struct Event {
    Service service;
    std::string name;
    ServiceParams params;
    const ServiceValue* Find(std::string_view key) const;
  };

  // Read when CheckAndFixDependencies is called, so set it beforehand.
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  FakeDelivery delivery;
  mutable CallLog log;  // set-up calls: Init, Login, SetUserProperty, ...

  std::vector<Event> Events() const;
  // Keeps the recorded order among the events of that service.
  std::vector<Event> EventsOf(Service service) const;
  std::vector<AdRevenueRecord> Revenues() const;
  void ClearEvents();

  // IAnalyticsService
  void Init(const std::string& appId, const std::string& serverUrl, bool debugMode) override;
  void Login(const std::string& accountId) override;
  void SetUserProperty(const std::string& key, const ServiceValue& value) override;
  void EnableAutoTrack() override;
  void Track(std::string_view name, const ServiceParams& params) override;
  // ISecondAnalyticsService
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, const ServiceParams& params) override;
  // ICrashReporting
  void SetCollectionEnabled(bool enabled) override;
  // IAttribution
  void TrackAdRevenue(const AdRevenueRecord& record) override;

  std::string accountId() const;

 private:
  // Guards the three fields below; mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<AdRevenueRecord> revenues_;
  std::string accountId_;
};

}  // namespace host
