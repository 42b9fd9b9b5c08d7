#pragma once

// Which platform the game runs on and what kind of device it is, pointer-over-UI and network
// reachability.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Application.h"

namespace fw {

// Static; the one cached answer is `isIpad`, kept for the whole run once IsPad was asked.
class ApplicationHelper {
 public:
  // "OSX", "Windows", "iOS", "Android", or "" for any other platform.
  static std::string GetPlatformPath(host::RuntimePlatform platform);

  static bool IsMobile();
  static bool IsEditor();
  static bool IsPC();
  // False without a touch; otherwise the UI layer's answer for the first touch's finger id.
  static bool IsOnUi();
  static bool NetAvailable();
  static bool IsWifi();
  static bool IsPad();

  // The UI event system lives above this layer, so the UI layer installs its pointer-over-UI
  // test here (finger id -> over a UI element). Without one, no touch is over UI.
  using PointerOverUiTest = std::function<bool(int fingerId)>;
  static void SetPointerOverUiTest(PointerOverUiTest test);

  // The device-model test behind IsPad, without the cache.
  static bool IsPadModel(std::string_view deviceModel);

 private:
  static inline std::optional<bool> isIpad;
  static inline PointerOverUiTest pointerOverUi;
};

}  // namespace fw
