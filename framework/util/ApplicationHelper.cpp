/*
 * Answers questions about platform, device, touch and network by asking the host at the time of
 * the call, except for the pad check, which keeps its first answer. Calls share two pieces of
 * static state: that cached answer, and a replaceable pointer test that IsOnUi consults before the
 * toolkit's event system.
 */
#include "framework/util/ApplicationHelper.h"

#include <cctype>

#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Strings.h"
#include "platform/ui/EventSystem.h"

namespace fw {

using host::RuntimePlatform;

std::string ApplicationHelper::GetPlatformPath(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer:
      return "OSX";
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor:
      return "Windows";
    case RuntimePlatform::IPhonePlayer:
      return "iOS";
    case RuntimePlatform::Android:
      return "Android";
    default:
      return "";
  }
}

bool ApplicationHelper::IsMobile() {
  auto p = host::Application::platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool ApplicationHelper::IsEditor() {
  auto p = host::Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::LinuxEditor ||
         p == RuntimePlatform::OSXEditor;
}

bool ApplicationHelper::IsPC() {
  auto p = host::Application::platform();
  return p == RuntimePlatform::WindowsPlayer || p == RuntimePlatform::OSXPlayer;
}

bool ApplicationHelper::IsOnUi() {
  if (host::Input::touchCount() == 0) {
    return false;
  }
  // Index 0 is valid here because the touch count was checked first.
  const int fingerId = host::Input::GetTouch(0).fingerId;
  if (pointerOverUi) {
    return pointerOverUi(fingerId);
  }
  // The toolkit's record of that finger: over UI while it has entered a raycast target.
  const host::PointerEventData* data = host::EventSystem::current().GetPointerData(fingerId);
  // A finger whose entered target has since been destroyed counts as off the UI.
  return data != nullptr && data->pointerEnter.IsAlive();
}

bool ApplicationHelper::NetAvailable() {
  return host::Application::internetReachability() != host::NetworkReachability::NotReachable;
}

bool ApplicationHelper::IsWifi() {
  return host::Application::internetReachability() == host::NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool ApplicationHelper::IsPadModel(std::string_view deviceModel) {
  const std::string_view model = host::TrimSpace(deviceModel);
  // Guards the reads of indexes 0 to 2 below. "iPad13,4" passes in either case, while "iPhone"
  // fails at its third letter.
  if (model.size() < 3) {
    return false;
  }
  // The cast is needed because std::tolower is undefined for most negative values, which a plain
  // char may hold.
  auto lower = [&](std::size_t i) { return std::tolower(static_cast<unsigned char>(model[i])); };
  return lower(0) == 'i' && lower(1) == 'p' && lower(2) == 'a';
}

bool ApplicationHelper::IsPad() {
  // Tests whether an answer is stored, not what it is, so a cached false is not worked out again.
  if (!isIpad) {
    isIpad = IsPadModel(host::SystemInfo::deviceModel());
  }
  return *isIpad;
}

void ApplicationHelper::SetPointerOverUiTest(PointerOverUiTest test) { pointerOverUi = std::move(test); }

}  // namespace fw
