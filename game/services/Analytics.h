#pragma once

// The two analytics senders. `TDAnalyticsManager::Track` is the first service and carries almost
// every event; `FirebaseManager::SendFirebaseEvent` sends the ad-revenue events to the second.
// Neither ever throws to its caller. Both read the parameters during the call and keep nothing.
//
// Lifetime: framework singletons, added by start-up (the first before the ads manager, the
// second after it) and destroyed by Game::Close. Sends without a registered manager are dropped.

#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/kernel/Singleton.h"
#include "platform/services/ServiceTypes.h"

namespace game {

using AnalyticsParams = host::ServiceParams;

class TDAnalyticsManager : public fw::Singleton<TDAnalyticsManager>, public fw::ISingletonAwake {
 public:
  TDAnalyticsManager();

  void Awake() override;

  // Sent on a mobile device or a desktop player (where the desktop recorder keeps it), never in
  // the editor and never for a tester (GM flag).
  static void Track(std::string_view eventName, const AnalyticsParams& properties = {}) noexcept;
  static void Track(std::string_view eventName, std::initializer_list<host::ServiceParam> properties) noexcept;

  // Whether Track sends at all right now.
  static bool Sends();

  std::string AppID;
  std::string ServerUrl;
};

class FirebaseManager : public fw::Singleton<FirebaseManager>, public fw::ISingletonAwake {
 public:
  void Awake() override;

  // Texts as text parameters, doubles as floating ones, whole numbers as integers (flags as 0/1,
  // single precision widened); logged as they go.
  static void SendFirebaseEvent(std::string_view name, const AnalyticsParams& extraInfos = {}) noexcept;
};

}  // namespace game
