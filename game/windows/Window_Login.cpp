#include "game/windows/Window_Login.h"

#include <algorithm>
#include <cmath>

#include "framework/kernel/TimerComponent.h"
#include "framework/res/Config.h"
#include "game/data/UserManager.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/tween/UiShortcuts.h"

namespace game {

int Window_Login::PercentShown(float p) {
  // Whole percent, rounded down; the small allowance keeps a bar summed up from frame times to
  // just under 1 from reading "99%" while it is full.
  return static_cast<int>(std::floor(p * 100.0f + 1e-3f));
}

void Window_Login::OnCreated() {
  BoundView::OnCreated();
  if (auto* bar = components->ScrollBar()) ScrollBarWidth = bar->node()->rectTransform()->rect().width;
  UpdateProgress(0.0f);
  auto* config = fw::ConfigComponent::Instance();
  auto progress = config != nullptr ? config->LoadProgress() : nullptr;
  if (!progress) return;
  fw::EntityRef<Window_Login> self(this);
  progress->Callbackable()->OnProgressCallback([self](const float& p) {
    if (auto* w = self.Get()) w->targetProgress = p * 0.2f;
  });
  progress->Callbackable()->OnCallback([self](fw::IProgressResult<float>& r) {
    // Tables that failed leave the road here: the start-up says why on the loading picture.
    if (r.Exception()) return;
    if (auto* w = self.Get()) w->loadAppOpen = true;
  });
}

void Window_Login::OnVmChange() {
  TakeViewModel();
  if (auto* mascot = components->Tavorel()) {
    if (auto* group = mascot->node()->GetComponent<host::CanvasGroup>()) host::DOFade(group, 1.0f, 1.0f);
  }
}

void Window_Login::UpdateProgress(float p) {
  // Bar, marker and text always show one value, so the text never runs ahead of the bar.
  if (auto* bar = components->ScrollBar()) bar->SetFillAmount(p);
  if (auto* tuzi = components->Tuzi()) tuzi->transform()->SetLocalPosition({ScrollBarWidth * p - ScrollBarWidth * 0.5f, 0, 0});
  if (auto* dec = components->ScrollBarDec()) dec->SetText(std::to_string(PercentShown(p)) + "%");
}

void Window_Login::RenderUpdate(float deltaTime) {
  if (targetProgress > curProgress) {
    curProgress = std::max(0.0f, std::min(curProgress + deltaTime, targetProgress));
    if (curProgress > 1.0f) {
      Close();
      return;
    }
    UpdateProgress(curProgress);
  }
  if (!loadAppOpen || loadAppOpenTime <= 0) return;
  auto* ads = GoogleAdsManager::Instance();
  auto* user = UserManager::Instance();
  const bool tutorial = user == nullptr || user->CurrentGuideId().Value() < 5;
  // No point waiting out the time for an ad that cannot come in it.
  const bool noAd = ads != nullptr && ads->AppOpenAdCannotLoadWithin(loadAppOpenTime);
  float t = (ads != nullptr && ads->IsAppOpenAdReady()) || tutorial || noAd ? 0.0f : loadAppOpenTime;
  t -= deltaTime;
  loadAppOpenTime = t;
  targetProgress = (t / -12.0f + 1.0f) * 0.8f + 0.2f;
  if (t > 0) return;
  fw::Scene* root = fw::SceneHelper::RootScene();
  auto& hooks = WindowHooks::Current();
  if (root == nullptr || sceneChanged_ || (hooks.hasSceneSwitcher && hooks.hasSceneSwitcher(*root))) return;
  ChangeScene();
  if (tutorial || ads == nullptr) return;
  ads->IsAutoLoadAd = true;
  ads->LoadBanner();
  if (ads->IsAppOpenAdReady()) {
    fw::Log::Msg("弹出开屏");
    ads->ShowAppOpen([](bool) {});
  }
}

namespace {

// The window may close before the wait ends (its bar runs past the end first): the picture is
// hidden through its own handle, not through the window.
fw::KVoid HideLoadingLater(fw::EntityRef<Window_Login> self, host::NodeRef picture) {
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(600);
  if (host::Node* image = picture.Get()) image->SetActive(false);
  if (Window_Login* w = self.Get()) w->FinishHandOver();
}

}  // namespace

void Window_Login::FinishHandOver() {
  if (vm) {
    if (host::Node* image = vm->LoadingImage.Get()) image->SetActive(false);
  }
  targetProgress = 1.1f;
}

void Window_Login::ChangeScene() {
  sceneChanged_ = true;
  // The marker and "100%" are not forced to the end here: the bar is still catching up, and they
  // reach the end with it.
  fw::Scene* root = fw::SceneHelper::RootScene();
  if (auto& change = WindowHooks::Current().changeScene) {
    change(*root, fw::SceneType::Launch);
  } else {
    fw::Log::Warning("no scene switcher installed: the launch scene is not loaded");
  }
  HideLoadingLater(this, vm ? vm->LoadingImage : host::NodeRef{});
}

}  // namespace game
