#pragma once

// The analytics SDKs: the first service, the second service with crash reporting, and the
// attribution service that receives ad revenue.
//
// Senders read the parameters during the call and keep no reference to them. No call reports
// an error to its caller. Lifetime: shared; Services holds the current ones.

#include <functional>
#include <string>
#include <string_view>

#include "platform/services/ServiceTypes.h"

namespace host {

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void Init(const std::string& appId, const std::string& serverUrl, bool debugMode) = 0;
  virtual void Login(const std::string& accountId) = 0;
  virtual void SetUserProperty(const std::string& key, const ServiceValue& value) = 0;
  virtual void EnableAutoTrack() = 0;
  virtual void Track(std::string_view name, const ServiceParams& params) = 0;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

std::string_view DependencyStatusName(DependencyStatus status);

class ISecondAnalyticsService {
 public:
  virtual ~ISecondAnalyticsService() = default;
  // Answers on any thread.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name, const ServiceParams& params) = 0;
};

class ICrashReporting {
 public:
  virtual ~ICrashReporting() = default;
  virtual void SetCollectionEnabled(bool enabled) = 0;
};

struct AdRevenueRecord {
  std::string source;  // "admob_sdk"
  double revenue = 0.0;
  std::string currency;
  std::string network;
};

class IAttribution {
 public:
  virtual ~IAttribution() = default;
  virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace host
