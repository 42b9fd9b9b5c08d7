/*
 * Starts from the default settings and overrides only those whose environment variable is set.
 */
#include "platform/services/ServiceSettings.h"

#include <cstdlib>

namespace host {

ServiceSettings ServiceSettings::FromEnvironment() {
  ServiceSettings settings;
  if (const char* demo = std::getenv("DRAWGAME_DEMO_ADS")) {
    // Only the exact text "1" counts; "true" gives false.
    settings.demoAds = std::string(demo) == "1";
  }
  if (const char* url = std::getenv("DRAWGAME_ANALYTICS_COLLECTOR")) {
    settings.analyticsCollectorUrl = url;
  }
  return settings;
}

}  // namespace host
