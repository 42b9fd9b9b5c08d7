#pragma once

// The SDKs the game talks to, one slot per SDK. Each slot holds the desktop form until a test
// (or a platform port) puts another object in it.
//
// Lifetime: process-wide; a slot keeps its object until replaced or Reset. Set and Reset on the
// main thread while no callback of the replaced object is expected.

#include <memory>

#include "platform/services/AdsSdk.h"
#include "platform/services/Analytics.h"
#include "platform/services/AudioAdsSdk.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Review.h"
#include "platform/services/ServiceSettings.h"

namespace host {

class Services {
 public:
  Services() = delete;

  static IAdsSdk& Ads();
  static IAudioAdsSdk& AudioAds();
  static IAnalyticsService& Analytics();
  static ISecondAnalyticsService& SecondAnalytics();
  static ICrashReporting& CrashReporting();
  static IAttribution& Attribution();
  static IReviewService& Review();
  static DebugConsole& Console();

  static void SetAds(std::shared_ptr<IAdsSdk> sdk);
  static void SetAudioAds(std::shared_ptr<IAudioAdsSdk> sdk);
  static void SetAnalytics(std::shared_ptr<IAnalyticsService> service);
  static void SetSecondAnalytics(std::shared_ptr<ISecondAnalyticsService> service);
  static void SetCrashReporting(std::shared_ptr<ICrashReporting> service);
  static void SetAttribution(std::shared_ptr<IAttribution> service);
  static void SetReview(std::shared_ptr<IReviewService> service);
  static void SetConsole(std::shared_ptr<DebugConsole> console);

  // Settings the desktop forms are made with; changing them affects forms made afterwards.
  static ServiceSettings& Settings();

  // Drops every object and reads the settings from the environment again; the next use makes
  // the desktop forms from them.
  static void Reset();
};

}  // namespace host
