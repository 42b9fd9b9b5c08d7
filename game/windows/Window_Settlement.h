#pragma once

// The end of a line level: the level-end handler and `Window_Settlement`, which shows the score,
// the level's head, the picture's icon and a background, then (3 s later) the buttons leading on:
// next (through the new pen window when a reward is due), replay, or back to the book. It offers
// the rating window once, after the fourth level of the player's own road.
// Lifetime: from the level-end event until a button closes it; the view model goes with it.

#include <memory>

#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/EventSystem.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/GameEvents.h"
#include "game/data/ImageData.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Window_SettlementVM : public fw::ViewModel, public fw::IAwakeSystem<const ImageData*, float, int, int> {
 public:
  void Awake(const ImageData* picture, float progress, int headId, int headNameId) override;
  void ReplayGame();

  const ImageData* CurrentImageData = nullptr;
  float ColorProgress = 0;
  int HeadId = 0;
  int HeadNameId = 0;
  int BgId = 1;
  int ReplayId = 0;
};

class Window_SettlementComponent {
 public:
  explicit Window_SettlementComponent(host::Node* root) : go(root) {}
  host::Image* Bg() { return bg_.Get(go); }
  host::Image* NormalSkinBg() { return normalSkinBg_.Get(go); }
  host::Image* SkinBg() { return skinBg_.Get(go); }
  host::Image* HeadImage() { return headImage_.Get(go); }
  host::Text* Name() { return name_.Get(go); }
  host::Image* ScrollBar() { return scrollBar_.Get(go); }
  host::Text* ScrollBarDec() { return scrollBarDec_.Get(go); }
  host::Image* HeadIcon() { return headIcon_.Get(go); }
  fw::CustomButton* ReplayBtn() { return replay_.Get(go); }
  fw::CustomButton* NextBtn() { return next_.Get(go); }
  host::Image* NextLevelIcon() { return nextIcon_.Get(go); }
  host::Text* NextLevelDec() { return nextDec_.Get(go); }
  fw::CustomButton* CollectionBtn() { return collection_.Get(go); }
  host::RawImage* Picture() { return picture_.Get(go); }
  host::Node* go;

 private:
  NodePath<host::Image> bg_{"ani/Bg"};
  NodePath<host::Image> normalSkinBg_{"ani/GameObject/NormalSkinBg"};
  NodePath<host::Image> skinBg_{"ani/GameObject/SkinBg"};
  NodePath<host::Image> headImage_{"ani/GameObject/HeadImage"};
  NodePath<host::Text> name_{"ani/GameObject/Name"};
  NodePath<host::Image> scrollBar_{"ani/Image/ScrollBar"};
  NodePath<host::Text> scrollBarDec_{"ani/Image/ScrollBarDec"};
  NodePath<host::Image> headIcon_{"ani/HeadIcon"};
  NodePath<fw::CustomButton> replay_{"ani/ReplayBtn"};
  NodePath<fw::CustomButton> next_{"ani/NextBtn"};
  NodePath<host::Image> nextIcon_{"ani/NextBtn/ani/nect/NextLevelIcon"};
  NodePath<host::Text> nextDec_{"ani/NextBtn/ani/nect/NextLevelDec"};
  NodePath<fw::CustomButton> collection_{"ani/CollectionBtn"};
  NodePath<host::RawImage> picture_{"ani/GameObject/RawImage"};
};

class Window_Settlement : public BoundView<fw::Window, Window_SettlementVM, Window_SettlementComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void NextGame();
  bool GoogleEvaluate();
  void Replay();
  void BackToBook();
  std::shared_ptr<Window_SettlementVM> Vm() const { return vm; }

  // "{0:F1}%" of the share, clamped to 0..100.
  static std::string ScoreText(float progress);

  bool IsPop = false;

 protected:
  void OnCreated() override;
  void OnVmChange() override;

 private:
  fw::KVoid SetUp(std::shared_ptr<Window_SettlementVM> model);
  void ShowFinishedPicture();

  const char* _bgPath = "Assets/Res/LoadArt/UI/Window_Settlement/beijing";
  std::uint64_t setUpRun_ = 0;
};

class UIOnLevelFinishEvent : public fw::AEvent<PaintFinishEvent> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, PaintFinishEvent a) override;
};

}  // namespace game
