/*
 * Maps the analytics calls it stores to Record() on one shared recorder, whose first argument
 * tells the services apart.
 */
#include "platform/services/DesktopAnalytics.h"

namespace host {

DesktopAnalytics::DesktopAnalytics(EventRecorderOptions options) : recorder_(std::move(options)) {}

void DesktopAnalytics::SetUserProperty(const std::string& key, const ServiceValue& value) {
  // Stored as an ordinary event whose single parameter is named after the property.
  recorder_.Record("analytics", "#user_set", ServiceParams{{key, value}});
}

void DesktopAnalytics::Track(std::string_view name, const ServiceParams& params) {
  recorder_.Record("analytics", name, params);
}

void DesktopAnalytics::LogEvent(std::string_view name, const ServiceParams& params) {
  // SetAnalyticsCollectionEnabled() governs only this path; Track() and TrackAdRevenue() record
  // regardless.
  if (secondEnabled_) {
    recorder_.Record("analytics2", name, params);
  }
}

void DesktopAnalytics::TrackAdRevenue(const AdRevenueRecord& record) {
  recorder_.Record("attribution", "ad_revenue",
                   ServiceParams{{"source", record.source},
                                 {"revenue", record.revenue},
                                 {"currency", record.currency},
                                 {"network", record.network}});
}

}  // namespace host
