/*
 * Splits what it receives by kind: set-up calls become text in the call log, while events and
 * revenue records go into vectors guarded by one mutex. Track, LogEvent and TrackAdRevenue append
 * to the same event list, each tagging its service, so the order between services survives. The
 * readers return copies taken under the lock, so a test can examine them while other threads go on
 * recording.
 */
#include "platform/services/FakeAnalytics.h"

#include <fmt/format.h>

namespace host {

// Returns the first parameter with this key, or null when there is none. The pointer leads into
// this event's own params, so keep the copy returned by Events alive while using it.
const ServiceValue* FakeAnalytics::Event::Find(std::string_view key) const {
  for (const auto& param : params) {
    if (param.key == key) {
      return &param.value;
    }
  }
  return nullptr;
}

std::vector<FakeAnalytics::Event> FakeAnalytics::Events() const {
  std::lock_guard guard(mutex_);
  return events_;
}

std::vector<FakeAnalytics::Event> FakeAnalytics::EventsOf(Service service) const {
  std::lock_guard guard(mutex_);
  std::vector<Event> out;
  for (const auto& event : events_) {
    if (event.service == service) {
      out.push_back(event);
    }
  }
  return out;
}

std::vector<AdRevenueRecord> FakeAnalytics::Revenues() const {
  std::lock_guard guard(mutex_);
  return revenues_;
}

// Leaves the call log and the account id untouched; the log has its own Clear.
void FakeAnalytics::ClearEvents() {
  std::lock_guard guard(mutex_);
  events_.clear();
  revenues_.clear();
}

void FakeAnalytics::Init(const std::string& appId, const std::string& serverUrl, bool debugMode) {
  log.Add(fmt::format("Init {} {} {}", appId, serverUrl, debugMode));
}

void FakeAnalytics::Login(const std::string& accountId) {
  // The id stays out of the log text; a test reads it through accountId.
  log.Add("Login");
  std::lock_guard guard(mutex_);
  accountId_ = accountId;
}

std::string FakeAnalytics::accountId() const {
  std::lock_guard guard(mutex_);
  return accountId_;
}

void FakeAnalytics::SetUserProperty(const std::string& key, const ServiceValue& value) {
  // ValueText writes a flag as "True", whereas the flags that fmt formats directly in this class
  // appear as "true".
  log.Add(fmt::format("SetUserProperty {} {}", key, ValueText(value)));
}

void FakeAnalytics::EnableAutoTrack() { log.Add("EnableAutoTrack"); }

void FakeAnalytics::Track(std::string_view name, const ServiceParams& params) {
  std::lock_guard guard(mutex_);
  events_.push_back({Service::First, std::string(name), params});
}

void FakeAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  log.Add("CheckAndFixDependencies");
  // The status is copied now, so changing dependencyStatus while the answer is held does not alter
  // that answer.
  delivery.Deliver([done = std::move(done), status = dependencyStatus] { done(status); });
}

void FakeAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  log.Add(fmt::format("SetAnalyticsCollectionEnabled {}", enabled));
}

void FakeAnalytics::LogEvent(std::string_view name, const ServiceParams& params) {
  std::lock_guard guard(mutex_);
  events_.push_back({Service::Second, std::string(name), params});
}

// Logged with "Crash" in the text to tell it apart from SetAnalyticsCollectionEnabled.
void FakeAnalytics::SetCollectionEnabled(bool enabled) { log.Add(fmt::format("SetCrashCollectionEnabled {}", enabled)); }

void FakeAnalytics::TrackAdRevenue(const AdRevenueRecord& record) {
  // One lock covers both appends, so ClearEvents cannot fall between them and leave half a record.
  std::lock_guard guard(mutex_);
  revenues_.push_back(record);
  events_.push_back({Service::Attribution, "ad_revenue",
                     {{"source", record.source},
                      {"revenue", record.revenue},
                      {"currency", record.currency},
                      {"network", record.network}}});
}

}  // namespace host
