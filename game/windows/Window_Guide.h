#pragma once

// The tutorial overlay and the one-time click guides: one of three step panels by the tutorial
// step, and for a click guide a dimming mask with a focus hole over a target button, a hand on it
// and a short text above; the target gets its own canvas sorting above the mask while the guide
// is open and loses it when the guide goes.
// Lifetime: the view model is a component of the domain scene (one guide request per scene) and
// is disposed with the window; the placement steps after a wait stop once the window has gone.

#include <string>

#include "framework/kernel/AEvent.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ObservableProperty.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/GameEvents.h"
#include "game/windows/GuideFocusAnimation.h"
#include "game/windows/WindowPattern.h"

namespace game {

struct GuideType {
  bool IsFillColorGuide = false;
  bool IsFirstCollectionGuide = false;
  host::NodeRef Target;
  std::string Dec;
};

class Window_GuideVM : public fw::ViewModel, public fw::IAwakeSystem<GuideType> {
 public:
  void Awake(GuideType guideType) override;
  void SetGuideActive(const UIGuideShowHide& data);

  std::shared_ptr<fw::ObservableProperty<bool>> HideGuide;
  std::shared_ptr<fw::ObservableProperty<bool>> IsFirstDrawOk;
  // The main window's own "lift your finger" hint is up: the guide says nothing over it.
  std::shared_ptr<fw::ObservableProperty<bool>> LiftHintShown;
  GuideType GuideData;
};

class Window_GuideComponent {
 public:
  explicit Window_GuideComponent(host::Node* root) : go(root) {}
  host::Node* FirstGuide() { return first_.Get(go); }
  host::Node* SecondGuide() { return second_.Get(go); }
  host::Node* ThirdGuide() { return third_.Get(go); }
  host::Node* PutUpGuide() { return putUp_.Get(go); }
  host::Node* GuideClick() { return click_.Get(go); }
  GuideFocusAnimation* Mask() { return mask_.Get(go); }
  host::Node* Hand() { return hand_.Get(go); }
  host::RichText* GuideDec() { return dec_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Node> first_{"FirstGuide"}, second_{"SecondGuide"}, third_{"ThirdGuide"}, putUp_{"PutUpGuide"},
      click_{"GuideClick"}, hand_{"GuideClick/Hand"};
  NodePath<GuideFocusAnimation> mask_{"GuideClick/mask"};
  NodePath<host::RichText> dec_{"GuideClick/GuideDec"};
};

class Window_Guide : public BoundView<PooledWindow, Window_GuideVM, Window_GuideComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Guide; }
  void OnDestroy() override;

 protected:
  void OnCreated() override;
  void OnVmChange() override;

 private:
  friend struct GuidePlacement;
  friend class GuideButtonWatch;
  // Shows the one tracing instruction that matches what the game waits for: press and hold,
  // or lift (after a line, while the button is still down).
  void ShowTracingPanels();
  // What this guide added to its target, so that closing takes exactly that away.
  host::ComponentRef<host::Canvas> addedCanvas_;
  host::ComponentRef<host::GraphicRaycaster> addedRaycaster_;
};

class UIGuideShowHideEvent : public fw::AEvent<UIGuideShowHide> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, UIGuideShowHide a) override;
};

// Opens the guide on `scene` with `type` (its view model as a scene component).
void OpenGuide(fw::Scene& scene, GuideType type);

}  // namespace game
