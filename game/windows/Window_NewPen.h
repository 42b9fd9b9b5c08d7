#pragma once

// The pass-progress reward between two line levels: the pending pen or artboard skin fills up to
// the progress reached and, when full, is handed over free (while the player owns only the
// default item of that kind) or for a rewarded advert. Every way out starts the next level.
// Lifetime: opened by the settlement window's next button, closed by one of its three buttons.

#include <memory>

#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/KTask.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/SkinConfig.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Window_NewPenVM : public fw::ViewModel, public fw::IAwakeSystem<PassLevelPropressData, int> {
 public:
  void Awake(PassLevelPropressData data, int bgId) override;
  // The advert exchange; `callBack` runs after a watched advert.
  void GetBrush(std::function<void()> callBack);
  void GetFreeBrush();
  // The reward names a record of its table.
  bool HasItem() const { return JsonBrushData != nullptr || JsonSkinData != nullptr; }

  PassLevelPropressData PassLevelData;
  float ProGress = 0;
  const BrushData* JsonBrushData = nullptr;
  const SkinData* JsonSkinData = nullptr;
  int BgId = 1;
  bool FreeGetRwd = false;

 private:
  void Equip();
};

class Window_NewPenComponent {
 public:
  explicit Window_NewPenComponent(host::Node* root) : go(root) {}
  host::Image* Bg() { return bg_.Get(go); }
  host::Image* ScrollBar() { return scrollBar_.Get(go); }
  host::Text* ScrollBarDec() { return scrollBarDec_.Get(go); }
  host::Node* BrushParent() { return brushParent_.Get(go); }
  host::Image* BrushBg() { return brushBg_.Get(go); }
  host::Image* BrushImage() { return brushImage_.Get(go); }
  host::Node* SkinParent() { return skinParent_.Get(go); }
  host::Image* SkinBg() { return skinBg_.Get(go); }
  host::Image* SkinImage() { return skinImage_.Get(go); }
  host::Node* ConfettiFullscreen() { return confetti_.Get(go); }
  fw::CustomButton* AdGetBtn() { return adGet_.Get(go); }
  fw::CustomButton* NextBtn() { return next_.Get(go); }
  fw::CustomButton* GetBtn() { return get_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> bg_{"Bg"};
  NodePath<host::Image> scrollBar_{"Image (1)/ScrollBar"};
  NodePath<host::Text> scrollBarDec_{"Image (1)/ScrollBarDec"};
  NodePath<host::Node> brushParent_{"BrushParent"};
  NodePath<host::Image> brushBg_{"BrushParent/BrushBg"};
  NodePath<host::Image> brushImage_{"BrushParent/BrushImage"};
  NodePath<host::Node> skinParent_{"SkinParent"};
  NodePath<host::Image> skinBg_{"SkinParent/SkinBg"};
  NodePath<host::Image> skinImage_{"SkinParent/SkinImage"};
  NodePath<host::Node> confetti_{"ConfettiFullscreen"};
  NodePath<fw::CustomButton> adGet_{"layout/AdGetBtn"};
  NodePath<fw::CustomButton> next_{"layout/NextBtn"};
  NodePath<fw::CustomButton> get_{"layout/GetBtn"};
};

class Window_NewPen : public BoundView<fw::Window, Window_NewPenVM, Window_NewPenComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void Next();
  void AdGet();
  void FreeGet();
  std::shared_ptr<Window_NewPenVM> Vm() const { return vm; }

  // The percentage in its shortest decimal form: 33%, 75%, 100%.
  static std::string PercentText(float progress);

 protected:
  void OnVmChange() override;

 private:
  fw::KVoid SetUp(std::shared_ptr<Window_NewPenVM> model);

  const char* _bgPath = "Assets/Res/LoadArt/UI/Window_Settlement/beijing";
  std::uint64_t setUpRun_ = 0;
};

}  // namespace game
