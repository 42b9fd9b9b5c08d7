/*
 * Fills the two notice pop-ups with their text and gives both buttons of each one the same close
 * action, which for the no-network window also starts a short coroutine that outlives the window
 * and publishes an event on its scene.
 */
#include "game/windows/Window_Tips.h"

#include "framework/kernel/EventSystem.h"
#include "framework/kernel/TimerComponent.h"
#include "game/data/GameEvents.h"

namespace game {

void Window_Tips::OnVmChange() {
  if (!TakeViewModel()) return;
  if (auto* dec = components->Dec()) dec->SetText(vm->Dec);
  fw::EntityRef<Window_Tips> self(this);
  auto close = [self] {
    if (auto* w = self.Get()) w->ClickClose();
  };
  Binding().BindCommand(components->CloseBtn(), close);
  Binding().BindCommand(components->ClickCloseBtn(), close);
}

void Window_Tips::ClickClose() {
  PlayClick();
  Close();
}

void Window_NoHasNetwork::OnVmChange() {
  if (!TakeViewModel()) return;
  if (auto* dec = components->Dec()) dec->SetText(vm->ShowDec);
  fw::EntityRef<Window_NoHasNetwork> self(this);
  auto close = [self] {
    if (auto* w = self.Get()) w->ClosePanel();
  };
  Binding().BindCommand(components->CloseBtn(), close);
  Binding().BindCommand(components->CloseBtn2(), close);
}

namespace {

fw::KVoid PublishNoNetworkLater(fw::EntityRef<fw::Scene> scene) {
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(200);
  fw::Scene* s = scene.Get();
  auto* events = fw::EventSystem::Instance();
  // The scene may have gone during the wait; then nothing is published.
  if (s == nullptr || s->IsDisposed() || events == nullptr) co_return;
  events->Publish(*s, NoHasNetWorkEvent{});
}

}  // namespace

void Window_NoHasNetwork::ClosePanel() {
  PlayClick();
  // Taken before Close, because the scene is looked up through the window.
  fw::EntityRef<fw::Scene> scene(OwnScene(*this));
  Close();
  PublishNoNetworkLater(scene);
}

}  // namespace game
