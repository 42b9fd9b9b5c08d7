#pragma once

// The rating pop-up: one to five stars. A star tap reports the stars, asks for the store's
// in-app review and closes 1.5 s later behind an input blocker; the close button reports the
// refusal and closes at once. Saves nothing.

#include <array>
#include <memory>

#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/KTask.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Selectable.h"

namespace game {

class Window_EvaluateVM : public fw::ViewModel, public fw::IAwakeSystem<> {
 public:
  void Awake() override {}
};

class Window_EvaluateComponent {
 public:
  explicit Window_EvaluateComponent(host::Node* root) : go(root) {}
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  // n = 1 to 5.
  host::Toggle* Star(int n) { return stars_[static_cast<std::size_t>(n - 1)].Get(go); }
  host::Node* CantClick() { return cantClick_.Get(go); }
  host::Node* go;

 private:
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  std::array<NodePath<host::Toggle>, 5> stars_{NodePath<host::Toggle>{"Star1"}, NodePath<host::Toggle>{"Star2"},
                                               NodePath<host::Toggle>{"Star3"}, NodePath<host::Toggle>{"Star4"},
                                               NodePath<host::Toggle>{"Star5"}};
  NodePath<host::Node> cantClick_{"CantClick"};
};

class Window_Evaluate : public BoundView<fw::Window, Window_EvaluateVM, Window_EvaluateComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void CloseEvaluate(int starNum);
  void CloseClick();
  void StarChanged(int n);

 protected:
  void OnVmChange() override;

 private:
  fw::KVoid CloseLater();

  bool rated_ = false;
};

}  // namespace game
