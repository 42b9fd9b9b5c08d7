/*
 * Connects the settings window's buttons and switches to the player's stored choices and the
 * host's services. OnVmChange copies each stored value into its toggle; a later flip goes through
 * the model, which stores the value and, for two of the three, also sets a volume. Toggles run
 * inverted: on means the setting is off. A separate tap counter opens the console.
 */
#include "game/windows/Window_Setting.h"

#include "framework/res/AudioManager.h"
#include "game/data/UserManager.h"
#include "game/windows/WindowPattern.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/core/Application.h"
#include "platform/services/Services.h"

namespace game {

// Switching on removes the audio ad first; switching off leaves it alone. Each manager is checked
// on its own, so a missing one skips only its own step.
void Window_SettingVM::SetSoundSetting(bool isOpen) {
  if (isOpen) {
    if (auto* ads = GoogleAdsManager::Instance()) ads->RemoveOdeeoAudioAd();
  }
  if (auto* user = UserManager::Instance()) user->SoundSet().SetValue(isOpen);
  if (auto* audio = fw::AudioManager::Instance()) audio->SetBackgroundVolume(isOpen ? 0.6f : 0.0f);
}

void Window_SettingVM::SetMusicSetting(bool isOpen) {
  if (isOpen) {
    if (auto* ads = GoogleAdsManager::Instance()) ads->RemoveOdeeoAudioAd();
  }
  if (auto* user = UserManager::Instance()) user->MusicSet().SetValue(isOpen);
  if (auto* audio = fw::AudioManager::Instance()) audio->SoundEffectVolume = isOpen ? 1.0f : 0.0f;
}

void Window_SettingVM::SetShakeSetting(bool isOpen) {
  if (auto* user = UserManager::Instance()) user->ShakeSet().SetValue(isOpen);
}

void Window_Setting::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* user = UserManager::Instance();
  if (user == nullptr) return;
  if (auto* version = components->Version()) {
    version->SetText("version_" + host::Application::version() + "_" + user->ABTest().Value());
  }
  fw::EntityRef<Window_Setting> self(this);
  auto close = [self] {
    PlayClick();
    if (auto* w = self.Get()) w->Close();
  };
  Binding().BindCommand(components->CloseBtn(), close);
  Binding().BindCommand(components->CloseBtn2(), close);
  Binding().BindCommand(components->BtnGM(), [self] {
    if (auto* w = self.Get()) w->OnGMClick();
  });
  // Pairs each toggle with its stored value and setter, so one loop can wire all three.
  struct Switch {
    fw::CustomToggle* toggle;
    bool setting;
    void (Window_SettingVM::*apply)(bool);
  };
  const Switch switches[] = {{components->SoundToogle(), user->SoundSet().Value(), &Window_SettingVM::SetSoundSetting},
                             {components->MusicToogle(), user->MusicSet().Value(), &Window_SettingVM::SetMusicSetting},
                             {components->ShakeToogle(), user->ShakeSet().Value(), &Window_SettingVM::SetShakeSetting}};
  for (const Switch& s : switches) {
    if (s.toggle == nullptr) continue;
    // Set silently, so merely opening the window plays no click and runs no setter. A stored true
    // shows as off; flipping it on passes true to the handler, which applies false.
    s.toggle->SetIsOnWithoutNotify(!s.setting);
    fw::EntityRef<Window_SettingVM> model(vm.get());
    // Copied out because the handler runs long after `s` and the array have gone.
    auto apply = s.apply;
    Binding().BindCommand<fw::CustomToggle, bool>(s.toggle, [model, apply](bool on) {
      PlayClick();
      if (auto* m = model.Get()) (m->*apply)(!on);
    });
  }
}

void Window_Setting::OnGMClick() {
  ++gmClickCount;
  fw::Log::Msg("gm click " + std::to_string(gmClickCount));
  // Tests for equality, so taps beyond the threshold do not create the console again; the count
  // simply runs on.
  if (gmClickCount != kGmUnlockTaps) return;
  if (auto* user = UserManager::Instance()) user->IsGM().SetValue(true);
  host::Services::Console().Create();
  // At once, not from the next start.
  if (auto& show = WindowHooks::Current().showConsole) show();
}

}  // namespace game
