#pragma once

// The settings pop-up: sound, music and vibration switches bound to the player's saved settings
// (a switch that is on shows its feature as off), the version line, two close buttons and a
// hidden title button that unlocks the debug console after a fixed number of taps.
// Lifetime: opened by the HUD, closed by its buttons; the tap count lives with the window object.

#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/windows/WindowPattern.h"

namespace game {

class Window_SettingVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override {}
  void SetSoundSetting(bool isOpen);
  void SetMusicSetting(bool isOpen);
  void SetShakeSetting(bool isOpen);
};

class Window_SettingComponent {
 public:
  explicit Window_SettingComponent(host::Node* root) : go(root) {}
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  fw::CustomButton* CloseBtn2() { return close2_.Get(go); }
  host::Button* BtnGM() { return gm_.Get(go); }
  fw::CustomToggle* SoundToogle() { return sound_.Get(go); }
  fw::CustomToggle* MusicToogle() { return music_.Get(go); }
  fw::CustomToggle* ShakeToogle() { return shake_.Get(go); }
  host::Text* Version() { return version_.Get(go); }
  host::Text* Title() { return title_.Get(go); }
  host::Node* go;

 private:
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  NodePath<fw::CustomButton> close2_{"CloseBtn2"};
  NodePath<host::Button> gm_{"titleBg/BtnGM"};
  NodePath<fw::CustomToggle> sound_{"SoundToogle"};
  NodePath<fw::CustomToggle> music_{"MusicToogle"};
  NodePath<fw::CustomToggle> shake_{"ShakeToogle"};
  NodePath<host::Text> version_{"Version"};
  NodePath<host::Text> title_{"Title"};
};

class Window_Setting : public BoundView<PooledWindow, Window_SettingVM, Window_SettingComponent> {
 public:
  // Taps on the hidden button that unlock the debug console.
  static constexpr int kGmUnlockTaps = 15;

  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void OnGMClick();
  int GmClickCount() const { return gmClickCount; }

 protected:
  void OnVmChange() override;

 private:
  int gmClickCount = 0;
};

}  // namespace game
