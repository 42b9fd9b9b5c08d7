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
  // False without a touch; otherwise whether the UI toolkit's event system has the first touch
  // (by its finger id) over a raycast target.
  static bool IsOnUi();
  static bool NetAvailable();
  static bool IsWifi();
  static bool IsPad();

  // Replaces the toolkit's pointer-over-UI test (finger id -> over a UI element), e.g. for a
  // scripted test; an empty test puts the toolkit's back.
  using PointerOverUiTest = std::function<bool(int fingerId)>;
  static void SetPointerOverUiTest(PointerOverUiTest test);

  // The device-model test behind IsPad, without the cache.
  static bool IsPadModel(std::string_view deviceModel);

 private:
  static inline std::optional<bool> isIpad;
  static inline PointerOverUiTest pointerOverUi;
};

}  // namespace fw
