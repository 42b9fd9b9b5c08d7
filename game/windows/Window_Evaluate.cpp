/*
 * Wires the rating pop-up and carries a star tap through to its delayed close. OnVmChange resets
 * the window and binds the buttons; a tap then runs StarChanged, CloseEvaluate and CloseLater in
 * turn, while CloseClick leaves without a rating. rated_ lets the first tap through and stops
 * later ones until the next OnVmChange.
 */
#include "game/windows/Window_Evaluate.h"

#include "framework/kernel/TimerComponent.h"
#include "game/data/UserManager.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"

namespace game {

void Window_Evaluate::OnVmChange() {
  if (!TakeViewModel()) return;
  TDAnalyticsManager::Track("Rate_page");
  ShowNode(components->CantClick(), false);
  rated_ = false;
  fw::EntityRef<Window_Evaluate> self(this);
  Binding().BindCommand(components->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->CloseClick();
  });
  for (int n = 1; n <= 5; ++n) {
    host::Toggle* star = components->Star(n);
    if (star == nullptr) continue;
    // A pooled window starts with no star lit and only its own listener on each star.
    star->SetIsOnWithoutNotify(false);
    star->onValueChanged().RemoveAllListeners();
    star->onValueChanged().AddListener([self, n](bool) {
      if (auto* w = self.Get()) w->StarChanged(n);
    });
  }
}

void Window_Evaluate::StarChanged(int n) {
  // With star 4 tapped, stars 1 to 3 are lit silently and 4 is reported; a second tap during the
  // wait stops here.
  if (rated_) return;
  // Lighting the lower stars must not run their handlers: one tap, one rating.
  for (int lower = 1; lower < n; ++lower) {
    if (host::Toggle* star = components->Star(lower)) star->SetIsOnWithoutNotify(true);
  }
  PlayClick();
  CloseEvaluate(n);
}

void Window_Evaluate::CloseEvaluate(int starNum) {
  rated_ = true;
  TDAnalyticsManager::Track("Click_rate", {{"star", starNum}});
  ShowNode(components->CantClick(), true);
  if (auto* ads = GoogleAdsManager::Instance()) ads->GoogleAppraise();
  CloseLater();
}

fw::KVoid Window_Evaluate::CloseLater() {
  fw::EntityRef<Window_Evaluate> self(this);
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(1500);
  // The window may have gone during the wait, so it is looked up again; without a timer the close
  // follows at once.
  if (auto* w = self.Get(); w != nullptr && !w->IsDisposed()) w->Close();
}

void Window_Evaluate::CloseClick() {
  PlayClick();
  ShowNode(components->CantClick(), true);
  TDAnalyticsManager::Track("Click_rate_close");
  Close();
}

}  // namespace game
