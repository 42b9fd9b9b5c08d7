/*
 * Starts two analytics services and passes game events to them. For the first, every event goes
 * through one gate, `Sends`, and then on unchanged. For the second, values are first rewritten
 * into the types its log call is given, and collection is switched on only after an asynchronous
 * dependency check succeeds. Failures while sending are caught and logged here, so game code can
 * report events without handling errors.
 */
#include "game/services/Analytics.h"

#include <fmt/format.h>

#include "framework/async/Executors.h"
#include "framework/kernel/Log.h"
#include "framework/util/ApplicationHelper.h"
#include "game/services/ServicesPlayer.h"
#include "game/services/ServicesSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/services/Services.h"

namespace game {

// The settings are read at construction, so they must hold both values before this singleton is
// created; Awake passes on the copies.
TDAnalyticsManager::TDAnalyticsManager()
    : AppID(ServicesSettings::Current().analyticsAppId), ServerUrl(ServicesSettings::Current().analyticsServerUrl) {}

void TDAnalyticsManager::Awake() {
  if (fw::ApplicationHelper::IsEditor()) {
    return;
  }
  auto& analytics = host::Services::Analytics();
  analytics.Init(AppID, ServerUrl, false);
  analytics.Login(host::SystemInfo::deviceUniqueIdentifier());
  analytics.SetUserProperty("ABTest", ServicesPlayer::ABTest());
  analytics.EnableAutoTrack();
}

// The instance test makes events before start-up or after shutdown count as unsent rather than as
// errors.
bool TDAnalyticsManager::Sends() {
  return Instance() != nullptr && !fw::ApplicationHelper::IsEditor() && !ServicesPlayer::IsGM();
}

void TDAnalyticsManager::Track(std::string_view eventName, const AnalyticsParams& properties) noexcept {
  try {
    if (Sends()) {
      host::Services::Analytics().Track(eventName, properties);
    }
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("analytics event {} not sent: {}", eventName, e.what()));
  } catch (...) {
    fw::Log::Error(fmt::format("analytics event {} not sent", eventName));
  }
}

// Testing `Sends` first avoids building the parameter list for an event that would be dropped.
// Building it can allocate and throw, hence the try block here besides the one in the overload it
// calls.
void TDAnalyticsManager::Track(std::string_view eventName, std::initializer_list<host::ServiceParam> properties) noexcept {
  try {
    if (Sends()) {
      Track(eventName, AnalyticsParams(properties));
    }
  } catch (...) {
    fw::Log::Error(fmt::format("analytics event {} not sent", eventName));
  }
}

void FirebaseManager::Awake() {
  const auto platform = host::Application::platform();
  if (platform != host::RuntimePlatform::Android && platform != host::RuntimePlatform::IPhonePlayer) {
    return;
  }
  host::Services::SecondAnalytics().CheckAndFixDependencies([](host::DependencyStatus status) {
    // The result may arrive on another thread and after the singleton is gone, so only the status
    // is captured and the instance is looked up again on the main thread.
    fw::Executors::RunOnMainThread([status] {
      if (FirebaseManager::Instance() == nullptr) {
        return;
      }
      if (status == host::DependencyStatus::Available) {
        fw::Log::Msg("Firebase is ready");
        host::Services::SecondAnalytics().SetAnalyticsCollectionEnabled(true);
        host::Services::CrashReporting().SetCollectionEnabled(true);
      } else {
        fw::Log::Error(fmt::format("Could not resolve all Firebase dependencies: {0}", host::DependencyStatusName(status)));
      }
    });
  });
}

void FirebaseManager::SendFirebaseEvent(std::string_view name, const AnalyticsParams& extraInfos) noexcept {
  try {
    fw::Log::Msg(fmt::format("Firebase{}", name));
    AnalyticsParams parameters;
    parameters.reserve(extraInfos.size());
    for (const auto& info : extraInfos) {
      // The declared return type lets branches of different types yield one variant: 0.5f becomes
      // the double 0.5, true becomes the integer 1, a vector becomes text, and anything else
      // passes through as it is.
      host::ServiceValue value = std::visit(
          [](const auto& v) -> host::ServiceValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>) {
              return static_cast<double>(v);
            } else if constexpr (std::is_same_v<V, bool>) {
              return static_cast<std::int64_t>(v ? 1 : 0);
            } else if constexpr (std::is_same_v<V, host::Vector3>) {
              return host::ValueText(v);
            } else {
              return v;
            }
          },
          info.value);
      fw::Log::Msg(fmt::format("{}   {}", info.key, host::ValueText(value)));
      // The value is moved away here, so the log line above has to come first.
      parameters.push_back({info.key, std::move(value)});
    }
    host::Services::SecondAnalytics().LogEvent(name, parameters);
  } catch (const std::exception& e) {
    fw::Log::Error(fmt::format("Firebase event {} not sent: {}", name, e.what()));
  } catch (...) {
    fw::Log::Error(fmt::format("Firebase event {} not sent", name));
  }
}

}  // namespace game
