#pragma once

// The pop-up a set's picture opens: the line level's snapshot (once finished) or icon, its name
// and number, and a replay that plays that level outside the level order. Lives until close or
// replay; a replay closes the collection windows under it too.

#include <memory>

#include "framework/kernel/EntitySystems.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ViewModel.h"
#include "framework/ui/Window.h"
#include "game/data/ImageData.h"
#include "game/windows/WindowPattern.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Window_FillColorPushPassVM : public fw::ViewModel, public fw::IAwakeSystem<int, const ImageData*, bool> {
 public:
  void Awake(int level, const ImageData* picture, bool isNew) override {
    CurrentLevel = level;
    JsonImageData = picture;
    IsNew = isNew;
  }
  int CurrentLevel = 0;
  const ImageData* JsonImageData = nullptr;
  bool IsNew = false;
  SnapshotCache path2Tex;
};

class Window_FillColorPushPassComponent {
 public:
  explicit Window_FillColorPushPassComponent(host::Node* root) : go(root) {}
  fw::CustomButton* CloseBtn() { return close_.Get(go); }
  host::RawImage* ImgIcon() { return icon_.Get(go); }
  host::Text* LevelName() { return name_.Get(go); }
  host::Text* TxtUnlockLevel() { return level_.Get(go); }
  host::Node* NewRed() { return newRed_.Get(go); }
  fw::CustomButton* ReplayBtn() { return replay_.Get(go); }
  host::Node* go;

 private:
  NodePath<fw::CustomButton> close_{"CloseBtn"};
  NodePath<host::RawImage> icon_{"Window_FillColorRoyalItem/ImgIcon"};
  NodePath<host::Text> name_{"Window_FillColorRoyalItem/LevelName"};
  NodePath<host::Text> level_{"Window_FillColorRoyalItem/TxtUnlockLevel"};
  NodePath<host::Node> newRed_{"Window_FillColorRoyalItem/NewRed"};
  NodePath<fw::CustomButton> replay_{"ReplayBtn"};
};

class Window_FillColorPushPass : public BoundView<fw::Window, Window_FillColorPushPassVM, Window_FillColorPushPassComponent> {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }
  void Replay();

 protected:
  void OnVmChange() override;
  void OnDestroy() override;

 private:
  void ShowPicture();

  std::uint64_t pictureRun_ = 0;
};

}  // namespace game
