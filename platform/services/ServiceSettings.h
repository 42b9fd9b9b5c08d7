#pragma once

// Settings of the desktop forms of the SDKs. FromEnvironment reads DRAWGAME_DEMO_ADS ("1" turns
// the demo ads on) and DRAWGAME_ANALYTICS_COLLECTOR (the collector's address).

#include <cstdint>
#include <string>

namespace host {

struct ServiceSettings {
  // Loads succeed with a placeholder plainly labelled as a demo ad (revenue 0).
  bool demoAds = false;
  // Empty: the analytics events go to the file only.
  std::string analyticsCollectorUrl;
  // Folder under the data folder that holds the analytics file.
  std::string analyticsFolder = "Analytics";
  std::uint64_t analyticsRotateBytes = 4u << 20;

  static ServiceSettings FromEnvironment();
};

}  // namespace host
