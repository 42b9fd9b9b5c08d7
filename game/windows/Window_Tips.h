#pragma once

// The two notice pop-ups: `Window_Tips` (why a feature is locked; several may be open) and
// `Window_NoHasNetwork` (offline or advert not ready), which publishes NoHasNetWorkEvent on its
// scene 200 ms after it closed, so a line level that is still offline asks again.
// Lifetime: each lives from its opening to a close press; the view model goes with it.

#include <string>

#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/windows/WindowPattern.h"

namespace game {

class Window_TipsVM : public fw::ViewModel, public fw::IAwakeSystem<std::string> {
 public:
  void Awake(std::string dec) override { Dec = std::move(dec); }
  std::string Dec;
};

class Window_TipsComponent {
 public:
  explicit Window_TipsComponent(host::Node* root) : go(root) {}
  host::Text* Dec() { return dec_.Get(go); }
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  fw::CustomButton* ClickCloseBtn() { return clickClose_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Text> dec_{"bg/Dec"};
  NodePath<fw::CustomButton> close_{"bg/CloseBtn"};
  NodePath<fw::CustomButton> clickClose_{"ClickCloseBtn"};
};

class Window_Tips : public BoundView<PooledWindow, Window_TipsVM, Window_TipsComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void ClickClose();

 protected:
  void OnVmChange() override;
};

class Window_NoHasNetworkVM : public fw::ViewModel, public fw::IAwakeSystem<std::string> {
 public:
  void Awake(std::string dec) override { ShowDec = std::move(dec); }
  std::string ShowDec;
};

class Window_NoHasNetworkComponent {
 public:
  explicit Window_NoHasNetworkComponent(host::Node* root) : go(root) {}
  host::Text* Dec() { return dec_.Get(go); }
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  fw::CustomButton* CloseBtn2() { return close2_.Get(go); }
  host::Text* Title() { return title_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Text> dec_{"bg/Dec"};
  NodePath<fw::CustomButton> close_{"bg/CloseBtn"};
  NodePath<fw::CustomButton> close2_{"CloseBtn2"};
  NodePath<host::Text> title_{"bg/titleBg/Title"};
};

class Window_NoHasNetwork : public BoundView<PooledWindow, Window_NoHasNetworkVM, Window_NoHasNetworkComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void ClosePanel();

 protected:
  void OnVmChange() override;
};

}  // namespace game
