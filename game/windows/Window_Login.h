#pragma once

// The loading screen: a bar that follows the table load (to 20 %), then the wait of up to 12 s
// for the app-open ad (to 100 %), the switch to the launch scene, the launch scene's loading
// image hidden 600 ms later, and the window closing itself once the bar has run past full.
// The bar never moves faster than one full bar a second; its text and marker always show the
// bar's own value.
// Lifetime: start-up adds its view model to the root scene and opens it; it closes itself.

#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/GraphicEffects.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/windows/WindowPattern.h"

namespace game {

class Window_LoginVM : public fw::ViewModel, public fw::IAwakeSystem<host::Node*> {
 public:
  void Awake(host::Node* loadingImage) override { LoadingImage = loadingImage; }
  host::NodeRef LoadingImage;
};

class Window_LoginComponent {
 public:
  explicit Window_LoginComponent(host::Node* root) : go(root) {}
  host::Image* Tavorel() { return tavorel_.Get(go); }
  fw::FillSlicedImage* ScrollBar() { return bar_.Get(go); }
  host::RichText* ScrollBarDec() { return dec_.Get(go); }
  host::Node* Tuzi() { return tuzi_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> tavorel_{"Tavorel"};
  NodePath<fw::FillSlicedImage> bar_{"Image (1)/ScrollBar"};
  NodePath<host::RichText> dec_{"Image (1)/ScrollBarDec"};
  NodePath<host::Node> tuzi_{"Image (1)/Tuzi"};
};

class Window_Login : public BoundView<fw::Window, Window_LoginVM, Window_LoginComponent>, public fw::IRendererUpdateSystem {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::FullScreen; }
  void RenderUpdate(float deltaTime) override;
  void UpdateProgress(float progress);
  // The percentage shown for a bar value.
  static int PercentShown(float progress);
  // 600 ms after the scene change: the launch scene's loading image goes, the bar runs out.
  void FinishHandOver();

  float TargetProgress() const { return targetProgress; }
  float CurProgress() const { return curProgress; }
  float LoadAppOpenTime() const { return loadAppOpenTime; }

 protected:
  void OnCreated() override;
  void OnVmChange() override;

 private:
  void ChangeScene();

  bool loadAppOpen = false;
  float loadAppOpenTime = 12.0f;
  float targetProgress = 0.0f;
  float curProgress = 0.0f;
  float ScrollBarWidth = 0.0f;
  bool sceneChanged_ = false;
};

}  // namespace game
